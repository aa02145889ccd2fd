/*
 * Edits a track plan in place for a drawing editor: nodes are added, moved, renamed and removed,
 * tracks are joined, split and removed, and nodes are made points or crossings. Every other
 * element (tracks, point legs, crossing pairs, signals, buttons) refers to a node by its string
 * id. Each edit that changes or removes an id therefore also rewrites or drops those references.
 * Functions that can refuse check everything first and return false before changing anything.
 * Point and crossing roles come from the node's neighbours, listed by PlanNeighbours, and from the
 * grid directions to them.
 */
#include "plan_edits.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

namespace voskar {

namespace {

// Both coordinates must lie within 0..PlanGridLast inclusive, the same range that AddPlanNode
// clamps to.
bool InGrid(int x, int y)
{
    return x >= 0 && x <= PlanGridLast && y >= 0 && y <= PlanGridLast;
}

// The node's point or crossing roles that name other lose that name.
void Forget(PlanNode& node, std::string_view other)
{
    // Only the legs that named other are cleared. The node keeps its machine number, with an empty
    // leg.
    for (std::string* role : {&node.toe, &node.straight, &node.diverging}) {
        if (*role == other) {
            role->clear();
        }
    }
    // A crossing pair that used other is dropped whole, so the node may be left with one pair.
    std::erase_if(node.cross, [&](const auto& pair) { return pair.first == other || pair.second == other; });
}

void Rename(std::string& reference, const std::string& oldId, const std::string& newId)
{
    if (reference == oldId) {
        reference = newId;
    }
}

}  // namespace

std::string NewPlanNodeId(const TrackPlan& plan)
{
    std::set<std::string> taken;
    for (const PlanNode& node : plan.nodes) {
        taken.insert(node.id);
    }
    // Counts up from u1 to the first free id. For example, with u1 and u3 taken it returns u2. The
    // set is finite, so the loop ends.
    for (std::size_t n = 1;; ++n) {
        std::string id = "u" + std::to_string(n);
        if (!taken.contains(id)) {
            return id;
        }
    }
}

bool IsPlanId(std::string_view text)
{
    if (text.empty() || text.size() > PlanIdMaxLength) {
        return false;
    }
    // Bytes are compared by code, so only the ASCII letters pass and any accented letter fails.
    return std::ranges::all_of(text, [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

std::vector<std::string> PlanNeighbours(const TrackPlan& plan, std::string_view node)
{
    std::vector<std::string> neighbours;
    for (const PlanTrack& track : plan.tracks) {
        // Each track touching node adds its far end, in track order. JoinPlanNodes never adds a
        // second track between the same pair.
        const std::string_view other = track.Other(node);
        if (!other.empty()) {
            neighbours.emplace_back(other);
        }
    }
    return neighbours;
}

bool AddPlanNode(TrackPlan& plan, const std::string& id, int x, int y)
{
    // A bad or taken id is refused. Coordinates are clamped instead of refused, so an x past the
    // grid becomes PlanGridLast. No check is made that the cell is free.
    if (!IsPlanId(id) || FindPlanNode(plan, id)) {
        return false;
    }
    PlanNode node;
    node.id = id;
    node.x = std::clamp(x, 0, PlanGridLast);
    node.y = std::clamp(y, 0, PlanGridLast);
    plan.nodes.push_back(std::move(node));
    return true;
}

// Returns the first match in plan order.
std::optional<std::size_t> PlanNodeAt(const TrackPlan& plan, int x, int y)
{
    for (std::size_t i = 0; i < plan.nodes.size(); ++i) {
        if (plan.nodes[i].x == x && plan.nodes[i].y == y) {
            return i;
        }
    }
    return std::nullopt;
}

bool JoinPlanNodes(TrackPlan& plan, const std::string& a, const std::string& b)
{
    // Refuses a track from a node to itself, an unknown end, and a second track between the same
    // two nodes.
    if (a == b || !FindPlanNode(plan, a) || !FindPlanNode(plan, b) || FindPlanTrack(plan, a, b)) {
        return false;
    }
    PlanTrack track;
    track.from = a;
    track.to = b;
    plan.tracks.push_back(std::move(track));
    return true;
}

bool MovePlanNodes(TrackPlan& plan, const std::vector<std::string>& ids, int dx, int dy)
{
    // Two passes: collect the cells of the nodes that stay, then test every moving node before any
    // moves, so the move is all or nothing. Moving nodes may land on each other's old cells, since
    // only staying nodes block. Ids that name no node are ignored.
    const std::set<std::string> moving(ids.begin(), ids.end());
    std::set<std::pair<int, int>> staying;
    for (const PlanNode& node : plan.nodes) {
        if (!moving.contains(node.id)) {
            staying.insert({node.x, node.y});
        }
    }
    for (const PlanNode& node : plan.nodes) {
        if (moving.contains(node.id) &&
            (!InGrid(node.x + dx, node.y + dy) || staying.contains({node.x + dx, node.y + dy}))) {
            return false;
        }
    }
    for (PlanNode& node : plan.nodes) {
        if (moving.contains(node.id)) {
            node.x += dx;
            node.y += dy;
        }
    }
    return true;
}

bool RenamePlanNode(TrackPlan& plan, const std::string& oldId, const std::string& newId)
{
    // Renaming to the same id succeeds at once. The taken check below would otherwise refuse it,
    // because oldId itself exists.
    if (oldId == newId) {
        return true;
    }
    if (!IsPlanId(newId) || FindPlanNode(plan, newId)) {
        return false;
    }
    // Every field that can hold a node id is rewritten, the node's own id included. When oldId
    // names no node, nothing matches and true is still returned.
    for (PlanNode& node : plan.nodes) {
        Rename(node.id, oldId, newId);
        Rename(node.toe, oldId, newId);
        Rename(node.straight, oldId, newId);
        Rename(node.diverging, oldId, newId);
        for (auto& [first, second] : node.cross) {
            Rename(first, oldId, newId);
            Rename(second, oldId, newId);
        }
    }
    for (PlanTrack& track : plan.tracks) {
        Rename(track.from, oldId, newId);
        Rename(track.to, oldId, newId);
    }
    for (PlanSignal& signal : plan.planSignals) {
        Rename(signal.at, oldId, newId);
        Rename(signal.toward, oldId, newId);
    }
    for (PlanButton& button : plan.buttons) {
        Rename(button.at, oldId, newId);
    }
    return true;
}

bool SplitPlanTrack(TrackPlan& plan, std::string_view a, std::string_view b, const std::string& id, int x, int y)
{
    const std::optional<std::size_t> found = FindPlanTrack(plan, a, b);
    // AddPlanNode is the last test, so a refusal at any step leaves the plan unchanged.
    if (!found || PlanNodeAt(plan, x, y) || !AddPlanNode(plan, id, x, y)) {
        return false;
    }
    // The copy is taken first, and the reference is used only before push_back, because push_back
    // may reallocate tracks and invalidate it.
    PlanTrack second = plan.tracks[*found];
    PlanTrack& first = plan.tracks[*found];
    const std::string from = first.from;
    const std::string to = first.to;
    first.to = id;
    // Both halves lose the file line that the original track was read from, since neither is that
    // line any more.
    first.line = 0;
    second.from = id;
    second.line = 0;
    plan.tracks.push_back(std::move(second));
    // At the node on each side, roles and signal directions that pointed to the far end now point
    // to the new node. For example, splitting a-b with m turns a's straight=b into straight=m.
    const auto renameAt = [&](const std::string& node, const std::string& far) {
        PlanNode& n = plan.nodes[*FindPlanNode(plan, node)];
        for (std::string* role : {&n.toe, &n.straight, &n.diverging}) {
            Rename(*role, far, id);
        }
        for (auto& [one, other] : n.cross) {
            Rename(one, far, id);
            Rename(other, far, id);
        }
        for (PlanSignal& signal : plan.planSignals) {
            if (signal.at == node) {
                Rename(signal.toward, far, id);
            }
        }
    };
    renameAt(from, to);
    renameAt(to, from);
    return true;
}

void RemovePlanTrack(TrackPlan& plan, std::string_view a, std::string_view b)
{
    // Removes every track joining a and b; then each end node drops the roles naming the other
    // end.
    std::erase_if(plan.tracks, [&](const PlanTrack& track) { return track.Joins(a, b); });
    for (PlanNode& node : plan.nodes) {
        if (node.id == a) {
            Forget(node, b);
        } else if (node.id == b) {
            Forget(node, a);
        }
    }
    // A signal governs movements along a track: without it, it governs nothing.
    std::erase_if(plan.planSignals, [&](const PlanSignal& signal) {
        return (signal.at == a && signal.toward == b) || (signal.at == b && signal.toward == a);
    });
}

void RemovePlanNode(TrackPlan& plan, std::string_view id)
{
    // The tracks go first through RemovePlanTrack, so the neighbours' roles and the signals along
    // them are removed before the node itself.
    for (const std::string& other : PlanNeighbours(plan, id)) {
        RemovePlanTrack(plan, id, other);
    }
    std::erase_if(plan.nodes, [&](const PlanNode& node) { return node.id == id; });
    // Signals standing at the node or facing it go too, as do buttons placed on it.
    std::erase_if(plan.planSignals, [&](const PlanSignal& signal) { return signal.at == id || signal.toward == id; });
    std::erase_if(plan.buttons, [&](const PlanButton& button) { return button.at == id; });
}

void SetPlanPoint(TrackPlan& plan, std::string_view id, int machine, const std::string& toe,
                  const std::string& straight)
{
    const std::optional<std::size_t> found = FindPlanNode(plan, id);
    if (!found) {
        return;
    }
    PlanNode& node = plan.nodes[*found];
    // The machine is clamped to 0..PlanPointCount. The legs are cleared first, so a node that is
    // no point keeps no old legs.
    node.point = std::clamp(machine, 0, PlanPointCount);
    node.toe.clear();
    node.straight.clear();
    node.diverging.clear();
    if (node.point == 0) {
        return;
    }
    // A point cannot also be a crossing, so its pairs are dropped. Toe and straight are stored as
    // given and not checked against the neighbours.
    node.cross.clear();
    node.toe = toe;
    node.straight = straight;
    // The diverging leg is the first neighbour that is neither toe nor straight. It stays empty
    // when there is none.
    for (const std::string& other : PlanNeighbours(plan, id)) {
        if (other != toe && other != straight) {
            node.diverging = other;
            break;
        }
    }
}

bool MakePlanPoint(TrackPlan& plan, std::string_view id)
{
    const std::optional<std::size_t> found = FindPlanNode(plan, id);
    const std::vector<std::string> neighbours = PlanNeighbours(plan, id);
    if (!found || neighbours.size() != 3 || plan.nodes[*found].IsPoint() || plan.nodes[*found].IsCrossing()) {
        return false;
    }
    // Picks the lowest machine number that no node uses. For example, with 1 and 2 taken it picks
    // 3.
    int machine = 1;
    while (machine <= PlanPointCount &&
           std::ranges::any_of(plan.nodes, [&](const PlanNode& n) { return n.point == machine; })) {
        ++machine;
    }
    if (machine > PlanPointCount) {
        return false;
    }
    const PlanNode& node = plan.nodes[*found];
    std::vector<double> angles;
    for (const std::string& other : neighbours) {
        const PlanNode& far = plan.nodes[*FindPlanNode(plan, other)];
        angles.push_back(std::atan2(static_cast<double>(far.y - node.y), static_cast<double>(far.x - node.x)));
    }
    // The angle between two neighbour directions, reduced into 0..pi by remainder. Directions at
    // 170° and -170° give 20°, not 340°.
    const auto turn = [&](std::size_t a, std::size_t b) {
        return std::abs(std::remainder(angles[a] - angles[b], 2 * std::numbers::pi));
    };
    // The toe: the largest least turn to the other two.
    std::size_t toe = 0;
    double toeTurn = -1;
    // In a Y shape the two legs lie close to each other and far from the toe, so the toe's nearest
    // other leg is the farthest of the three.
    for (std::size_t i = 0; i < 3; ++i) {
        const double least = std::min(turn(i, (i + 1) % 3), turn(i, (i + 2) % 3));
        if (least > toeTurn) {
            toeTurn = least;
            toe = i;
        }
    }
    const std::size_t first = (toe + 1) % 3;
    const std::size_t second = (toe + 2) % 3;
    // The straight leg is the one turning most from the toe, the nearest to a straight line
    // through the node. On a tie, the first one wins.
    const std::size_t straight = turn(toe, first) >= turn(toe, second) ? first : second;
    SetPlanPoint(plan, id, machine, neighbours[toe], neighbours[straight]);
    return true;
}

void SetPlanCrossing(TrackPlan& plan, std::string_view id, bool crossing)
{
    const std::optional<std::size_t> found = FindPlanNode(plan, id);
    if (!found) {
        return;
    }
    const std::vector<std::string> neighbours = PlanNeighbours(plan, id);
    PlanNode& node = plan.nodes[*found];
    // Pairs are always cleared. Switching off, or a node without exactly four tracks, leaves no
    // crossing and keeps any point role.
    node.cross.clear();
    if (!crossing || neighbours.size() != 4) {
        return;
    }
    // Becoming a crossing clears any point role.
    node.point = 0;
    node.toe.clear();
    node.straight.clear();
    node.diverging.clear();
    // The first neighbour pairs with the one whose direction is most nearly opposite to its own.
    const auto direction = [&](const std::string& other) {
        const PlanNode& far = plan.nodes[*FindPlanNode(plan, other)];
        return std::atan2(static_cast<double>(far.y - node.y), static_cast<double>(far.x - node.x));
    };
    std::size_t best = 1;
    double bestTurn = -1;
    // Neighbour 0's partner is the neighbour whose direction turns most from it, near pi for a
    // straight crossing. The other two form the second pair.
    for (std::size_t i = 1; i < 4; ++i) {
        const double turn =
            std::abs(std::remainder(direction(neighbours[i]) - direction(neighbours[0]), 2 * std::numbers::pi));
        if (turn > bestTurn) {
            bestTurn = turn;
            best = i;
        }
    }
    std::vector<std::string> rest;
    for (std::size_t i = 1; i < 4; ++i) {
        if (i != best) {
            rest.push_back(neighbours[i]);
        }
    }
    node.cross = {{neighbours[0], neighbours[best]}, {rest[0], rest[1]}};
}

}  // namespace voskar
