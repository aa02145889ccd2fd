#pragma once

// What the live tools (peripheral test window, partner simulation) share with the transfer
// engine: the command waiting to be sent, the inputs of the last status reply, and the partner
// frame with what the last partner reply carried. One object, owned by the application.

#include "protocol.h"
#include "serial_line.h"

namespace voskar {

struct LiveState {
    Bytes PendingCommand;    // one complete manual command, sent by the send-once state
    int ButtonInputs = 0;    // TL1..TL16
    int SensorInputs = 0;    // SN1..SN8
    int DetectorInputs = 0;  // DET1..DET8
    int StatusReplies = 0;   // status replies taken since start: tells a window that the inputs are new
    SimFrameBytes SimFrame{};
    int ReqNavA = 0;
    int ReqNavB = 0;
    int SpeedA = 0;
    int TikRX = 0;  // partner replies accepted since start
};

}  // namespace voskar
