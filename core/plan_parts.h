#pragma once

// What the track plan's sources share and callers never see: quoting in messages, the id rule,
// and the index of nodes and tracks that both the checks and the walks are built on.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "track_plan.h"

namespace voskar::plan_parts {

inline std::string Quoted(std::string_view text)
{
    return "„" + std::string(text) + "“";
}

bool IsPlanId(std::string_view id);

// The nodes that a node's sound tracks reach, with the track of each, in the plan's track order.
struct Neighbour {
    std::size_t node;
    std::size_t track;
};

// The plan as an index of nodes and the tracks at each, built once for a walk or a check. Tracks
// to a missing node, to the node itself or doubling another track are left out.
class PlanIndex {
public:
    explicit PlanIndex(const TrackPlan& plan);

    std::optional<std::size_t> Node(std::string_view id) const
    {
        const auto it = ids_.find(std::string(id));
        return it == ids_.end() ? std::nullopt : std::optional<std::size_t>(it->second);
    }

    const std::vector<Neighbour>& Neighbours(std::size_t node) const { return neighbours_[node]; }

    std::optional<Neighbour> Toward(std::size_t node, std::string_view id) const
    {
        for (const Neighbour& n : neighbours_[node]) {
            if (plan_.nodes[n.node].id == id) {
                return n;
            }
        }
        return std::nullopt;
    }

private:
    const TrackPlan& plan_;
    std::map<std::string, std::size_t> ids_;  // the first node of each id
    std::vector<std::vector<Neighbour>> neighbours_;
};

// Whether a point's toe and legs are exactly its three tracks.
bool SoundPoint(const PlanIndex& index, const TrackPlan& plan, std::size_t node);

// Whether a crossing's two pairs are exactly its four tracks.
bool SoundCrossing(const PlanIndex& index, const TrackPlan& plan, std::size_t node);

}  // namespace voskar::plan_parts
