// The walks along a track plan: every path between two nodes, and the path that a route takes.

#include "track_plan.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "plan_parts.h"

namespace voskar {

using plan_parts::Neighbour;
using plan_parts::PlanIndex;
using plan_parts::SoundCrossing;
using plan_parts::SoundPoint;

int PlanPath::DivergingLegs() const
{
    return static_cast<int>(std::count(switchPos.begin(), switchPos.end(), 2));
}

namespace {

constexpr std::size_t NoSlot = static_cast<std::size_t>(-1);  // a walk's start came from nowhere

// One way on from a node: the neighbour slot it leaves by, and the point leg it uses there.
struct Step {
    std::size_t slot = 0;
    int point = 0;  // the machine whose leg the step uses, 0 none
    int leg = 0;    // 1 straight, 2 diverging
};

// The plan as the walks see it, built once: each node's neighbours, and for each way of coming
// in (a neighbour slot, or none at the start) the ways on. A point passes between its toe and
// either leg, a crossing within its pairs, a plain node to its other track; a broken point or
// crossing, or a plain node with more than two tracks, passes nothing.
class PlanGraph {
public:
    explicit PlanGraph(const TrackPlan& plan) : plan_(plan), index_(plan)
    {
        const std::size_t count = plan.nodes.size();
        back_.resize(count);
        exits_.resize(count);
        for (std::size_t node = 0; node < count; ++node) {
            const std::vector<Neighbour>& around = index_.Neighbours(node);
            for (const Neighbour& n : around) {
                const std::vector<Neighbour>& there = index_.Neighbours(n.node);
                std::size_t slot = 0;
                while (slot < there.size() && there[slot].node != node) {
                    ++slot;
                }
                back_[node].push_back(slot);
            }
            exits_[node].resize(around.size() + 1);
            const PlanNode& p = plan.nodes[node];
            const bool firstOfId = index_.Node(p.id) == node;
            const bool sound =
                firstOfId && (p.IsPoint() ? p.point >= 1 && p.point <= PlanPointCount && SoundPoint(index_, plan, node)
                              : p.IsCrossing() ? SoundCrossing(index_, plan, node)
                                               : around.size() <= 2);
            if (!sound) {
                continue;
            }
            for (std::size_t from = 0; from <= around.size(); ++from) {
                const std::size_t in = from == 0 ? NoSlot : from - 1;
                for (std::size_t out = 0; out < around.size(); ++out) {
                    if (out == in) {
                        continue;
                    }
                    if (p.IsPoint()) {
                        const int outLeg = Leg(node, out);
                        if (in == NoSlot) {
                            exits_[node][from].push_back({out, outLeg != 0 ? p.point : 0, outLeg});
                            continue;
                        }
                        const int inLeg = Leg(node, in);
                        if ((inLeg == 0) != (outLeg == 0)) {
                            exits_[node][from].push_back({out, p.point, inLeg != 0 ? inLeg : outLeg});
                        }
                    } else if (p.IsCrossing() && in != NoSlot) {
                        const std::string& a = plan.nodes[around[in].node].id;
                        const std::string& b = plan.nodes[around[out].node].id;
                        for (const auto& [x, y] : p.cross) {
                            if ((x == a && y == b) || (x == b && y == a)) {
                                exits_[node][from].push_back({out});
                            }
                        }
                    } else {
                        exits_[node][from].push_back({out});
                    }
                }
            }
        }
    }

    const PlanIndex& Index() const { return index_; }
    const Neighbour& At(std::size_t node, std::size_t slot) const { return index_.Neighbours(node)[slot]; }
    // The slot by which a step through `slot` arrives at the neighbour.
    std::size_t Back(std::size_t node, std::size_t slot) const { return back_[node][slot]; }
    const std::vector<Step>& Exits(std::size_t node, std::size_t in) const
    {
        return exits_[node][in == NoSlot ? 0 : in + 1];
    }
    // The leg of a point that its neighbour in slot lies on: 0 toe, 1 straight, 2 diverging.
    int Leg(std::size_t node, std::size_t slot) const
    {
        const PlanNode& p = plan_.nodes[node];
        const std::string& id = plan_.nodes[At(node, slot).node].id;
        return id == p.straight ? 1 : id == p.diverging ? 2 : 0;
    }
    // A path that ends at a point passes the leg it arrives by (none by the toe).
    void Arrive(PlanPath& path, std::size_t node, std::size_t in) const
    {
        const PlanNode& p = plan_.nodes[node];
        if (p.IsPoint() && !exits_[node][0].empty()) {
            const int leg = Leg(node, in);
            if (leg != 0) {
                path.switchPos[static_cast<std::size_t>(p.point - 1)] = leg;
            }
        }
    }

private:
    const TrackPlan& plan_;
    PlanIndex index_;
    std::vector<std::vector<std::size_t>> back_;
    std::vector<std::vector<std::vector<Step>>> exits_;
};

// Every path from the node at the path's end on, each one that reaches a target recorded under
// its target's number.
class PathSearch {
public:
    PathSearch(const PlanGraph& graph, std::size_t nodeCount, const std::vector<int>& targetOf,
               std::vector<std::vector<PlanPath>>& found)
        : graph_(graph), visited_(nodeCount, false), targetOf_(targetOf), found_(found)
    {}

