/*
 * Turns control values into wire bytes, each field cut to its low byte.
 */
#include "live_commands.h"

#include <cstdint>

namespace voskar {

namespace {

constexpr int AspectCodeBits = 0x03;
constexpr int RequestBits = 0x0F;
constexpr int EntryFlagA = 0x08;
constexpr int EntryFlagB = 0x80;

std::uint8_t LowByte(int value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace

Message PointSetCommand(int pointNumber, int positionIndex)
{
    return PointCommand(LowByte(pointNumber - 1), LowByte(positionIndex + 1));
}

Message RelaySetCommand(int relayMask)
{
    return RelayCommand(LowByte(relayMask), LowByte(relayMask >> 8));
}

Message SignalSetCommand(int signalNumber, int aspectIndex)
{
    return SignalCommand(LowByte(signalNumber), LowByte(aspectIndex));
}

int PartnerAspectCode(const PartnerInputs& inputs, int signalNumber)
{
    if (signalNumber < 1 || signalNumber > SignalCount) {
        return 0;
    }
    // Only the two low bits count, so index 3 gives 3 and index 4 gives 0.
    return inputs.Aspects[static_cast<std::size_t>(signalNumber - 1)] & AspectCodeBits;
}

SimFrameBytes ComposeSimFrame(const PartnerInputs& inputs, int reqNavA, int reqNavB)
{
    SimFrameBytes frame{};
    // Only the low four bits go out, so request 17 is sent as 1.
    frame[0] = LowByte(inputs.RequestNumber & RequestBits);
    // For example, code 2 for reqNavB and code 1 for reqNavA give 2 * 4 + 1 = 9.
    frame[1] = LowByte(PartnerAspectCode(inputs, reqNavB) * 4 + PartnerAspectCode(inputs, reqNavA));
    if (inputs.DeveloperMode) {
        // TrackA fills the low nibble and TrackB the high one, so 3 and 2 give 35; EntryA then
        // sets 0x08, making 43. Outside developer mode, byte 2 stays 0.
        int tracks = inputs.TrackA + 16 * inputs.TrackB;
        if (inputs.EntryA)
            tracks |= EntryFlagA;
        if (inputs.EntryB)
            tracks |= EntryFlagB;
        frame[2] = LowByte(tracks);
    }
    frame[3] = LowByte(inputs.DetectorMask);
    frame[4] = LowByte(inputs.SensorMask);
    return frame;
}

}  // namespace voskar
