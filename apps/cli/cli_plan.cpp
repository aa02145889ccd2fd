// plan PLAN, propose PLAN [FILE] [--write OUT], and the plan's findings for check --plan.

#include <ostream>
#include <set>
#include <string>

#include "cli.h"
#include "config_diff.h"
#include "config_file.h"
#include "overview.h"
#include "plan_checks.h"
#include "route_proposal.h"
#include "track_plan.h"

namespace voskar::cli {

namespace {

// "--write OUT" or "--write=OUT" at args[i]; the value goes to value. False when args[i] is not it.
bool TakeOption(const Args& args, std::size_t& i, const std::string& option, std::optional<std::string>& value,
                bool& missing)
{
    // The "OPTION=" prefix is tested first, since a word equal to the option alone must take the
    // next word. A later --write replaces an earlier value.
    const std::string& arg = args[i];
    if (arg.rfind(option + "=", 0) == 0) {
        value = arg.substr(option.size() + 1);
    } else if (arg == option) {
        if (i + 1 >= args.size()) {
            // The option ends the line, so value is left as it was and the caller reports the
            // missing file.
            missing = true;
            return true;
        }
        value = args[++i];
    } else {
        return false;
    }
    // An empty value, as in "--write=", also counts as missing.
    missing = value->empty();
    return true;
}

void PrintRow(std::ostream& out, const OverviewRow& row)
{
    // Cells are separated by tabs, with none before the first, and each row ends the line.
    for (std::size_t c = 0; c < row.size(); ++c) {
        out << (c == 0 ? "" : "\t") << row[c];
    }
    out << '\n';
}

}  // namespace

std::string PlanRefusal(const std::string& name, const PlanReadOutcome& outcome)
{
    // A plan that did not open names itself; a refusal names its line.
    return (outcome.line > 0 ? name + ": " : std::string()) + outcome.RefusalText();
}

// On a refusal, prints the one error line that PlanRefusal makes and leaves plan untouched. On
// success, moves the loaded plan in.
bool LoadPlanForCommand(const std::string& name, TrackPlan& plan, std::ostream& err, PlanReading reading)
{
    PlanReadOutcome outcome = LoadPlanFile(ArgPath(name), reading);
    if (!outcome.ok) {
        ErrorLine(err) << PlanRefusal(name, outcome) << '\n';
        return false;
    }
    plan = std::move(outcome.plan);
    return true;
}

int RunPlan(const Args& args, std::ostream& out, std::ostream& err)
{
    // Exactly one word is allowed, and it must not look like an option. A lone "-" still passes as
    // a name.
    if (args.size() != 1 || (args[0].size() > 1 && args[0][0] == '-')) {
        return UsageError(err, "plan needs exactly one PLAN");
    }
    TrackPlan plan;
    if (!LoadPlanForCommand(args[0], plan, err)) {
        return ExitFile;
    }
    // Points are the nodes that report IsPoint. Station tracks are the distinct non-zero kolej
    // numbers, so two tracks with kolej 3 count once and kolej 0 not at all.
    int points = 0;
    std::set<int> kolej;
    for (const PlanNode& node : plan.nodes) {
        points += node.IsPoint() ? 1 : 0;
    }
    for (const PlanTrack& track : plan.tracks) {
        if (track.kolej != 0) {
            kolej.insert(track.kolej);
        }
    }
    out << "uzly: " << plan.nodes.size() << ", výhybky: " << points << ", návěstidla: " << plan.planSignals.size()
        << ", tlačítka: " << plan.buttons.size() << ", staniční koleje: " << kolej.size() << '\n';
    return ExitOk;
}

int RunPropose(const Args& args, std::ostream& out, std::ostream& err)
{
    Args files;
    std::optional<std::string> write;
    // Options and file names may stand in any order. Any other word starting with '-' (besides a
    // lone "-") is refused.
    for (std::size_t i = 0; i < args.size(); ++i) {
        bool missing = false;
        if (TakeOption(args, i, "--write", write, missing)) {
            if (missing) {
                return UsageError(err, "propose: --write needs a file OUT");
            }
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            return UsageError(err, "propose: unknown option '" + args[i] + "'");
        } else {
            files.push_back(args[i]);
        }
    }
    // The first file is always PLAN, and the second, if given, is FILE.
    if (files.empty() || files.size() > 2) {
        return UsageError(err, "propose needs a PLAN and at most one FILE");
    }
    TrackPlan plan;
    if (!LoadPlanForCommand(files[0], plan, err)) {
        return ExitFile;
    }
    // Without FILE, config stays as constructed, and the proposals are placed into its routes and
    // its MaxRoutes.
    ConfigData config;
    const bool withFile = files.size() == 2;
    if (withFile && !LoadForCommand(files[1], config, err)) {
        return ExitFile;
    }
    if (write) {
        // OUT is checked before anything is computed or printed, so a refused OUT produces no
        // rows.
        const SaveOutcome can = CheckConfigFileSave(*write, *write);
        if (!can.ok) {
            ErrorLine(err) << can.message << '\n';
            return ExitFile;
        }
    }

    const std::vector<RouteProposal> proposals = ProposeRoutes(plan);
    // Placement numbers each proposal around the routes already present. Placed and Unplaced refer
    // back into proposals by index, which is why proposals must outlive the loops below.
    const ProposalPlacement placement = PlaceProposals(config.Routes(), config.MaxRoutes, proposals);
    PrintRow(out, OverviewHeaderTexts());
    for (const PlacedProposal& placed : placement.Placed) {
        PrintRow(out, OverviewRowTexts(placed.Number, placed.After));
        // The comparison lines appear only when FILE was given. A proposal without a matching
        // route is new, and one whose description of changes is empty prints nothing extra.
        if (withFile) {
            if (placed.New) {
                out << "\tnová cesta: soubor ji nemá\n";
            } else if (const std::string change = DescribeRouteChange(placed.Before, placed.After); !change.empty()) {
                out << "\tliší se od souboru: " << change << '\n';
            }
        }
        for (const std::string& note : proposals[placed.Proposal].Notes) {
            out << "\tpozn.: " << note << '\n';
        }
    }
    for (const std::size_t p : placement.Unplaced) {
        out << "nevešla se: " << PlanButtonName(proposals[p].ButtonFrom) << " → "
            << PlanButtonName(proposals[p].ButtonTo) << ": žádné volné číslo cesty do " << config.MaxRoutes << '\n';
    }
    // The rows are flushed before saving, so they reach the output ahead of a save error on err.
    out.flush();
    if (write) {
        // Only when writing are config's routes replaced by the placed ones, and then the whole
        // configuration is saved to OUT.
        config.SetRoutes(placement.Routes);
        const SaveOutcome saved = SaveConfigFile(ArgPath(*write), *write, config);
        if (!saved.ok) {
            ErrorLine(err) << saved.message << '\n';
            return ExitFile;
        }
    }
    return ExitOk;
}

// Appends the plan's findings to those already given and sorts the whole list again. If the plan
// does not load, findings are left as they were and the result is false.
bool AddPlanFindings(const std::string& planName, const ConfigData& config, std::vector<RouteFinding>& findings,
                     std::ostream& err)
{
    TrackPlan plan;
    if (!LoadPlanForCommand(planName, plan, err)) {
        return false;
    }
    const std::vector<RouteFinding> more = CheckRoutesAgainstPlan(config.Routes(), plan);
    findings.insert(findings.end(), more.begin(), more.end());
    SortFindings(findings);
    return true;
}

}  // namespace voskar::cli
