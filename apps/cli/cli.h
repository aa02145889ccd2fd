#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "vsk_var1.h"

namespace voskar {
class QtSerialLine;
}

namespace voskar::cli {

enum ExitCode : int {
    ExitOk = 0,
    ExitDifferent = 1,  // verify, store --verify or diff found differences
    ExitUsage = 2,
    ExitModule = 3,  // the module did not answer as it should
    ExitFile = 4,    // a file could not be loaded or saved
};

inline constexpr const char* ProgramName = "voskar-cli";

struct GlobalOptions {
    std::optional<std::string> port;  // DEVICE or COMn; unset: the settings file's port
    int tickMs = 100;
    bool ticks = false;  // module commands print the number of engine ticks used
};

using Args = std::vector<std::string>;

// The main window stays silent when the module does not answer; a command line has to say why it
// failed.
inline constexpr const char* NoAnswerText = "Modul neodpovídá !";

// Starts an error line on err with the program's name, so that a script's log tells who spoke.
std::ostream& ErrorLine(std::ostream& err);

// Configuration files: show [--peripherals] FILE, convert IN OUT, diff A B.
int RunShow(const Args& args, std::ostream& out, std::ostream& err);
int RunConvert(const Args& args, std::ostream& out, std::ostream& err);
int RunDiff(const Args& args, std::ostream& out, std::ostream& err);

// Module commands: identify, read FILE, verify FILE, store FILE [--scope ...] [--verify].
int RunModuleCommand(const std::string& command, const GlobalOptions& options, const Args& args, int argc, char** argv);

// Live commands: switch N straight|diverging, relays LIST|none, signal N CODE, monitor [--count N].
bool IsLiveCommand(const std::string& command);
int RunLiveCommand(const std::string& command, const GlobalOptions& options, const Args& args, int argc, char** argv);

// Opens the port that the options choose (--port, or the settings file's); on failure says why on
// stderr in the words of the port warning.
bool OpenPort(const GlobalOptions& options, QtSerialLine& serial);

void PrintUsage(std::ostream& err);

// Reports a wrong command line on err, with the usage text; returns ExitUsage.
int UsageError(std::ostream& err, const std::string& reason);

// Loads name into config as the tool's load command does. On failure it prints the tool's message
// on err (naming the file where the message itself does not) and returns false.
bool LoadForCommand(const std::string& name, ConfigData& config, std::ostream& err);

}  // namespace voskar::cli