    // Depth first with a stack of its own: a plan's plain nodes are not bounded, a call stack is.
    void From(std::size_t start)
    {
        path_.nodes.assign(1, start);
        visited_[start] = true;
        std::vector<Frame> stack{{start, NoSlot, 0, path_.switchPos}};
        while (!stack.empty()) {
            Frame& frame = stack.back();
            const std::vector<Step>& exits = graph_.Exits(frame.node, frame.in);
            if (frame.next == exits.size()) {
                visited_[frame.node] = false;
                path_.switchPos = frame.before;
                stack.pop_back();
                if (!stack.empty()) {
                    path_.nodes.pop_back();
                    path_.tracks.pop_back();
                }
                continue;
            }
            const Step& step = exits[frame.next++];
            const Neighbour& next = graph_.At(frame.node, step.slot);
            if (visited_[next.node]) {
                continue;
            }
            const std::array<int, PlanPointCount> before = path_.switchPos;
            if (step.point != 0) {
                path_.switchPos[static_cast<std::size_t>(step.point - 1)] = step.leg;
            }
            path_.nodes.push_back(next.node);
            path_.tracks.push_back(next.track);
            const std::size_t arrival = graph_.Back(frame.node, step.slot);
            if (const int target = targetOf_[next.node]; target >= 0) {
                PlanPath reached = path_;
                graph_.Arrive(reached, next.node, arrival);
                found_[static_cast<std::size_t>(target)].push_back(std::move(reached));
            }
            visited_[next.node] = true;
            stack.push_back({next.node, arrival, 0, before});  // invalidates frame
        }
    }

private:
    // A node on the current path: how it was entered, the next of its exits to try, and the
    // point positions before the step that brought the walk there.
    struct Frame {
        std::size_t node;
        std::size_t in;
        std::size_t next;
        std::array<int, PlanPointCount> before;
    };

