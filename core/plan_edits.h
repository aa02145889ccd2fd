#pragma once

// The edits that a drawing makes to a track plan: places, joins, moves, renames and removals,
// each keeping the references between elements sound (a removed node takes its tracks, its
// signals and buttons with it, and the points and crossings beside it forget it). They never
// refuse an unfinished plan: what they leave unfinished, ListPlanProblems names.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "track_plan.h"

namespace voskar {

// The lowest "uN" that no node of the plan has.
std::string NewPlanNodeId(const TrackPlan& plan);
// Whether text may be a node id: 1..16 of A-Z a-z 0-9 _ -.
bool IsPlanId(std::string_view text);

// The ids of the nodes that a track joins to node, in the order of the plan's tracks.
std::vector<std::string> PlanNeighbours(const TrackPlan& plan, std::string_view node);

// A node at x, y (kept within the grid). False, and nothing added, when the id is taken or no id.
bool AddPlanNode(TrackPlan& plan, const std::string& id, int x, int y);
// The node at x, y; none when no node stands there.
std::optional<std::size_t> PlanNodeAt(const TrackPlan& plan, int x, int y);
// A track between two different nodes that are not joined yet. False, and nothing added, else.
bool JoinPlanNodes(TrackPlan& plan, const std::string& a, const std::string& b);
// Moves the nodes by dx, dy. False, and nothing moved, when one of them would leave the grid or
// land on a node that stays where it is.
bool MovePlanNodes(TrackPlan& plan, const std::vector<std::string>& ids, int dx, int dy);
// Renames a node and every reference to it. False when newId is no id or taken.
bool RenamePlanNode(TrackPlan& plan, const std::string& oldId, const std::string& newId);

// A new node at x, y in the middle of the track between a and b: two tracks with the first
// one's detector, station track and sensor, and the points, crossings and signals that named the
// far end now name the new node. False, and nothing changed, when there is no such track, the id
// is taken or no id, or a node stands at x, y.
bool SplitPlanTrack(TrackPlan& plan, std::string_view a, std::string_view b, const std::string& id, int x, int y);
// The track between a and b goes; the points and crossings at its ends forget the other end.
void RemovePlanTrack(TrackPlan& plan, std::string_view a, std::string_view b);
// The node goes with its tracks, its signals and buttons, and the signals that faced it.
void RemovePlanNode(TrackPlan& plan, std::string_view id);

// Makes node a point with the given machine (1..8), toe and straight leg among its neighbours;
// the diverging leg is the neighbour left. Machine 0 makes it a plain node again.
void SetPlanPoint(TrackPlan& plan, std::string_view id, int machine, const std::string& toe,
                  const std::string& straight);
// A node that has just got its third track becomes a point with the lowest free machine number:
// its toe the track that leaves the other two behind (the one most nearly opposite to both), its
// straight leg the one most nearly opposite to the toe. False, and nothing changed, for a node
// that is a point or crossing already, has other than three tracks, or finds no free machine.
bool MakePlanPoint(TrackPlan& plan, std::string_view id);
// Makes a node with four tracks a crossing, pairing each neighbour with the one most nearly
// opposite on the drawing; off: a plain node again.
void SetPlanCrossing(TrackPlan& plan, std::string_view id, bool crossing);

}  // namespace voskar
