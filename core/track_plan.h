#pragma once

// The track plan of one station throat: places on a grid (nodes) joined by sections (tracks),
// with the point machines, crossings and ends among the nodes, and the signals and push-buttons
// that stand at them. The plan is plain data that an editor may hold unfinished; the problems
// that keep it from being used are listed per element, and reading a file refuses them unless
// asked to take an unfinished plan. The walks along the plan (a route's path, every path between
// two nodes) live here too, so that a drawing and the route proposals see the same paths.
//
// Elements refer to one another by node id. Functions that take or give element positions mean
// indices into the vectors of the plan they were given; they stay valid until the plan changes.

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "route_def.h"

namespace voskar {

inline constexpr std::string_view PlanFileMark = "VOSKAR-PLAN 1";  // the file's first line
inline constexpr int PlanGridLast = 199;                           // coordinates 0..199
inline constexpr std::size_t PlanIdMaxLength = 16;                 // ids: 1..16 of A-Z a-z 0-9 _ -
inline constexpr int PlanPointCount = 8;                           // point machines 1..8
inline constexpr int PlanSignalCount = 15;                         // N1..N15, rN1..rN15
inline constexpr int PlanButtonCount = 16;                         // TL1..TL16
inline constexpr int PlanRouteButtonCount = 14;                    // TL1..TL14 call routes
inline constexpr int PlanInputCount = 8;                           // D1..D8, SN1..SN8 and the partner's

// What a node is besides a place: the open ends of the plan.
enum class PlanEnd {
    None,
    Stop,    // "stop": a buffer stop
    Line,    // "line": the open line
    Partner  // "partner": the station's other throat, toward the partner module
};

struct PlanNode {
    std::string id;
    int x = 0;  // grid 0..199
    int y = 0;
    // A point: machine 1..8 and the neighbours through its toe, its straight leg ("ROVNĚ") and its
    // diverging leg ("ODBOČ"). 0: not a point (the three ids are then empty).
    int point = 0;
    std::string toe;
    std::string straight;
    std::string diverging;
    // A diamond crossing: two pairs of neighbour ids; a path passes only within one pair. Empty:
    // not a crossing.
    std::vector<std::pair<std::string, std::string>> cross;
    PlanEnd end = PlanEnd::None;
    int line = 0;  // the file line it came from; 0 for one made otherwise

    bool IsPoint() const { return point != 0; }
    bool IsCrossing() const { return !cross.empty(); }
};

// A section joining two nodes. Its detector, sensor and station track are optional.
struct PlanTrack {
    std::string from;  // node ids, in the order written
    std::string to;
    // 1..8 own detector Dn, 9..16 the partner's rD(n-8), 0 none: DetectorMask bit detector - 1.
    int detector = 0;
    int kolej = 0;   // station track 1..7, 0 none
    int sensor = 0;  // 1..8 own sensor SNn, 9..16 the partner's rSN(n-8), 0 none
    int line = 0;