    const PlanGraph& graph_;
    std::vector<bool> visited_;
    const std::vector<int>& targetOf_;
    std::vector<std::vector<PlanPath>>& found_;
    PlanPath path_;
};

void SortPaths(const TrackPlan& plan, std::vector<PlanPath>& paths)
{
    std::stable_sort(paths.begin(), paths.end(), [&plan](const PlanPath& a, const PlanPath& b) {
        const int legsA = a.DivergingLegs();
        const int legsB = b.DivergingLegs();
        if (legsA != legsB) {
            return legsA < legsB;
        }
        if (a.tracks.size() != b.tracks.size()) {
            return a.tracks.size() < b.tracks.size();
        }
        return std::lexicographical_compare(
            a.nodes.begin(), a.nodes.end(), b.nodes.begin(), b.nodes.end(),
            [&plan](std::size_t x, std::size_t y) { return plan.nodes[x].id < plan.nodes[y].id; });
    });
}

std::string EndPlace(const PlanNode& node)
{
    switch (node.end) {
    case PlanEnd::Stop:
        return "končí na zarážce v uzlu " + node.id;
    case PlanEnd::Line:
        return "končí na trati v uzlu " + node.id;
    case PlanEnd::Partner:
        return "končí u sousedního zhlaví v uzlu " + node.id;
    case PlanEnd::None:
        break;
    }
    return "končí v uzlu " + node.id;
}

// One walk from the start through its first step, following the route's positions.
PlanWalk WalkFrom(const TrackPlan& plan, const PlanGraph& graph, std::size_t start, const Step& first,
                  std::size_t target, const TRouteDef& route)
{
    PlanWalk walk;
    PlanPath& path = walk.path;
    std::vector<bool> visited(plan.nodes.size(), false);
    path.nodes.push_back(start);
    auto position = [&route](int machine) {
        return machine >= 1 && machine <= PlanPointCount ? route.SwitchPos[static_cast<std::size_t>(machine - 1)] : 0;
    };
    auto pointEnd = [&](int machine, bool against) {
        walk.end = against ? WalkEnd::PointAgainst : WalkEnd::PointWithoutPosition;
        walk.point = machine;
        walk.text = "končí na výhybce " + std::to_string(machine) +
                    (against ? std::string(" v poloze ") + (position(machine) == 1 ? "ROVNĚ" : "ODBOČ")
                             : std::string(" bez polohy"));
        return walk;
    };
    if (first.point != 0 && position(first.point) != first.leg) {
        const int set = position(first.point);
        return pointEnd(first.point, set == 1 || set == 2);
    }
    std::size_t node = start;
    Step step = first;
    while (true) {
        visited[node] = true;
        if (step.point != 0) {
            path.switchPos[static_cast<std::size_t>(step.point - 1)] = step.leg;
        }
        const Neighbour& next = graph.At(node, step.slot);
        const std::size_t in = graph.Back(node, step.slot);
        path.nodes.push_back(next.node);
        path.tracks.push_back(next.track);
        node = next.node;
        if (node == target) {
            graph.Arrive(path, node, in);
            walk.end = WalkEnd::Reached;
            return walk;
        }
        const PlanNode& p = plan.nodes[node];
        std::vector<Step> exits = graph.Exits(node, in);
        if (p.IsPoint() && !exits.empty()) {
            const int set = position(p.point);
            const int inLeg = graph.Leg(node, in);
            if (set != 1 && set != 2) {
                return pointEnd(p.point, false);
            }
            if (inLeg != 0 && inLeg != set) {
                return pointEnd(p.point, true);
            }
            std::erase_if(exits, [set](const Step& s) { return s.leg != set; });
        }
        if (exits.size() != 1) {
            // Run out beyond a station track: that track says more than the plan's edge.
            int kolej = 0;
            for (auto t = path.tracks.rbegin(); t != path.tracks.rend() && kolej == 0; ++t) {
                kolej = plan.tracks[*t].kolej;
            }
            walk.end = kolej != 0 ? WalkEnd::StationTrack : WalkEnd::PlanEnd;
            walk.kolej = kolej;
            walk.text = kolej != 0 ? "končí na koleji " + std::to_string(kolej) : EndPlace(p);
            return walk;
        }
        step = exits.front();
        const std::size_t ahead = graph.At(node, step.slot).node;
        if (visited[ahead]) {
            walk.end = WalkEnd::Loop;
            walk.text = "končí ve smyčce v uzlu " + plan.nodes[ahead].id;
            return walk;
        }
    }
}

}  // namespace

std::vector<PlanPath> FindPlanPaths(const TrackPlan& plan, std::size_t from, std::size_t to)
{
    if (from >= plan.nodes.size() || to >= plan.nodes.size() || from == to) {
        return {};
    }
    return FindPlanPathsFrom(plan, from, {to}).front();
}

std::vector<std::vector<PlanPath>> FindPlanPathsFrom(const TrackPlan& plan, std::size_t from,
                                                     const std::vector<std::size_t>& targets)
{
    std::vector<std::vector<PlanPath>> found(targets.size());
    if (from >= plan.nodes.size()) {
        return found;
    }
    std::vector<int> targetOf(plan.nodes.size(), -1);
    for (std::size_t t = 0; t < targets.size(); ++t) {
        if (targets[t] < plan.nodes.size() && targets[t] != from) {
            targetOf[targets[t]] = static_cast<int>(t);
        }
    }
    const PlanGraph graph(plan);
    PathSearch(graph, plan.nodes.size(), targetOf, found).From(from);
    for (std::size_t t = 0; t < targets.size(); ++t) {
        // A node named twice among the targets gathers its paths once.
        if (targets[t] < plan.nodes.size() && targets[t] != from) {
            const auto owner = static_cast<std::size_t>(targetOf[targets[t]]);
            if (owner != t) {
                found[t] = found[owner];
            }
        }
        SortPaths(plan, found[t]);
    }
    return found;
}

PlanWalk WalkRoute(const TrackPlan& plan, const TRouteDef& route)
{
    PlanWalk none;
    const PlanGraph graph(plan);
    std::optional<std::size_t> nodes[2];
    const int buttons[2] = {route.ButtonFrom, route.ButtonTo};
    for (int i = 0; i < 2; ++i) {
        const std::optional<std::size_t> button = FindPlanButton(plan, buttons[i]);
        nodes[i] = button ? graph.Index().Node(plan.buttons[*button].at) : std::nullopt;
        if (!nodes[i]) {
            none.text = "tlačítko " + PlanButtonName(buttons[i]) + " není v plánu";
            return none;
        }
    }
    const std::size_t start = *nodes[0];
    std::vector<Step> firsts = graph.Exits(start, NoSlot);
    // A start with an own signal of the route's Signal1 leaves the way that signal faces.
    const std::optional<std::size_t> signal = FindPlanSignal(plan, route.Signal1, false);
    if (signal && plan.planSignals[*signal].at == plan.nodes[start].id) {
        std::vector<Step> facing;
        for (const Step& step : firsts) {
            if (plan.nodes[graph.At(start, step.slot).node].id == plan.planSignals[*signal].toward) {
                facing.push_back(step);
            }
        }
        if (!facing.empty()) {
            firsts = facing;
        }
    }
    std::optional<PlanWalk> best;
    for (const Step& first : firsts) {
        PlanWalk walk = WalkFrom(plan, graph, start, first, *nodes[1], route);
        if (walk.Reached()) {
            return walk;
        }
        if (!best || walk.path.tracks.size() > best->path.tracks.size()) {
            best = std::move(walk);
        }
    }
    if (!best) {
        none.end = WalkEnd::PlanEnd;
        none.path.nodes.push_back(start);
        none.text = EndPlace(plan.nodes[start]);
        return none;
    }
    return *best;
}

}  // namespace voskar
