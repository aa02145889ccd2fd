// The routes against the track plan: each route's walk on the plan compared with its fields.

#include "plan_checks.h"

#include <optional>
#include <set>
#include <string>
#include <utility>

#include "route_proposal.h"

namespace voskar {

namespace {

// A route slot counts only when both its start and end buttons are set. A zero in either marks the
// slot unused, and every check here skips it.
bool IsActive(const TRouteDef& route)
{
    return route.ButtonFrom != 0 && route.ButtonTo != 0;
}

std::string DetectorList(std::int32_t mask)
{
    std::string text;
    // Bit b of the mask is detector b + 1 as PlanDetectorName names it. The range covers the
    // direct detectors and then the partner ones.
    for (int bit = 0; bit < 2 * PlanInputCount; ++bit) {
        if (((static_cast<std::uint32_t>(mask) >> bit) & 1u) != 0) {
            text += (text.empty() ? "" : ", ") + PlanDetectorName(bit + 1);
        }
    }
    return text;
}

std::string TrackText(std::int32_t track, bool entry)
{
    // Track 0 means the route leads to no station track.
    return track == 0 ? std::string("žádná kolej")
                      : "kolej " + std::to_string(track) + (entry ? " (vjezd)" : " (odjezd)");
}

RouteFinding Warning(int route, std::string field, std::string text)
{
    return RouteFinding{FindingSeverity::Warning, {route}, std::move(field), std::move(text)};
}

// A route that starts at a button the plan keeps for route ends, or ends at one kept for starts.
void CheckButtonRoles(int n, const TRouteDef& route, const TrackPlan& plan, std::vector<RouteFinding>& out)
{
    // A button the plan does not hold gives no finding here; only buttons found in the plan are
    // checked for their role.
    const std::optional<std::size_t> from = FindPlanButton(plan, route.ButtonFrom);
    if (from && !MayStartRoute(plan.buttons[*from])) {
        out.push_back(
            Warning(n, "ButtonFrom",
                    "tlačítko " + PlanButtonName(route.ButtonFrom) + " je v plánu jen KAM, cesta z něj začíná"));
    }
    const std::optional<std::size_t> to = FindPlanButton(plan, route.ButtonTo);
    if (to && !MayEndRoute(plan.buttons[*to])) {
        out.push_back(Warning(
            n, "ButtonTo", "tlačítko " + PlanButtonName(route.ButtonTo) + " je v plánu jen ODKUD, cesta v něm končí"));
    }
}

void CheckRoute(int n, const TRouteDef& route, const TrackPlan& plan, std::vector<RouteFinding>& out)
{
    const PlanWalk walk = WalkRoute(plan, route);
    // When the walk has no plan button to start or end at, there is nothing to compare, so every
    // later check is skipped for this route.
    if (walk.end == WalkEnd::NoButton) {
        out.push_back(Warning(n, "ButtonFrom, ButtonTo", walk.text + ", cestu nelze s plánem porovnat"));
        return;
    }
    // Positions that lead elsewhere are reported as an error. The later checks would compare
    // against a wrong path, so they stop here.
    if (!walk.Reached()) {
        out.push_back(RouteFinding{FindingSeverity::Error,
                                   {n},
                                   "SwitchPos",
                                   "polohy výhybek nevedou z " + PlanButtonName(route.ButtonFrom) + " do " +
                                       PlanButtonName(route.ButtonTo) + ": cesta " + walk.text});
        return;
    }
    std::string unused;
    // Positions 1 and 2 set a point. A set point whose position on the walked path is 0 was not
    // passed by the walk.
    for (std::size_t k = 0; k < route.SwitchPos.size(); ++k) {
        if ((route.SwitchPos[k] == 1 || route.SwitchPos[k] == 2) && walk.path.switchPos[k] == 0) {
            unused += (unused.empty() ? "" : ", ") + std::to_string(k + 1);
        }
    }
    if (!unused.empty()) {
        out.push_back(
            Warning(n, "SwitchPos",
                    "cesta nevede přes výhybky " + unused + ", a přesto je staví (ochrana boku, nebo překlep)"));
    }
    // The expected fields are those that a proposal for this same path would hold; each difference
    // below becomes one warning.
    const RouteProposal expected = ProposeForPath(plan, route.ButtonFrom, route.ButtonTo, walk.path);
    const std::int32_t missing = expected.DetectorMask & ~route.DetectorMask;
    if (missing != 0) {
        out.push_back(
            Warning(n, "DetectorMask", "v kontrole obsazení chybí " + DetectorList(missing) + " z úseků cesty"));
    }
    // Only the low sixteen bits can count as extra detectors. Higher bits in the route's mask are
    // ignored here.
    const std::int32_t extra = route.DetectorMask & ~expected.DetectorMask & 0xFFFF;
    if (extra != 0) {
        out.push_back(
            Warning(n, "DetectorMask", "kontrola obsazení hlídá " + DetectorList(extra) + ", které na cestě neleží"));
    }
    if (route.Signal1 != expected.Signal1) {
        out.push_back(
            Warning(n, "Signal1",
                    "Návěst 1 je " + (route.Signal1 == 0 ? std::string("--") : "N" + std::to_string(route.Signal1)) +
                        ", podle plánu " +
                        (expected.Signal1 == 0 ? std::string("žádná") : "N" + std::to_string(expected.Signal1))));
    }
    // Direction is compared only when the tracks agree and are nonzero, so a wrong track gives one
    // finding rather than two.
    if (route.Track != expected.Track) {
        out.push_back(Warning(n, "Track",
                              "cesta má " + TrackText(route.Track, route.EntryDirection) + ", podle plánu " +
                                  TrackText(expected.Track, expected.EntryDirection)));
    } else if (route.Track != 0 && route.EntryDirection != expected.EntryDirection) {
        out.push_back(Warning(n, "EntryDirection",
                              std::string("cesta na kolej ") + std::to_string(route.Track) + " je " +
                                  (route.EntryDirection ? "vjezd" : "odjezd") + ", podle plánu " +
                                  (expected.EntryDirection ? "vjezd" : "odjezd")));
    }
}

}  // namespace

std::vector<RouteFinding> CheckRoutesAgainstPlan(const RouteTable& routes, const TrackPlan& plan)
{
    std::vector<RouteFinding> findings;
    // The button pairs of active routes, so that proposals joining a pair already in use are not
    // reported.
    std::set<std::pair<int, int>> used;
    for (int n = 1; n <= RouteCount; ++n) {
        const TRouteDef& route = routes[static_cast<std::size_t>(n - 1)];
        if (!IsActive(route)) {
            continue;
        }
        used.insert({route.ButtonFrom, route.ButtonTo});
        CheckButtonRoles(n, route, plan, findings);
        CheckRoute(n, route, plan, findings);
    }
    // Every pair the plan joins with no active route gets a warning with an empty route list.
    for (const RouteProposal& proposal : ProposeRoutes(plan)) {
        if (used.count({proposal.ButtonFrom, proposal.ButtonTo}) == 0) {
            findings.push_back(RouteFinding{FindingSeverity::Warning,
                                            {},
                                            "ButtonFrom, ButtonTo",
                                            "plán spojuje " + PlanButtonName(proposal.ButtonFrom) + " → " +
                                                PlanButtonName(proposal.ButtonTo) +
                                                ", ale žádná cesta je nepoužívá (cesta zatím nedefinována)"});
        }
    }
    // Sorted once at the end, so findings from the per-route pass and the proposal pass are
    // ordered together.
    SortFindings(findings);
    return findings;
}

}  // namespace voskar
