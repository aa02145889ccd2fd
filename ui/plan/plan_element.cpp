/*
 * Builds PlanElementRefs from plan parts: nodes, signals and buttons leave Other empty, buttons
 * use their number's decimal text, and tracks keep from and to in that order.
 */
#include "plan_element.h"

namespace voskar {

PlanElementRef NodeRef(const std::string& id)
{
    return {PlanElementKind::Node, id, {}};
}

PlanElementRef TrackRef(const PlanTrack& track)
{
    return {PlanElementKind::Track, track.from, track.to};
}

PlanElementRef SignalRef(const PlanSignal& signal)
{
    return {PlanElementKind::Signal, PlanSignalName(signal), {}};
}

PlanElementRef ButtonRef(int number)
{
    return {PlanElementKind::Button, std::to_string(number), {}};
}

}  // namespace voskar