    bool Joins(std::string_view a, std::string_view b) const
    {
        return (from == a && to == b) || (from == b && to == a);
    }
    // The other node of a track that touches node; empty when it does not.
    std::string_view Other(std::string_view node) const
    {
        return from == node ? std::string_view(to) : to == node ? std::string_view(from) : std::string_view();
    }
};

enum class PlanSignalKind { Main, Shunt };  // "main" (the default), "shunt"

// A signal at node `at`, governing movements from `at` to its neighbour `toward`.
struct PlanSignal {
    int number = 0;        // 1..15
    bool partner = false;  // the partner module's rN, not an own N
    std::string at;
    std::string toward;
    PlanSignalKind kind = PlanSignalKind::Main;
    int line = 0;
};

// What a push-button may be in a route: where many buttons share one node (one for the routes
// that start there, one for those that end there), the role keeps the proposals to the pairs the
// panel means. Written as role=from or role=to; a button without it may be either.
enum class PlanButtonRole { Any, From, To };

struct PlanButton {
    int number = 0;  // TL1..TL16
    std::string at;
    PlanButtonRole role = PlanButtonRole::Any;
    int line = 0;
};

// Whether the button may be a route's ODKUD (from) or KAM (to).
inline bool MayStartRoute(const PlanButton& button)
{
    return button.role != PlanButtonRole::To;
}
inline bool MayEndRoute(const PlanButton& button)
{
    return button.role != PlanButtonRole::From;
}

// The written order of the file is nodes, tracks, signals, buttons, each sorted (see
// FormatPlanText); the vectors may hold any order.
struct TrackPlan {
    std::vector<PlanNode> nodes;
    std::vector<PlanTrack> tracks;
    std::vector<PlanSignal> planSignals;  // not "signals": Qt takes that word for a keyword
    std::vector<PlanButton> buttons;
};

// Names as the file and the messages write them: "N3", "rN3"; "D2", "rD2"; "SN1", "rSN1";
// "TL4". An input number is that of PlanTrack (9..16 the partner's); an empty text for 0.
std::string PlanSignalName(const PlanSignal& signal);
std::string PlanDetectorName(int detector);
std::string PlanSensorName(int sensor);
std::string PlanButtonName(int number);

// Lookups by id or number; nothing when absent (the first when the plan holds several).
std::optional<std::size_t> FindPlanNode(const TrackPlan& plan, std::string_view id);
std::optional<std::size_t> FindPlanTrack(const TrackPlan& plan, std::string_view a, std::string_view b);
std::optional<std::size_t> FindPlanButton(const TrackPlan& plan, int number);
std::optional<std::size_t> FindPlanSignal(const TrackPlan& plan, int number, bool partner);
// The tracks that touch a node (a track from a node to itself left out), in the plan's order.
std::vector<std::size_t> PlanTracksAt(const TrackPlan& plan, std::string_view node);

// ---------------------------------------------------------------------------------------------
// Problems: what keeps a plan from being used, each at the element it concerns.

enum class PlanElementKind { Node, Track, Signal, Button };

struct PlanProblem {
    PlanElementKind kind = PlanElementKind::Node;
    std::size_t index = 0;  // into the plan's vector of that kind
    int line = 0;           // the element's file line, 0 when it came from elsewhere
    std::string text;       // a Czech sentence without the line number

    friend bool operator==(const PlanProblem&, const PlanProblem&) = default;
};

// Every problem of the plan, ordered by line and then by element: a track to a missing node, two
// tracks between the same two nodes, a point whose toe and legs are not exactly its three tracks,
// a point machine used twice, a crossing whose pairs are not exactly its four tracks, a node with
// more than two tracks that is neither point nor crossing, an end with other than one track, a
// signal at a missing node or whose `toward` is not a neighbour, a button at a missing node.
// An empty list: the plan is complete. An unfinished plan is still a plan: it can be written,
// and the walks below use whatever of it is sound (a broken point or crossing, or a plain node
// with more than two tracks, passes nothing).
std::vector<PlanProblem> ListPlanProblems(const TrackPlan& plan);

// ---------------------------------------------------------------------------------------------
// The file ("*.plan", UTF-8, LF or CRLF).

enum class PlanReading {
    Complete,   // every problem refuses the file (the command line, the proposals)
    Unfinished  // only what cannot be read refuses; the problems come with the plan (an editor)
};

struct PlanReadOutcome {
    bool ok = false;
    TrackPlan plan;                     // only when ok: nothing is half-loaded
    int line = 0;                       // the refusal's line (1 = the mark), when not ok
    std::string message;                // the refusal as a Czech sentence, when not ok
    std::vector<PlanProblem> problems;  // with PlanReading::Unfinished: the plan's problems

