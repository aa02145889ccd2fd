#pragma once

// The routes checked against the track plan of their throat: where a route's point positions
// lead, and whether its detectors, first signal, station track and direction are those that its
// path on the plan gives. The findings are of the same kind as those of the route checks, so that
// every list of findings shows them alike.

#include <vector>

#include "route_checks.h"
#include "track_plan.h"
#include "vsk_var1.h"

namespace voskar {

// For every active route: a route whose point positions do not lead from ODKUD to KAM (chyba,
// naming where the walk ends); push-buttons missing from the plan (upozornění); points set that
// the path does not pass, detectors of the path missing from DetectorMask and mask detectors not
// on the path, a Signal1, Track or EntryDirection other than the plan gives (upozornění each).
// Then every pair of push-buttons TL1..TL14 that the plan joins and no active route uses
// (upozornění, without a route number). Ordered as SortFindings orders them.
std::vector<RouteFinding> CheckRoutesAgainstPlan(const RouteTable& routes, const TrackPlan& plan);

}  // namespace voskar
