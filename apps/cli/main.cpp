// voskar-cli: the configuration tool's commands for scripts and terminals.

#include <charconv>
#include <iostream>
#include <string>

#include "cli.h"

namespace voskar::cli {

void PrintUsage(std::ostream& err)
{
    err << "Usage: voskar-cli [--port DEVICE|COMn] [--tick-ms N] COMMAND ...\n"
           "\n"
           "Configuration files (either version is read, the current one is written):\n"
           "  show FILE                 print the route overview, tab-separated\n"
           "  show --peripherals FILE   print the peripheral settings, one Name=value a line\n"
           "  convert IN OUT            load IN and save it as OUT in the current version\n"
           "\n"
           "Module (over the serial line):\n"
           "  identify                  print the module's version and route capacity\n"
           "  read FILE                 read the module and save its configuration as FILE\n"
           "  verify FILE               compare the module with FILE\n"
           "  store FILE [--scope peripherals|all|route N]\n"
           "                            store FILE (default: all) into the module\n"
           "\n"
           "Test and monitoring (over the serial line, as the test window does it):\n"
           "  switch N straight|diverging\n"
           "                            set point machine N (1..8)\n"
           "  relays R1,R5,R16|none     switch on exactly these relays (R1..R16), the others off\n"
           "  signal N CODE             light signal N (1..15) with aspect code CODE (0..15)\n"
           "  monitor [--count N]       poll the module's inputs and print a line at the first reply\n"
           "                            and at every change, until N lines (or SIGINT, SIGTERM):\n"
           "                            SN:10100000 TL:1000000000000001 DET:11111111\n"
           "                            (position n shows input n: 1 on, 0 off)\n"
           "\n"
           "Options:\n"
           "  --port DEVICE|COMn        the port (default: COMserial of voskarCFG.ini)\n"
           "  --tick-ms N               engine tick in milliseconds (default 100; a real module needs 100)\n"
           "  --ticks                   (after a module command) print the engine ticks used\n"
           "\n"
           "Exit status: 0 done, 1 verify found differences, 2 wrong usage, 3 module failure\n"
           "(the port did not open, or the module did not answer: monitor gives up after 20\n"
           "status requests without a reply), 4 file could not be loaded or saved.\n";
}

}  // namespace voskar::cli

int main(int argc, char** argv)
{
    using namespace voskar::cli;
    GlobalOptions options;
    Args rest;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            options.port = argv[++i];
        } else if (arg == "--tick-ms" && i + 1 < argc) {
            const std::string value = argv[++i];
            int ms = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), ms);
            if (ec != std::errc{} || end != value.data() + value.size() || ms < 1 || ms > 10000) {
                std::cerr << "voskar-cli: --tick-ms needs a number of milliseconds, 1..10000\n";
                return ExitUsage;
            }
            options.tickMs = ms;
        } else if (arg == "-h" || arg == "--help") {
            PrintUsage(std::cout);
            return ExitOk;
        } else {
            break;
        }
    }
    if (i >= argc) {
        PrintUsage(std::cerr);
        return ExitUsage;
    }
    const std::string command = argv[i++];
    for (; i < argc; ++i) {
        rest.emplace_back(argv[i]);
    }

    if (command == "show") {
        return RunShow(rest, std::cout, std::cerr);
    }
    if (command == "convert") {
        return RunConvert(rest, std::cout, std::cerr);
    }
    if (command == "identify" || command == "read" || command == "verify" || command == "store") {
        return RunModuleCommand(command, options, rest, argc, argv);
    }
    if (IsLiveCommand(command)) {
        return RunLiveCommand(command, options, rest, argc, argv);
    }
    std::cerr << "voskar-cli: unknown command '" << command << "'\n";
    PrintUsage(std::cerr);
    return ExitUsage;
}