    // "řádek 7: ..." for a refusal, empty when ok.
    std::string RefusalText() const;
};

// What cannot be read refuses in either mode: a missing or wrong mark, an unknown element or
// attribute, a malformed id, number or value, a duplicate id (node, signal name or button), a
// crossing pair that cannot be split into two node ids.
PlanReadOutcome ParsePlanText(std::string_view text, PlanReading reading = PlanReading::Complete);
// The same from a file; one that cannot be opened or read is refused at line 0.
PlanReadOutcome LoadPlanFile(const std::filesystem::path& path, PlanReading reading = PlanReading::Complete);

// The plan in the written order: the mark, then nodes by id, tracks by their two node ids (as
// held), signals (own N1..N15 before the partner's rN1..rN15) and buttons by number. Ids are
// compared byte by byte. Written and read again, a plan gives the same text.
std::string FormatPlanText(const TrackPlan& plan);
// Through the safe save: a failed save leaves the old file. False on failure.
bool SavePlanFile(const std::filesystem::path& path, const TrackPlan& plan);

// ---------------------------------------------------------------------------------------------
// Paths.

// A walk along the plan: the nodes it visits in order and the tracks between them
// (tracks[i] joins nodes[i] and nodes[i + 1]), and the point machines it passes.
struct PlanPath {
    std::vector<std::size_t> nodes;
    std::vector<std::size_t> tracks;
    // switchPos[k - 1] for machine k: 1 passed on its straight leg, 2 on its diverging leg, 0 not
    // passed (the toe alone, at the path's first or last node, passes no leg).
    std::array<int, PlanPointCount> switchPos{};

    int DivergingLegs() const;

    friend bool operator==(const PlanPath&, const PlanPath&) = default;
};

// Every path from node `from` to node `to` (indices into plan.nodes): walks along tracks that
// visit no node twice, pass a point only between its toe and one leg and a crossing only within
// one pair. Ordered by preference: fewest diverging legs, then fewest sections, then by the
// nodes' ids along the way. Exact and bounded: each path visits every node at most once.
std::vector<PlanPath> FindPlanPaths(const TrackPlan& plan, std::size_t from, std::size_t to);
// The same from one node to several at once, in one search: entry i holds the paths to
// targets[i] (none for `from` itself). What the proposals use for all push-buttons.
std::vector<std::vector<PlanPath>> FindPlanPathsFrom(const TrackPlan& plan, std::size_t from,
                                                     const std::vector<std::size_t>& targets);

enum class WalkEnd {
    Reached,               // at the node of ButtonTo
    NoButton,              // ButtonFrom or ButtonTo has no button on the plan
    PointWithoutPosition,  // a point on the way that the route leaves at 0 (or 3)
    PointAgainst,          // a point entered from the leg that the route does not set
    StationTrack,          // run out on or beyond a station track: the last kolej walked
    PlanEnd,               // run out without one: an end, a node without a further track
    Loop                   // came back to a node already passed
};

// Where a route's point positions lead on the plan.
struct PlanWalk {
    PlanPath path;  // the sections walked, from the node of ButtonFrom; switchPos as walked
    WalkEnd end = WalkEnd::NoButton;
    int point = 0;  // the machine for PointWithoutPosition and PointAgainst
    int kolej = 0;  // for StationTrack
    // Empty when reached; else where the walk ends, as a check names it: "končí na výhybce 3 bez
    // polohy", "končí na výhybce 3 v poloze ODBOČ", "končí na koleji 4", "končí v uzlu X",
    // "končí ve smyčce v uzlu X", "tlačítko TL5 není v plánu".
    std::string text;

    bool Reached() const { return end == WalkEnd::Reached; }
};

// Walks from the node of route.ButtonFrom with route.SwitchPos until the node of route.ButtonTo
// or until it cannot go on. Plain nodes are passed straight through, a point follows the route's
// position for it, a crossing its pair. Where the start node offers several first steps, the one
// toward which the route's own Signal1 stands there is taken; without such a signal, the step
// whose walk reaches ButtonTo, else the one that walks farthest.
PlanWalk WalkRoute(const TrackPlan& plan, const TRouteDef& route);

}  // namespace voskar
