// voskar-cli: the configuration tool's commands for scripts and terminals.

#include <algorithm>
#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "cli.h"
#include "cli_options.h"
#include "standard_descriptors.h"
#include "version.h"

namespace voskar::cli {

// Writes the whole usage text to the stream it is given, which for --help is standard output.
void PrintUsage(std::ostream& err)
{
    // The options listed here mirror ProgramOptions, and the commands mirror Commands.
    err << "Usage: voskar-cli [--port DEVICE|COMn] [--tick-ms N] [--fast] COMMAND ...\n"
           "\n"
           "Configuration files (either version is read, the current one is written):\n"
           "  show FILE                 print the route overview, tab-separated\n"
           "  show --peripherals FILE   print the peripheral settings, one Name=value a line\n"
           "  show FILE --csv           print the defined routes as CSV (RFC 4180, CRLF, UTF-8):\n"
           "                            the grid's captions, then one line per route\n"
           "  convert IN OUT [--force]  load IN and save it as OUT in the current version\n"
           "  diff A B                  compare two configurations: the settings that differ, by\n"
           "                            route and by name, then the bytes (\"AAAA aa bb\");\n"
           "                            \"Soubory jsou shodné\" when they are equal\n"
           "  check FILE [--capacity N] check the routes, one finding a line:\n"
           "                            \"chyba|upozornění: cesta N[, M...]: sentence\"; N is the\n"
           "                            module's route capacity (default 64); exit 1 when a\n"
           "                            finding is a chyba (an error), 0 with warnings only\n"
           "  check FILE --plan PLAN    check the routes against the track plan PLAN as well: where\n"
           "                            the point positions lead, detectors, Nav 1, track and\n"
           "                            direction; push-button pairs the plan joins and no route uses\n"
           "  sheet FILE OUT.pdf [--plan PLAN]\n"
           "                            write the route sheet of FILE as a PDF (A4 landscape): the\n"
           "                            defined routes and the peripheral settings; OUT may be\n"
           "                            neither FILE nor a name ending in .txt. The first page\n"
           "                            shows the track plan PLAN, else the plan the window last\n"
           "                            used with FILE (one that no longer loads is left off, with\n"
           "                            a note on stderr); a PLAN that cannot be loaded: exit 4\n"
           "\n"
           "A file cut short or with lines not as the tool writes them (\"AAAA:VV\") loads as\n"
           "before, with a warning on stderr naming what it left out and those lines; convert\n"
           "and store refuse it (exit 4) unless given --force.\n"
           "\n"
           "Track plans (\"VOSKAR-PLAN 1\": the throat's nodes, points, tracks, signals, buttons):\n"
           "  plan PLAN                 load the plan and print a one-line summary, or its refusal\n"
           "  propose PLAN [FILE] [--write OUT]\n"
           "                            print the routes the plan proposes as show's rows, each\n"
           "                            followed by how it differs from FILE's route of the same\n"
           "                            push-buttons; --write OUT saves FILE (or an empty\n"
           "                            configuration) with the proposals applied\n"
           "\n"
           "Module (over the serial line):\n"
           "  identify                  print the module's version and route capacity\n"
           "  read FILE                 read the module and save its configuration as FILE\n"
           "  verify FILE               compare the module with FILE; when they differ, the settings\n"
           "                            and the bytes (\"AAAA modul soubor\") that differ\n"
           "  store FILE [--scope peripherals|all|route N] [--verify] [--force]\n"
           "                            store FILE (default: all) into the module, within the\n"
           "                            route capacity it reports first (a module older than\n"
           "                            V2.4 is never written); --verify reads the stored bytes\n"
           "                            back and reports as verify does\n"
           "  store FILE --changes-from BASE [--verify] [--force]\n"
           "                            store only the bytes where FILE differs from BASE, a file\n"
           "                            that the module is known to hold (the file of the last\n"
           "                            read); nothing is sent when they are equal. BASE is\n"
           "                            refused (exit 4) unless given --force when it loads only\n"
           "                            leniently, or when its name is that of a history file of a\n"
           "                            partial store or verify (..._ulozeno-cesta5.txt,\n"
           "                            ..._overeno-periferie.txt, ..._ulozeno-zmeny.txt)\n"
           "\n"
           "read and store end with one line on stderr: what, how many bytes, how long, from where\n"
           "to where (\"Načteno 817 bajtů za 8,2 s: modul na /dev/ttyUSB0 → r.txt\").\n"
           "\n"
           "Test and monitoring (over the serial line, as the test window does it):\n"
           "  switch N straight|diverging\n"
           "                            set point machine N (1..8)\n"
           "  relays R1,R5,R16|none     switch on exactly these relays (R1..R16), the others off\n"
           "  signal N CODE             light signal N (1..15) with aspect code CODE (0..15)\n"
           "  monitor [--count N]       poll the module's inputs and print a line at the first reply\n"
           "                            and at every change, until N lines (or SIGINT, SIGTERM,\n"
           "                            or its output is closed):\n"
           "                            SN:10100000 TL:1000000000000001 DET:11111111\n"
           "                            (position n shows input n: 1 on, 0 off)\n"
           "\n"
           "Options (before or after the command; --name=value works as well as --name value; an\n"
           "option given twice must have the same value both times):\n"
           "  --port DEVICE|COMn        the port (default: COMserial of voskarCFG.ini)\n"
           "  --tick-ms N               engine tick in milliseconds (default 100; a real module needs 100)\n"
           "  --ticks                   print the engine ticks a module command used\n"
           "  --fast                    read, verify and store send each request as soon as the reply\n"
           "                            to the one before has arrived, not at the next tick (time-outs\n"
           "                            and retries as without it)\n"
           "  -h, --help                this text\n"
           "  --version                 print the program's version\n"
           "\n"
           "Exit status: 0 done, 1 verify, store --verify or diff found differences, 2 wrong usage\n"
           "(said in one line), 3 module failure (the port did not open, the module did not answer\n"
           "or is older than V2.4; monitor gives up after 20 status requests in a row without a\n"
           "reply), 4 file could not be loaded or saved (or loaded only leniently, for convert and\n"
           "store without --force).\n";
}

}  // namespace voskar::cli

