// check FILE [--capacity N] [--plan PLAN]: the checks of the whole configuration, one finding a line.

#include <charconv>
#include <ostream>
#include <string>

#include "cli.h"
#include "route_checks.h"

namespace voskar::cli {

namespace {

// Parses the check options, loads one configuration file, sets its route capacity and prints each
// finding of the route checks, plus the findings against a plan when --plan is given. Options may
// come before or after FILE, as "--capacity N" or "--capacity=N". Every usage error returns before
// the file is loaded. The exit status is ExitFindings only when at least one finding counts as an
// error, so warnings alone still give ExitOk.
constexpr int MaxCapacity = 70;  // the largest route capacity a module may report

bool ParseCapacity(const std::string& text, int& capacity)
{
    // Text such as "12x" parses 12 but leaves end short of the text's end, so it is refused; "0"
    // and "71" parse but fall outside 1..MaxCapacity.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), capacity);
    return ec == std::errc{} && end == text.data() + text.size() && capacity >= 1 && capacity <= MaxCapacity;
}

}  // namespace

int RunCheck(const Args& args, std::ostream& out, std::ostream& err)
{
    int capacity = DefaultMaxRoutes;
    Args files;
    std::string plan;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--capacity" || arg.rfind("--capacity=", 0) == 0) {
            std::string value;
            if (arg == "--capacity") {
                if (i + 1 >= args.size()) {
                    return UsageError(err, "check: --capacity needs a number of routes, 1..70");
                }
                value = args[++i];
            } else {
                value = arg.substr(arg.find('=') + 1);
            }
            if (!ParseCapacity(value, capacity)) {
                return UsageError(err, "check: --capacity needs a number of routes, 1..70");
            }
        } else if (arg == "--plan" || arg.rfind("--plan=", 0) == 0) {
            // A bare --plan given as the last argument yields an empty name, so it gets the same
            // usage error as "--plan=".
            plan = arg == "--plan" ? (i + 1 < args.size() ? args[++i] : "") : arg.substr(arg.find('=') + 1);
            if (plan.empty()) {
                return UsageError(err, "check: --plan needs a PLAN");
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            return UsageError(err, "check: unknown option '" + arg + "'");
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 1) {
        return UsageError(err, "check needs exactly one FILE");
    }
    ConfigData config;
    if (!LoadForCommand(files[0], config, err)) {
        return ExitFile;
    }
    // Set after the load, so the command line's capacity (or DefaultMaxRoutes) replaces whatever
    // MaxRoutes the load left before CheckRoutes reads it.
    config.MaxRoutes = capacity;
    std::vector<RouteFinding> findings = CheckRoutes(config);
    // A plan that cannot be loaded gives ExitFile and prints none of the findings, not even those
    // CheckRoutes already found.
    if (!plan.empty() && !AddPlanFindings(plan, config, findings, err)) {
        return ExitFile;
    }
    for (const RouteFinding& finding : findings) {
        out << FormatFinding(finding) << '\n';
    }
    out.flush();
    return CountFindings(findings).Errors > 0 ? ExitFindings : ExitOk;
}

}  // namespace voskar::cli
