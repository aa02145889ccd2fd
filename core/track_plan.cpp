// The track plan: names, lookups and the problems of a plan.

#include "track_plan.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <set>
#include <tuple>

#include "plan_parts.h"

namespace voskar {

namespace plan_parts {

namespace {

// Only ASCII letters, digits, underscore and hyphen pass; every byte of a non-ASCII character
// fails.
bool IsIdChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

// Valid means non-empty, at most PlanIdMaxLength characters, and made only of those characters.
bool IsPlanId(std::string_view id)
{
    return !id.empty() && id.size() <= PlanIdMaxLength && std::all_of(id.begin(), id.end(), IsIdChar);
}

// Ids map to node positions first; the adjacency then skips tracks with an end Node does not find,
// tracks from a node to itself, and any later track between a pair already joined (minmax makes
// A–B and B–A one pair), so each neighbour list names another node at most once, through the first
// track found.
PlanIndex::PlanIndex(const TrackPlan& plan) : plan_(plan), neighbours_(plan.nodes.size())
{
    for (std::size_t i = 0; i < plan.nodes.size(); ++i) {
        ids_.emplace(plan.nodes[i].id, i);
    }
    std::set<std::pair<std::size_t, std::size_t>> seen;
    for (std::size_t t = 0; t < plan.tracks.size(); ++t) {
        const std::optional<std::size_t> a = Node(plan.tracks[t].from);
        const std::optional<std::size_t> b = Node(plan.tracks[t].to);
        if (!a || !b || *a == *b || !seen.insert(std::minmax(*a, *b)).second) {
            continue;
        }
        neighbours_[*a].push_back({*b, t});
        neighbours_[*b].push_back({*a, t});
    }
}

// A point is sound only with exactly three neighbours, three distinct branch names, and every
// neighbour's id among those names.
bool SoundPoint(const PlanIndex& index, const TrackPlan& plan, std::size_t node)
{
    const PlanNode& n = plan.nodes[node];
    const std::vector<Neighbour>& around = index.Neighbours(node);
    if (around.size() != 3) {
        return false;
    }
    // A repeated name, such as two branches naming one node or two left empty, shrinks the set
    // below three.
    std::set<std::string_view> named{n.toe, n.straight, n.diverging};
    if (named.size() != 3) {
        return false;
    }
    return std::all_of(around.begin(), around.end(),
                       [&](const Neighbour& a) { return named.count(plan.nodes[a.node].id) == 1; });
}

// A crossing needs exactly four neighbours and exactly two pairs whose four names differ, with
// every neighbour's id among them.
bool SoundCrossing(const PlanIndex& index, const TrackPlan& plan, std::size_t node)
{
    const PlanNode& n = plan.nodes[node];
    const std::vector<Neighbour>& around = index.Neighbours(node);
    if (around.size() != 4 || n.cross.size() != 2) {
        return false;
    }
    std::set<std::string_view> named;
    for (const auto& [a, b] : n.cross) {
        named.insert(a);
        named.insert(b);
    }
    if (named.size() != 4) {
        return false;
    }
    return std::all_of(around.begin(), around.end(),
                       [&](const Neighbour& a) { return named.count(plan.nodes[a.node].id) == 1; });
}

}  // namespace plan_parts

using plan_parts::IsPlanId;
using plan_parts::PlanIndex;
using plan_parts::Quoted;

namespace {

// Inputs 1..PlanInputCount are named plainly; the next PlanInputCount get "r" and count from 1
// again, so input PlanInputCount + 3 with prefix "D" gives "rD3"; anything outside 1..2 *
// PlanInputCount gives an empty name.
std::string InputName(int input, std::string_view prefix)
{
    if (input < 1 || input > 2 * PlanInputCount) {
        return {};
    }
    return (input > PlanInputCount ? "r" : "") + std::string(prefix) + std::to_string((input - 1) % PlanInputCount + 1);
}

}  // namespace

// No range check here: number 0 gives "N0", a partner of 4 gives "rN4".
std::string PlanSignalName(const PlanSignal& signal)
{
    return (signal.partner ? "rN" : "N") + std::to_string(signal.number);
}

std::string PlanDetectorName(int detector)
{
    return InputName(detector, "D");
}

std::string PlanSensorName(int sensor)
{
    return InputName(sensor, "SN");
}

std::string PlanButtonName(int number)
{
    return "TL" + std::to_string(number);
}

// These lookups scan in order and return the first match, so a later duplicate is never found;
// ListPlanProblems reports such duplicates.
std::optional<std::size_t> FindPlanNode(const TrackPlan& plan, std::string_view id)
{
    for (std::size_t i = 0; i < plan.nodes.size(); ++i) {
        if (plan.nodes[i].id == id) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> FindPlanTrack(const TrackPlan& plan, std::string_view a, std::string_view b)
{
    for (std::size_t i = 0; i < plan.tracks.size(); ++i) {
        if (plan.tracks[i].Joins(a, b)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> FindPlanButton(const TrackPlan& plan, int number)
{
    for (std::size_t i = 0; i < plan.buttons.size(); ++i) {
        if (plan.buttons[i].number == number) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> FindPlanSignal(const TrackPlan& plan, int number, bool partner)
{
    for (std::size_t i = 0; i < plan.planSignals.size(); ++i) {
        if (plan.planSignals[i].number == number && plan.planSignals[i].partner == partner) {
            return i;
        }
    }
    return std::nullopt;
}

// Skips tracks from a node to itself but, unlike PlanIndex, keeps every repeated track between the
// same two nodes.
std::vector<std::size_t> PlanTracksAt(const TrackPlan& plan, std::string_view node)
{
    std::vector<std::size_t> tracks;
    for (std::size_t t = 0; t < plan.tracks.size(); ++t) {
        if (plan.tracks[t].from != plan.tracks[t].to && !plan.tracks[t].Other(node).empty()) {
            tracks.push_back(t);
        }
    }
    return tracks;
}

// ---------------------------------------------------------------------------------------------

std::vector<PlanProblem> ListPlanProblems(const TrackPlan& plan)
{
    // Checks nodes, tracks, signals and buttons in turn, each problem carrying its element kind,
    // its index within that list and its source line.
    std::vector<PlanProblem> problems;
    const PlanIndex index(plan);
    auto add = [&](PlanElementKind kind, std::size_t i, int line, std::string text) {
        problems.push_back({kind, i, line, std::move(text)});
    };

    // nodeIds keeps the first node of each id; machines keeps the first point using each machine
    // number.
    std::map<std::string, std::size_t> nodeIds;
    std::map<int, std::size_t> machines;
    for (std::size_t i = 0; i < plan.nodes.size(); ++i) {
        const PlanNode& n = plan.nodes[i];
        const std::string name = "Uzel " + Quoted(n.id);
        if (!IsPlanId(n.id)) {
            add(PlanElementKind::Node, i, n.line, name + " má chybné id: povoleno 1 až 16 znaků A-Z, a-z, 0-9, _ a -.");
        }
        // A repeated id is reported once and skips the remaining node checks, while a malformed id
        // still goes on to them.
        if (!nodeIds.emplace(n.id, i).second) {
            add(PlanElementKind::Node, i, n.line, name + " je uveden dvakrát.");
            continue;
        }
        if (n.x < 0 || n.x > PlanGridLast || n.y < 0 || n.y > PlanGridLast) {
            add(PlanElementKind::Node, i, n.line, name + " leží mimo mřížku 0 až 199.");
        }
        const std::size_t tracks = index.Neighbours(i).size();
        // Counts the roles a node claims; more than one is reported alone and no role-specific
        // check runs.
        const int kinds = (n.IsPoint() ? 1 : 0) + (n.IsCrossing() ? 1 : 0) + (n.end != PlanEnd::None ? 1 : 0);
        if (kinds > 1) {
            add(PlanElementKind::Node, i, n.line, name + " může být jen jedno z: výhybka, křížení, konec.");
        } else if (n.IsPoint()) {
            const std::string point = "Výhybka " + std::to_string(n.point) + " (" + Quoted(n.id) + ")";
            // An out-of-range machine number is never recorded in machines, so it cannot also be
            // reported as shared.
            if (n.point < 1 || n.point > PlanPointCount) {
                add(PlanElementKind::Node, i, n.line, point + " má číslo přestavníku mimo 1 až 8.");
            } else if (const auto [it, fresh] = machines.emplace(n.point, i); !fresh) {
                add(PlanElementKind::Node, i, n.line,
                    "Přestavník " + std::to_string(n.point) + " je už výhybkou " + Quoted(plan.nodes[it->second].id) +
                        ".");
            }
            // Runs whatever the machine number, so one point can give both a number and a shape
            // problem.
            if (!SoundPoint(index, plan, i)) {
                add(PlanElementKind::Node, i, n.line,
                    point +
                        ": hrot (toe), rovná (straight) a odbočná (diverging) větev musí vést právě po jejích třech "
                        "úsecích.");
            }
        } else if (n.IsCrossing()) {
            if (!SoundCrossing(index, plan, i)) {
                add(PlanElementKind::Node, i, n.line,
                    "Křížení " + Quoted(n.id) + ": jeho dvě dvojice musí být právě jeho čtyři úseky.");
            }
        } else if (n.end != PlanEnd::None) {
            // tracks counts index neighbours, so a repeated track or one from the node to itself
            // does not count here.
            if (tracks != 1) {
                add(PlanElementKind::Node, i, n.line, "Konec " + Quoted(n.id) + " musí mít právě jeden úsek.");
            }
        } else if (tracks > 2) {
            add(PlanElementKind::Node, i, n.line,
                name + " má " + std::to_string(tracks) + " úseky, ale není výhybkou ani křížením.");
        }
    }

    // Pairs are stored unordered through minmax, and only for tracks whose both ends exist, so a
    // track to a missing node never counts as a repeat.
    std::set<std::pair<std::string, std::string>> joined;
    for (std::size_t t = 0; t < plan.tracks.size(); ++t) {
        const PlanTrack& track = plan.tracks[t];
        const std::string name = "Úsek " + Quoted(track.from) + " – " + Quoted(track.to);
        // A track from a node to itself is reported and skips every further check, the range check
        // included.
        if (track.from == track.to) {
            add(PlanElementKind::Track, t, track.line, name + " spojuje uzel sám se sebou.");
            continue;
        }
        bool missing = false;
        for (const std::string* end : {&track.from, &track.to}) {
            if (nodeIds.count(*end) == 0) {
                add(PlanElementKind::Track, t, track.line, name + " vede do neexistujícího uzlu " + Quoted(*end) + ".");
                missing = true;
            }
        }
        if (!missing && !joined.insert(std::minmax(track.from, track.to)).second) {
            add(PlanElementKind::Track, t, track.line,
                "Mezi uzly " + Quoted(track.from) + " a " + Quoted(track.to) + " je více než jeden úsek.");
        }
        // Detector, sensor and kolej may be 0; the upper bounds match those InputName accepts.
        if (track.detector < 0 || track.detector > 2 * PlanInputCount || track.sensor < 0 ||
            track.sensor > 2 * PlanInputCount || track.kolej < 0 || track.kolej > MaxTrackNumber) {
            add(PlanElementKind::Track, t, track.line, name + " má detektor, snímač nebo kolej mimo rozsah.");
        }
    }

    // Keyed by partner and number together, so N3 and rN3 may both exist.
    std::set<std::pair<bool, int>> signalNames;
    for (std::size_t s = 0; s < plan.planSignals.size(); ++s) {
        const PlanSignal& signal = plan.planSignals[s];
        const std::string name = "Návěstidlo " + PlanSignalName(signal);
        if (signal.number < 1 || signal.number > PlanSignalCount) {
            add(PlanElementKind::Signal, s, signal.line, name + " má číslo mimo 1 až 15.");
        }
        if (!signalNames.insert({signal.partner, signal.number}).second) {
            add(PlanElementKind::Signal, s, signal.line, name + " je uvedeno dvakrát.");
        }
        // The direction is checked only when the signal's node exists.
        const std::optional<std::size_t> at = index.Node(signal.at);
        if (!at) {
            add(PlanElementKind::Signal, s, signal.line,
                name + " stojí u neexistujícího uzlu " + Quoted(signal.at) + ".");
        } else if (!index.Toward(*at, signal.toward)) {
            add(PlanElementKind::Signal, s, signal.line,
                name + ": směr " + Quoted(signal.toward) + " není soused uzlu " + Quoted(signal.at) + ".");
        }
    }

    std::set<int> buttonNumbers;
    for (std::size_t b = 0; b < plan.buttons.size(); ++b) {
        const PlanButton& button = plan.buttons[b];
        const std::string name = "Tlačítko " + PlanButtonName(button.number);
        if (button.number < 1 || button.number > PlanButtonCount) {
            add(PlanElementKind::Button, b, button.line, name + " má číslo mimo 1 až 16.");
        }
        // An out-of-range number is still recorded, so its repeat is reported too.
        if (!buttonNumbers.insert(button.number).second) {
            add(PlanElementKind::Button, b, button.line, name + " je uvedeno dvakrát.");
        }
        if (!index.Node(button.at)) {
            add(PlanElementKind::Button, b, button.line, name + " je u neexistujícího uzlu " + Quoted(button.at) + ".");
        }
    }

    // Orders by line, then kind, then index; being stable, two problems of one element keep their
    // check order, so a bad id comes before its duplicate report.
    std::stable_sort(problems.begin(), problems.end(), [](const PlanProblem& a, const PlanProblem& b) {
        return std::tie(a.line, a.kind, a.index) < std::tie(b.line, b.kind, b.index);
    });
    return problems;
}

}  // namespace voskar