namespace {

using namespace voskar::cli;

// The program's own options; they may stand anywhere on the line, before or after the command.
constexpr OptionSpec ProgramOptions[] = {
    {"--port", "a DEVICE or COMn"},
    {"--tick-ms", "a number of milliseconds, 1..10000"},
    {"--ticks"},
    {"--fast"},
    {"--help", {}, "-h"},
    {"--version"},
};

// A command's name and what runs it; its own options it reads by a table of its own (ParseOptions).
struct Command {
    // Compared exactly, with case kept, against the first word after the program's options.
    std::string_view name;
    // Gets the whole call, including argc and argv, which sheet passes on to its QApplication. The
    // value it returns is main's exit status.
    int (*run)(const CommandCall& call);
};

// The commands; a new one is a row here, and its entry in the usage text, the manual page and the
// bash completion (a packaging test keeps those in step with the usage).
constexpr Command Commands[] = {
    {"show", [](const CommandCall& c) { return RunShow(c.args, std::cout, std::cerr); }},
    {"convert", [](const CommandCall& c) { return RunConvert(c.args, std::cout, std::cerr); }},
    {"diff", [](const CommandCall& c) { return RunDiff(c.args, std::cout, std::cerr); }},
    {"check", [](const CommandCall& c) { return RunCheck(c.args, std::cout, std::cerr); }},
    {"plan", [](const CommandCall& c) { return RunPlan(c.args, std::cout, std::cerr); }},
    {"propose", [](const CommandCall& c) { return RunPropose(c.args, std::cout, std::cerr); }},
    {"sheet", [](const CommandCall& c) { return RunSheet(c.args, c.argc, c.argv); }},
    {"identify", RunModuleCommand},
    {"read", RunModuleCommand},
    {"verify", RunModuleCommand},
    {"store", RunModuleCommand},
    {"switch", RunLiveCommand},
    {"relays", RunLiveCommand},
    {"signal", RunLiveCommand},
    {"monitor", RunLiveCommand},
};

// from_chars reads decimal digits and must consume the whole string, and the result must lie in
// 1..10000. "100" gives 100, while "100ms" stops at 'm' and fails. "+5" fails because from_chars
// takes no '+', and "0" or a value too large for int fails as well.
std::optional<int> ParseTickMs(const std::string& value)
{
    int ms = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), ms);
    if (ec != std::errc{} || end != value.data() + value.size() || ms < 1 || ms > 10000) {
        return std::nullopt;
    }
    return ms;
}

}  // namespace

