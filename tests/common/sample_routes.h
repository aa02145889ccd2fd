#pragma once

// Routes the core and window tests share.

#include "route_def.h"

namespace voskar::test {

// Every field away from its default, all within what the route dialog's controls offer.
inline TRouteDef FullRoute()
{
    TRouteDef r;
    r.ButtonFrom = 14;
    r.ButtonTo = 3;
    r.DetectorMask = 0xA55A;
    r.RelayMask = 0xC3A5;
    r.Track = 7;
    r.SwitchPos = {0, 1, 2, 1, 2, 0, 2, 1};
    r.Signal1 = 15;
    r.Signal2 = 2;
    r.NextSignal = 14;
    r.Signal1Code = 3;
    r.Signal2Code = 2;
    r.ShuntEnabled = true;
    r.TrainEnabled = true;
    r.AutoCancelSignal = true;
    r.AutoCancelRoute = true;
    r.AutoCancelShunt = true;
    r.EntryDirection = true;
    r.Signal2Repeat = true;
    r.Signal1Repeat = true;
    r.SignalCancelSensor = 31;
    r.RouteCancelSensor = 17;
    return r;
}

}  // namespace voskar::test
