// voskar-cli show, convert and diff: the configuration file commands, which need no module.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

#include "cli.h"
#include "config_diff.h"
#include "config_file.h"
#include "overview.h"
#include "peripheral_names.h"
#include "route_csv.h"
#include "vsk_var1.h"

namespace voskar::cli {

// The GUI stays silent when a file stops before its data; a command line has to say why nothing
// happened.
constexpr const char* NoDataText = "Soubor neobsahuje žádná data: ";

// What diff says when the two files hold the same configuration.
constexpr const char* FilesEqualText = "Soubory jsou shodné";

// Holds the error-line and file-loading helpers that the commands share, and the show, convert and
// diff commands, which work on configuration files without a module. Each command first checks its
// arguments and returns ExitUsage through UsageError before it touches any file. It then loads
// through LoadForCommand, which prints its own message, so a caller only maps false to ExitFile.
// Results go to out, while every message goes to err on a line that starts with ErrorLine's
// prefix.
std::ostream& ErrorLine(std::ostream& err)
{
    return err << ProgramName << ": ";
}

int UsageError(std::ostream& err, const std::string& reason)
{
    // This prints two lines, the reason and then the pointer to --help, and returns ExitUsage so
    // that callers can return its result directly.
    ErrorLine(err) << reason << "\n";
    err << "Try '" << ProgramName << " --help'.\n";
    return ExitUsage;
}

bool LoadForCommand(const std::string& name, ConfigData& config, std::ostream& err, LenientFile lenient)
{
    const LoadOutcome outcome = LoadConfigFile(ArgPath(name), name, config);
    switch (outcome.status) {
    case LoadStatus::Loaded:
        // A lenient load has still filled config; with Warn the warning is printed and the file is
        // used as it loaded.
        if (outcome.report.Lenient()) {
            ErrorLine(err) << name << ": " << LoadReportText(outcome.report) << "\n";
            if (lenient == LenientFile::Refuse) {
                ErrorLine(err) << LenientRefusedText << "\n";
                return false;
            }
        }
        return true;
    case LoadStatus::NoData:
        ErrorLine(err) << NoDataText << name << "\n";
        return false;
    case LoadStatus::FormatError:
        // The message itself names no file; on a command line that mixes several, say which.
        ErrorLine(err) << outcome.message << " " << name << "\n";
        return false;
    // These statuses fall through to the shared line after the switch, which prints the message
    // unchanged.
    case LoadStatus::CannotOpen:
    case LoadStatus::UnknownFormat:
    case LoadStatus::ReadError:
        break;
    }
    ErrorLine(err) << outcome.message << "\n";
    return false;
}

namespace {

void PrintOverview(const ConfigData& config, std::ostream& out)
{
    const auto printRow = [&out](const OverviewRow& row) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            // Columns are separated by tabs, with no tab before the first one.
            out << (c == 0 ? "" : "\t") << row[c];
        }
        out << '\n';
    };
    printRow(OverviewHeaderTexts());
    // Route numbers start at 1 while the array starts at 0, so route r is Routes()[r-1]; all
    // RouteCount rows are printed.
    for (int r = 1; r <= RouteCount; ++r) {
        printRow(OverviewRowTexts(r, config.Routes()[static_cast<std::size_t>(r - 1)]));
    }
}

void PrintPeripherals(const ConfigData& config, std::ostream& out)
{
    for (const NamedValue& setting : NamedPeripheralValues(config.ModuleImage())) {
        out << setting.Name << '=' << setting.Value << '\n';
    }
}

}  // namespace

int RunShow(const Args& args, std::ostream& out, std::ostream& err)
{
    bool peripherals = false;
    bool csv = false;
    Args files;
    for (const std::string& arg : args) {
        if (arg == "--peripherals") {
            peripherals = true;
        } else if (arg == "--csv") {
            csv = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return UsageError(err, "show: unknown option '" + arg + "'");
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 1) {
        return UsageError(err, "show needs exactly one FILE");
    }
    // This is checked after the file count, so a wrong count is reported first.
    if (peripherals && csv) {
        return UsageError(err, "show: --peripherals and --csv cannot go together");
    }
    ConfigData config;
    if (!LoadForCommand(files[0], config, err)) {
        return ExitFile;
    }
    if (csv) {
        out << RouteTableCsv(config.Routes());
    } else if (peripherals) {
        PrintPeripherals(config, out);
    } else {
        PrintOverview(config, out);
    }
    out.flush();
    return ExitOk;
}

int RunConvert(const Args& args, std::ostream& /*out*/, std::ostream& err)
{
    bool force = false;
    Args files;
    for (const std::string& arg : args) {
        if (arg == "--force") {
            force = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return UsageError(err, "convert: unknown option '" + arg + "'");
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) {
        return UsageError(err, "convert needs IN and OUT");
    }
    ConfigData config;
    // Without --force, a leniently loaded IN is refused, so a file that was cut short is not
    // written out as if it were complete.
    if (!LoadForCommand(files[0], config, err, force ? LenientFile::Warn : LenientFile::Refuse)) {
        return ExitFile;
    }
    const SaveOutcome saved = SaveConfigFile(ArgPath(files[1]), files[1], config);
    if (!saved.ok) {
        ErrorLine(err) << saved.message << "\n";
        return ExitFile;
    }
    return ExitOk;
}

// One line on a match; otherwise the report in the same form as verify's, A as "from".
int RunDiff(const Args& args, std::ostream& out, std::ostream& err)
{
    for (const std::string& arg : args) {
        if (arg.size() > 1 && arg[0] == '-') {
            return UsageError(err, "diff: unknown option '" + arg + "'");
        }
    }
    // Every argument that starts with '-' has already been refused, so any count other than two
    // means too few or too many files.
    if (args.size() != 2) {
        return UsageError(err, "diff needs two files, A and B");
    }
    ConfigData a;
    ConfigData b;
    // If A fails to load, the short-circuit skips B, so only A's error is printed.
    if (!LoadForCommand(args[0], a, err) || !LoadForCommand(args[1], b, err)) {
        return ExitFile;
    }
    // Only the configuration travels through a file; the image beyond it is zero on both sides.
    const std::vector<ByteDifference> bytes = ConfigByteDifferences(a.ModuleImage(), b.ModuleImage());
    if (bytes.empty()) {
        out << FilesEqualText << '\n';
        out.flush();
        return ExitOk;
    }
    out << DifferenceReport(a.ModuleImage(), bytes, args[0], args[1]);
    out.flush();
    // ExitDifferent has the same value, 1, as ExitFindings.
    return ExitDifferent;
}

}  // namespace voskar::cli