// The program's options are read first, wherever they stand. Then --help and --version are
// answered, and the remaining words are split into the command and its arguments, which the
// Commands row of that name receives.
int main(int argc, char** argv)
{
    // Left closed by the caller, standard output would be the serial port once it opens, and the
    // lines meant for the user would go to the module.
    if (!voskar::HoldStandardDescriptors()) {
        return ExitFile;  // not even /dev/null opens; nowhere to say so
    }
    // The program's own name in argv[0] is not among the words.
    const Args args(argv + 1, argv + argc);
    // keepUnknown is passed as true, so a word the program's table does not know goes to Rest for
    // the command. A program option is taken out even after the command, so a command cannot use a
    // name from ProgramOptions for an option of its own.
    ParsedOptions parsed;
    std::string error;
    // --help and --version answer whatever else the line holds, even a mistake.
    const bool parsedWell = ParseOptions(args, ProgramOptions, true, parsed, error);
    // Only options read before an error are in parsed. So "--help --tick-ms" still prints the
    // usage, while "--fast=1 --help" stops at --fast and reports that error instead.
    if (parsed.Has("--help")) {
        PrintUsage(std::cout);
        return ExitOk;
    }
    // This is checked after --help, so a line with both prints only the usage.
    if (parsed.Has("--version")) {
        std::cout << ProgramName << ' ' << voskar::ProgramVersion << '\n';
        return ExitOk;
    }
    if (!parsedWell) {
        return UsageError(std::cerr, error);
    }
    GlobalOptions options;
    // --port takes one word, so Value returns that word. It is nullopt when --port was not given,
    // and CliPort then uses the settings file's port number.
    options.port = parsed.Value("--port");
    options.ticks = parsed.Has("--ticks");
    options.fast = parsed.Has("--fast");
    // When --tick-ms is absent, options.tickMs keeps the default it was constructed with. When
    // present, an unreadable number is a usage error even for commands that never tick.
    if (const auto tick = parsed.Value("--tick-ms")) {
        const auto ms = ParseTickMs(*tick);
        if (!ms) {
            return UsageError(std::cerr, "--tick-ms needs a number of milliseconds, 1..10000");
        }
        options.tickMs = *ms;
    }
    // The first word that is no option of the program's is the command; the rest is its own.
    Args rest = parsed.Rest;
    // The command is the first word that does not look like an option. A lone "-" counts as a word
    // here and so ends as an unknown command.
    const auto commandWord = std::find_if(rest.begin(), rest.end(),
                                          [](const std::string& word) { return word.size() < 2 || word[0] != '-'; });
    // Every word left is an unknown option, and the first one is named without its "=value":
    // "--bogus=1" is reported as '--bogus'.
    if (commandWord == rest.end()) {
        if (!rest.empty()) {
            return UsageError(std::cerr, "unknown option '" + rest.front().substr(0, rest.front().find('=')) + "'");
        }
        return UsageError(std::cerr, "a COMMAND is needed");
    }
    // An unknown option before the command is the program's own mistake, for example "--bogus show
    // FILE". Unknown options after the command are left to the command's table.
    if (commandWord != rest.begin()) {
        return UsageError(std::cerr, "unknown option '" + rest.front().substr(0, rest.front().find('=')) + "'");
    }
    // The command word is copied out before it is erased, so rest holds only the command's
    // arguments, in order.
    const std::string command = rest.front();
    rest.erase(rest.begin());
    // Commands is searched in table order for an exact name, and the first match runs with the
    // options already read.
    for (const Command& entry : Commands) {
        if (entry.name == command) {
            return entry.run(CommandCall{command, options, rest, argc, argv});
        }
    }
    // No row has this name; nothing has run, and the usage error is the exit status.
    return UsageError(std::cerr, "unknown command '" + command + "'");
}
