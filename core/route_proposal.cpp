// Proposals of routes from the paths of a track plan, and their placement into a route table.

#include "route_proposal.h"

#include <algorithm>
#include <iterator>
#include <set>

namespace voskar {

namespace {

constexpr int NextSignalWalkLimit = 16;  // steps beyond KAM in search of the signal ahead
constexpr int OwnNextSignalOffset = 14;  // NextSignal 15..29 are own N1..N15, 0..14 the partner's

bool IsPlain(const PlanNode& node)
{
    // A node through which SignalAhead may walk on: neither point nor crossing, and with no end of
    // any kind.
    return !node.IsPoint() && !node.IsCrossing() && node.end == PlanEnd::None;
}

std::int32_t DetectorBit(int detector)
{
    // Detectors 1..2*PlanInputCount map to bit detector-1; 0 or any value out of range adds no
    // bit, so a track without a detector leaves DetectorMask unchanged.
    return detector >= 1 && detector <= 2 * PlanInputCount ? std::int32_t{1} << (detector - 1) : 0;
}

// A station-track section at one end of the path: the path's section there if it has a kolej,
// else the first section with a kolej that touches the end node and is not on the path.
std::optional<std::size_t> StationTrackAt(const TrackPlan& plan, const PlanPath& path, bool atEnd)
{
    // Needs a path with at least one track; ProposeForPath returns before reaching this on an
    // empty path.
    const std::size_t edge = atEnd ? path.tracks.back() : path.tracks.front();
    if (plan.tracks[edge].kolej != 0) {
        return edge;
    }
    const std::size_t node = atEnd ? path.nodes.back() : path.nodes.front();
    for (const std::size_t t : PlanTracksAt(plan, plan.nodes[node].id)) {
        if (plan.tracks[t].kolej != 0 && std::find(path.tracks.begin(), path.tracks.end(), t) == path.tracks.end()) {
            return t;
        }
    }
    return std::nullopt;
}

// The signal ahead: the first signal facing the way on from KAM through plain nodes.
std::optional<std::int32_t> SignalAhead(const TrackPlan& plan, const PlanPath& path)
{
    std::vector<const PlanSignal*> ordered;
    for (const PlanSignal& s : plan.planSignals) {
        ordered.push_back(&s);
    }
    // Sorting by partner flag, then number, puts own signals before the partner's and lower
    // numbers first. When several signals at a node face the same way, the first in this order
    // wins.
    std::stable_sort(ordered.begin(), ordered.end(), [](const PlanSignal* a, const PlanSignal* b) {
        return std::pair(a->partner, a->number) < std::pair(b->partner, b->number);
    });
    // Starts at KAM, with the node before it as the way back, so the path needs at least two
    // nodes.
    std::string previous = plan.nodes[path.nodes[path.nodes.size() - 2]].id;
    std::string current = plan.nodes[path.nodes.back()].id;
    // Runs steps 0..16 inclusive, so up to 17 nodes are looked at before giving up without a
    // result.
    for (int step = 0; step <= NextSignalWalkLimit; ++step) {
        const std::optional<std::size_t> index = FindPlanNode(plan, current);
        if (!index) {
            return std::nullopt;
        }
        const PlanNode& node = plan.nodes[*index];
        // A stop end ahead means there is no signal to wait for, so the route gets the fixed
        // always-stop value.
        if (node.end == PlanEnd::Stop) {
            return NextSignalAlwaysStop;
        }
        if (!IsPlain(node)) {
            return std::nullopt;
        }
        std::string next;
        for (const std::size_t t : PlanTracksAt(plan, current)) {
            const std::string_view other = plan.tracks[t].Other(current);
            if (other != previous) {
                next = std::string(other);
            }
        }
        // Only a node joined by exactly two tracks continues the line; a dead end or a branching
        // node ends the search without a result.
        if (next.empty() || PlanTracksAt(plan, current).size() != 2) {
            return std::nullopt;
        }
        for (const PlanSignal* s : ordered) {
            if (s->at == current && s->toward == next) {
                // Example: the partner's N3 gives 2 and own N3 gives 17, within the NextSignal
                // ranges 0..14 and 15..29.
                return s->partner ? s->number - 1 : OwnNextSignalOffset + s->number;
            }
        }
        previous = current;
        current = next;
    }
    return std::nullopt;
}

std::string PairText(int from, int to)
{
    return PlanButtonName(from) + " → " + PlanButtonName(to);
}

bool IsShunting(const TRouteDef& route)
{
    return route.ShuntEnabled && !route.TrainEnabled;
}

}  // namespace

RouteProposal ProposeForPath(const TrackPlan& plan, int buttonFrom, int buttonTo, const PlanPath& path)
{
    RouteProposal proposal;
    proposal.ButtonFrom = buttonFrom;
    proposal.ButtonTo = buttonTo;
    proposal.Path = path;
    // A path without tracks yields a proposal with only buttons and path set, every other field at
    // its default.
    if (path.tracks.empty()) {
        return proposal;
    }
    for (std::size_t k = 0; k < proposal.SwitchPos.size(); ++k) {
        proposal.SwitchPos[k] = path.switchPos[k];
    }
    for (const std::size_t t : path.tracks) {
        proposal.DetectorMask |= DetectorBit(plan.tracks[t].detector);
    }
    // Aspect code 1 (40 km/h) when the path uses any diverging leg, else 3 (clear), as coded in
    // Signal1Code.
    proposal.TrainCode = path.DivergingLegs() > 0 ? 1 : 3;

    const std::string& start = plan.nodes[path.nodes.front()].id;
    // The second node gives the direction the signal must face; the lowest-numbered own signal at
    // ODKUD facing it is taken.
    const std::string& first = plan.nodes[path.nodes[1]].id;
    for (const PlanSignal& signal : plan.planSignals) {
        if (!signal.partner && signal.at == start && signal.toward == first &&
            (proposal.Signal1 == 0 || signal.number < proposal.Signal1)) {
            proposal.Signal1 = signal.number;
            proposal.Signal1Kind = signal.kind;
        }
    }
    if (proposal.Signal1 == 0) {
        proposal.Notes.push_back("U ODKUD (" + start +
                                 ") nestojí vlastní návěstidlo ve směru cesty: Signal1 0, nová cesta jen jako posun.");
    }

    // The KAM end wins: its station track sets Track with EntryDirection true and adds its
    // detector to the mask. Only when KAM has none is the ODKUD end's track used, with
    // EntryDirection false and no extra detector.
    if (const std::optional<std::size_t> entered = StationTrackAt(plan, path, true)) {
        proposal.Track = plan.tracks[*entered].kolej;
        proposal.EntryDirection = true;
        proposal.DetectorMask |= DetectorBit(plan.tracks[*entered].detector);
    } else if (const std::optional<std::size_t> left = StationTrackAt(plan, path, false)) {
        proposal.Track = plan.tracks[*left].kolej;
        proposal.EntryDirection = false;
    }
    // Left empty when no signal is found, so ApplyProposal then keeps the route's NextSignal.
    proposal.NextSignal = SignalAhead(plan, path);
    return proposal;
}

std::vector<RouteProposal> ProposeRoutes(const TrackPlan& plan)
{
    std::vector<RouteProposal> proposals;
    // Per button its node as a route's start and as its end; a role leaves one of them out.
    std::array<std::optional<std::size_t>, PlanRouteButtonCount + 1> starts{};
    std::vector<std::size_t> targets(PlanRouteButtonCount, plan.nodes.size());  // past the end: no paths
    for (int b = 1; b <= PlanRouteButtonCount; ++b) {
        if (const std::optional<std::size_t> button = FindPlanButton(plan, b)) {
            const PlanButton& found = plan.buttons[*button];
            const std::optional<std::size_t> node = FindPlanNode(plan, found.at);
            if (node && MayStartRoute(found)) {
                // starts is indexed by button number, targets by button number minus one; the
                // results in all are read back by to - 1 to match.
                starts[static_cast<std::size_t>(b)] = node;
            }
            if (node && MayEndRoute(found)) {
                targets[static_cast<std::size_t>(b - 1)] = *node;
            }
        }
    }
    for (int from = 1; from <= PlanRouteButtonCount; ++from) {
        const auto& start = starts[static_cast<std::size_t>(from)];
        if (!start) {
            continue;
        }
        std::vector<std::vector<PlanPath>> all = FindPlanPathsFrom(plan, *start, targets);
        for (int to = 1; to <= PlanRouteButtonCount; ++to) {
            std::vector<PlanPath>& paths = all[static_cast<std::size_t>(to - 1)];
            // A button paired with itself, and a pair with no path, get no proposal.
            if (from == to || paths.empty()) {
                continue;
            }
            // The first path listed becomes the proposal; the rest are moved into Others, and each
            // gets a note describing it.
            RouteProposal proposal = ProposeForPath(plan, from, to, paths.front());
            proposal.Others.assign(std::make_move_iterator(paths.begin() + 1), std::make_move_iterator(paths.end()));
            for (const PlanPath& other : proposal.Others) {
                proposal.Notes.push_back("Jiná cesta " + PairText(from, to) + ": " + DescribePlanPath(plan, other) +
                                         ".");
            }
            proposals.push_back(std::move(proposal));
        }
    }
    return proposals;
}

std::string DescribePlanPath(const TrackPlan& plan, const PlanPath& path)
{
    std::string text;
    for (const std::size_t node : path.nodes) {
        // Example: nodes A, B, C with point 1 straight and point 3 diverging give "A – B – C
        // (výhybky 1 ROVNĚ, 3 ODBOČ)"; any nonzero value other than 1 prints as ODBOČ.
        text += (text.empty() ? "" : " – ") + plan.nodes[node].id;
    }
    std::string points;
    for (std::size_t k = 0; k < path.switchPos.size(); ++k) {
        if (path.switchPos[k] != 0) {
            points +=
                (points.empty() ? "" : ", ") + std::to_string(k + 1) + (path.switchPos[k] == 1 ? " ROVNĚ" : " ODBOČ");
        }
    }
    return points.empty() ? text : text + " (výhybky " + points + ")";
}

TRouteDef ApplyProposal(const TRouteDef& base, bool newRoute, const RouteProposal& proposal)
{
    // Starts from the slot's current definition, so fields the proposal does not cover, such as
    // relays, Signal2 and the cancel settings, stay as they were.
    TRouteDef route = base;
    route.ButtonFrom = proposal.ButtonFrom;
    route.ButtonTo = proposal.ButtonTo;
    route.SwitchPos = proposal.SwitchPos;
    route.DetectorMask = proposal.DetectorMask;
    route.Signal1 = proposal.Signal1;
    // Only a new route gets its type: a train route when Signal1 is a main signal, else a shunt
    // route; an existing route keeps its type.
    if (newRoute) {
        const bool main = proposal.Signal1 != 0 && proposal.Signal1Kind == PlanSignalKind::Main;
        route.TrainEnabled = main;
        route.ShuntEnabled = !main;
    }
    // Uses the type just settled, so a shunt-only route gets stop (0), and any route allowing
    // trains gets the proposal's aspect.
    route.Signal1Code = IsShunting(route) ? 0 : proposal.TrainCode;
    route.Track = proposal.Track;
    route.EntryDirection = proposal.EntryDirection;
    if (proposal.NextSignal) {
        route.NextSignal = *proposal.NextSignal;
    }
    return route;
}

ProposalPlacement PlaceProposals(const RouteTable& routes, int maxRoutes, const std::vector<RouteProposal>& proposals)
{
    ProposalPlacement placement;
    placement.Routes = routes;
    // Fresh slots are only taken within the module's capacity, clamped to 0..RouteCount; matching
    // an existing route looks at the whole table.
    const int lastNumber = std::clamp(maxRoutes, 0, RouteCount);
    for (std::size_t p = 0; p < proposals.size(); ++p) {
        const RouteProposal& proposal = proposals[p];
        int number = 0;
        bool fresh = false;
        // An existing route with the same button pair is reused first. It is found in the original
        // table, so a route beyond maxRoutes can still be overwritten.
        for (int n = 1; n <= RouteCount && number == 0; ++n) {
            const TRouteDef& route = routes[static_cast<std::size_t>(n - 1)];
            if (route.ButtonFrom == proposal.ButtonFrom && route.ButtonTo == proposal.ButtonTo) {
                number = n;
            }
        }
        // Otherwise the first empty slot is taken from the table as already filled by earlier
        // proposals, so two new proposals never share a slot.
        for (int n = 1; n <= lastNumber && number == 0; ++n) {
            if (placement.Routes[static_cast<std::size_t>(n - 1)] == EmptyRoute) {
                number = n;
                fresh = true;
            }
        }
        if (number == 0) {
            // Records the proposal's index in the input, not a route number.
            placement.Unplaced.push_back(p);
            continue;
        }
        TRouteDef& slot = placement.Routes[static_cast<std::size_t>(number - 1)];
        // Keeps the slot as it was before and the result after, then writes the result into the
        // table copy.
        PlacedProposal placed{p, number, fresh, slot, ApplyProposal(slot, fresh, proposal)};
        slot = placed.After;
        placement.Placed.push_back(std::move(placed));
    }
    return placement;
}

}  // namespace voskar
