#pragma once

// One element of a plan by what names it in the file: what the drawing tags its items with and
// what the editor's edits and selection speak of.

#include <compare>
#include <string>

#include "track_plan.h"

namespace voskar {

// One element of a plan, by what names it in the file: a node's id, a track's two node ids, a
// signal's name ("N1", "rN3"), a button's number ("4").
struct PlanElementRef {
    PlanElementKind Kind = PlanElementKind::Node;
    std::string Key;
    std::string Other;  // a track's second node

    friend bool operator==(const PlanElementRef&, const PlanElementRef&) = default;
    friend auto operator<=>(const PlanElementRef&, const PlanElementRef&) = default;
};

PlanElementRef NodeRef(const std::string& id);
PlanElementRef TrackRef(const PlanTrack& track);
PlanElementRef SignalRef(const PlanSignal& signal);
PlanElementRef ButtonRef(int number);

}  // namespace voskar
