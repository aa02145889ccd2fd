#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app_settings.h"
#include "cli_options.h"
#include "module_history.h"
#include "port_session.h"
#include "route_checks.h"
#include "system_serial_line.h"
#include "track_plan.h"
#include "vsk_var1.h"

namespace voskar::cli {

enum ExitCode : int {
    ExitOk = 0,
    ExitDifferent = 1,  // verify, store --verify or diff found differences
    ExitFindings = 1,   // check found at least one error
    ExitUsage = 2,
    ExitModule = 3,  // the module did not answer as it should
    ExitFile = 4,    // a file could not be loaded or saved
};

inline constexpr const char* ProgramName = "voskar-cli";

// A file name from the command line, UTF-8 on every system (the Windows build asks for UTF-8
// arguments); the implicit conversion would read it in the system's code page there.
inline std::filesystem::path ArgPath(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

struct GlobalOptions {
    std::optional<std::string> port;  // DEVICE or COMn; unset: the settings file's port
    int tickMs = 100;
    bool ticks = false;  // module commands print the number of engine ticks used
    bool fast = false;   // read, verify and store with reply pacing
};

// One run of a command: its name and arguments (the program's options taken out), the program's
// options, and the process's own arguments, which Qt's application wants.
struct CommandCall {
    std::string name;
    GlobalOptions options;
    Args args;
    int argc = 0;
    char** argv = nullptr;
};

// The main window stays silent when the module does not answer; a command line has to say why it
// failed.
inline constexpr const char* NoAnswerText = "Modul neodpovídá !";

// Starts an error line on err with the program's name, so that a script's log tells who spoke.
std::ostream& ErrorLine(std::ostream& err);

// Configuration files: show [--peripherals|--csv] FILE, convert IN OUT, diff A B.
int RunShow(const Args& args, std::ostream& out, std::ostream& err);
int RunConvert(const Args& args, std::ostream& out, std::ostream& err);
int RunDiff(const Args& args, std::ostream& out, std::ostream& err);

// check FILE [--capacity N]: the findings of the route checks, one a line.
int RunCheck(const Args& args, std::ostream& out, std::ostream& err);

// Track plans: plan PLAN (its summary, or its refusal), propose PLAN [FILE] [--write OUT].
int RunPlan(const Args& args, std::ostream& out, std::ostream& err);
int RunPropose(const Args& args, std::ostream& out, std::ostream& err);
// Loads the plan named on the command line; a refusal is said on err in one line, with the plan's
// name and line, and gives false.
bool LoadPlanForCommand(const std::string& name, TrackPlan& plan, std::ostream& err,
                        PlanReading reading = PlanReading::Complete);
// "NAME: řádek N: ..." for a refusal at a line; a plan that did not open names itself.
std::string PlanRefusal(const std::string& name, const PlanReadOutcome& outcome);
// check --plan PLAN: the findings of FILE's routes against the plan, added to findings and sorted
// with them. False (said on err) when the plan cannot be loaded.
bool AddPlanFindings(const std::string& planName, const ConfigData& config, std::vector<RouteFinding>& findings,
                     std::ostream& err);

// sheet FILE OUT.pdf [--plan PLAN]: the printable route sheet, drawn without a display when there
// is none; the plan (PLAN, else the one remembered for FILE) on its first page, as the window's.
int RunSheet(const Args& args, int argc, char** argv);

// Module commands: identify, read FILE, verify FILE, store FILE [--scope ...] [--verify].
int RunModuleCommand(const CommandCall& call);

// Live commands: switch N straight|diverging, relays LIST|none, signal N CODE, monitor [--count N].
int RunLiveCommand(const CommandCall& call);

// The real serial line and its session, with the settings file's port mapping. Made once the
// Qt application exists.
struct CliPort {
    CliPort();

    // Opens the port that the options choose (--port COMn or DEVICE, else the settings file's
    // number); on failure says why on stderr in the words of the port warning.
    bool Open(const GlobalOptions& options);

    AppSettings Settings;
    SystemSerialLine Serial;
    PortSession Session;
};

// Keeps the image of every read, verify and store that completes in the module history, as the
// window does. A history that cannot be written is said once on err; the command's own result
// stays what it is.
class HistoryKeeping {
public:
    HistoryKeeping(const TransferEngine& engine, const ConfigData& config, std::ostream& err);
    void FlowCompleted(Flow flow);

private:
    const TransferEngine& engine_;
    const ConfigData& config_;
    std::ostream& err_;
    ModuleHistory history_;
    bool said_ = false;
};

void PrintUsage(std::ostream& err);

// Reports a wrong command line on err in one line, and where the usage is told; returns ExitUsage.
int UsageError(std::ostream& err, const std::string& reason);

// Why store or convert stopped after a file's warning.
inline constexpr const char* LenientRefusedText = "Soubor nepoužit; s --force se použije tak, jak byl načten";

// What a command does with a file that loads only leniently (cut short, or with lines not as the
// tool writes them): every command warns on stderr; the commands that pass the file on (store,
// convert) refuse it unless given --force.
enum class LenientFile { Warn, Refuse };

// Loads name into config as the tool's load command does. On failure it prints the tool's message
// on err (naming the file where the message itself does not) and returns false.
bool LoadForCommand(const std::string& name, ConfigData& config, std::ostream& err,
                    LenientFile lenient = LenientFile::Warn);

}  // namespace voskar::cli
