#pragma once

// Routes proposed from a track plan: for every ordered pair of route push-buttons that a path
// joins, the fields that follow from the path (points, detectors, the first signal and its
// aspect, the station track and the direction, the signal ahead), and their placement into a
// route table without touching what only the user can decide (the second signal, the repeat
// flags, the relays, the automatic cancelling, an existing route's type).

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "track_plan.h"
#include "vsk_var1.h"

namespace voskar {

struct RouteProposal {
    int ButtonFrom = 0;            // ODKUD, TL1..TL14
    int ButtonTo = 0;              // KAM
    PlanPath Path;                 // the path chosen: fewest diverging legs, then fewest sections
    std::vector<PlanPath> Others;  // every other path joining the pair, in the same order

    std::array<std::int32_t, 8> SwitchPos{};            // 1 straight, 2 diverging, 0 not on the path
    std::int32_t DetectorMask = 0;                      // bit n-1 own Dn, bit n+7 the partner's rDn
    std::int32_t Signal1 = 0;                           // the own signal at the start facing the first step; 0 none
    PlanSignalKind Signal1Kind = PlanSignalKind::Main;  // of that signal, when there is one
    // The aspect for a train route: 1 ("40km/h") with a diverging leg on the path, else 3
    // ("VOLNO"). A shunting route gets 0 instead when the proposal is applied.
    std::int32_t TrainCode = 3;
    std::int32_t Track = 0;  // the station track entered (EntryDirection) or left; 0 none
    bool EntryDirection = false;
    std::optional<std::int32_t> NextSignal;  // none: the plan says nothing about the signal ahead

    std::vector<std::string> Notes;  // Czech sentences: no signal at the start, the other paths
};

// The fields that one path gives for a pair of push-buttons (Others and the notes about them
// stay empty). The path runs from the node of buttonFrom to the node of buttonTo.
RouteProposal ProposeForPath(const TrackPlan& plan, int buttonFrom, int buttonTo, const PlanPath& path);

// A proposal for every ordered pair of TL1..TL14, both on the plan at different nodes, that a
// path joins; ordered by ButtonFrom, then ButtonTo. The plan should have no problems; an
// unfinished plan gives what its sound part joins.
std::vector<RouteProposal> ProposeRoutes(const TrackPlan& plan);

// A path in words: "vjezd – p3 – p1 – k1z (výhybky 1 ODBOČ, 3 ROVNĚ)".
std::string DescribePlanPath(const TrackPlan& plan, const PlanPath& path);

// The route that a proposal makes of base: the proposed fields replaced, every other field kept.
// A new route (base is EmptyRoute) becomes a train route when its first signal is a main
// signal, a shunting route when it is a shunt signal or when there is none; an existing route
// keeps its route type. A shunting route (ShuntEnabled without TrainEnabled) gets the aspect 0.
// NextSignal is replaced only when the plan proposes one.
TRouteDef ApplyProposal(const TRouteDef& base, bool newRoute, const RouteProposal& proposal);

struct PlacedProposal {
    std::size_t Proposal = 0;  // index into the proposals given
    int Number = 0;            // route number 1..64
    bool New = false;          // took a free number; false: matched an existing route's pair
    TRouteDef Before;
    TRouteDef After;
};

struct ProposalPlacement {
    std::vector<PlacedProposal> Placed;  // in the order of the proposals
    std::vector<std::size_t> Unplaced;   // proposals for which no free number was left
    RouteTable Routes;                   // the table with every placed proposal applied
};

// Matches every proposal to the active route of the same ODKUD/KAM pair (the lowest number when
// several share it); a pair without one takes the lowest free route number within maxRoutes,
// free meaning a route that is exactly EmptyRoute. Routes that no proposal matches stay as they
// are.
ProposalPlacement PlaceProposals(const RouteTable& routes, int maxRoutes, const std::vector<RouteProposal>& proposals);

}  // namespace voskar
