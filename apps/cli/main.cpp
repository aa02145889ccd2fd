// voskar-cli: the configuration tool's commands for scripts and terminals.

#include <charconv>
#include <iostream>
#include <string>

#include "cli.h"
#include "standard_descriptors.h"
#include "version.h"

namespace voskar::cli {

void PrintUsage(std::ostream& err)
{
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
           "  sheet FILE OUT.pdf        write the route sheet of FILE as a PDF (A4 landscape): the\n"
           "                            defined routes and the peripheral settings\n"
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
           "                            route capacity it reports first; --verify reads the\n"
           "                            stored bytes back and reports as verify does\n"
           "  store FILE --changes-from BASE [--verify] [--force]\n"
           "                            store only the bytes where FILE differs from BASE, a file\n"
           "                            that the module is known to hold (the file of the last\n"
           "                            read); nothing is sent when they are equal\n"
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
           "Options (before or after the command; --name=value works as well as --name value):\n"
           "  --port DEVICE|COMn        the port (default: COMserial of voskarCFG.ini)\n"
           "  --tick-ms N               engine tick in milliseconds (default 100; a real module needs 100)\n"
           "  --ticks                   print the engine ticks a module command used\n"
           "  --fast                    read, verify and store send each request as soon as the reply\n"
           "                            to the one before has arrived, not at the next tick (time-outs\n"
           "                            and retries as without it)\n"
           "  -h, --help                this text\n"
           "  --version                 print the program's version\n"
           "\n"
           "Exit status: 0 done, 1 verify, store --verify or diff found differences, 2 wrong usage,\n"
           "3 module failure (the port did not open, or the module did not answer: monitor gives up\n"
           "after 20 status requests in a row without a reply), 4 file could not be loaded or saved\n"
           "(or loaded only leniently, for convert and store without --force).\n";
}

}  // namespace voskar::cli

namespace {

// Options that take a value, which may follow as the next argument or after '=' in the same one.
bool TakesValue(const std::string& option)
{
    return option == "--port" || option == "--tick-ms" || option == "--scope" || option == "--count" ||
           option == "--changes-from";
}

// "--port=DEV" becomes "--port" "DEV", so that every command reads one form.
voskar::cli::Args SplitValues(int argc, char** argv)
{
    voskar::cli::Args args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::size_t equals = arg.find('=');
        if (arg.rfind("--", 0) == 0 && equals != std::string::npos && TakesValue(arg.substr(0, equals))) {
            args.push_back(arg.substr(0, equals));
            args.push_back(arg.substr(equals + 1));
        } else {
            args.push_back(arg);
        }
    }
    return args;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace voskar::cli;
    // Left closed by the caller, standard output would be the serial port once it opens, and the
    // lines meant for the user would go to the module.
    if (!voskar::HoldStandardDescriptors()) {
        return ExitFile;  // not even /dev/null opens; nowhere to say so
    }
    GlobalOptions options;
    bool help = false;
    bool version = false;
    // The program's own options may stand anywhere; the rest is the command and its arguments.
    Args rest;
    const Args args = SplitValues(argc, argv);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--port" || arg == "--tick-ms") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                return UsageError(std::cerr, arg + (arg == "--port" ? " needs a DEVICE or COMn" : " needs a number"));
            }
            const std::string& value = args[++i];
            if (arg == "--port") {
                options.port = value;
                continue;
            }
            int ms = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), ms);
            if (ec != std::errc{} || end != value.data() + value.size() || ms < 1 || ms > 10000) {
                return UsageError(std::cerr, "--tick-ms needs a number of milliseconds, 1..10000");
            }
            options.tickMs = ms;
        } else if (arg == "--ticks") {
            options.ticks = true;
        } else if (arg == "--fast") {
            options.fast = true;
        } else if (arg == "-h" || arg == "--help") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else {
            rest.push_back(arg);
        }
    }
    if (help) {
        PrintUsage(std::cout);
        return ExitOk;
    }
    if (version) {
        std::cout << ProgramName << ' ' << voskar::ProgramVersion << '\n';
        return ExitOk;
    }
    if (rest.empty()) {
        return UsageError(std::cerr, "a COMMAND is needed");
    }
    const std::string command = rest.front();
    rest.erase(rest.begin());

    if (command == "show") {
        return RunShow(rest, std::cout, std::cerr);
    }
    if (command == "convert") {
        return RunConvert(rest, std::cout, std::cerr);
    }
    if (command == "diff") {
        return RunDiff(rest, std::cout, std::cerr);
    }
    if (command == "check") {
        return RunCheck(rest, std::cout, std::cerr);
    }
    if (command == "plan") {
        return RunPlan(rest, std::cout, std::cerr);
    }
    if (command == "propose") {
        return RunPropose(rest, std::cout, std::cerr);
    }
    if (command == "sheet") {
        return RunSheet(rest, argc, argv);
    }
    if (command == "identify" || command == "read" || command == "verify" || command == "store") {
        return RunModuleCommand(command, options, rest, argc, argv);
    }
    if (IsLiveCommand(command)) {
        return RunLiveCommand(command, options, rest, argc, argv);
    }
    if (command.size() > 1 && command[0] == '-') {
        return UsageError(std::cerr, "unknown option '" + command + "'");
    }
    return UsageError(std::cerr, "unknown command '" + command + "'");
}
