#pragma once

// The live tools' messages built from plain values, as their windows' controls hold them: the
// three manual Set commands of the test window and the frame the partner simulation sends.

#include <array>

#include "form_items.h"
#include "protocol.h"

namespace voskar {

inline constexpr int PointCount = 8;         // point machines 1..8
inline constexpr int RelayCount = 16;        // relays R1..R16
inline constexpr int SignalCount = 15;       // signals 1..15
inline constexpr int PartnerInputCount = 8;  // the partner's sensors S1..S8 and detectors D1..D8

// pointNumber 1..8 goes out as 0..7; positionIndex 0 "rovně" and 1 "odbočka" go out as 1 and 2,
// no position chosen as 0.
Message PointSetCommand(int pointNumber, int positionIndex);
// Bit n-1 of relayMask is relay Rn: R1..R8 in the first parameter byte, R9..R16 in the second.
Message RelaySetCommand(int relayMask);
// signalNumber goes out as it is (1..15, not less one); the aspect code is the low byte of the
// chosen item's index, so no item chosen goes out as 0xFF.
Message SignalSetCommand(int signalNumber, int aspectIndex);

// Bit n-1 set for each ticked box n.
template <std::size_t N>
int BitMask(const std::array<bool, N>& ticked)
{
    int mask = 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (ticked[i])
            mask |= 1 << i;
    }
    return mask;
}

// What the simulation window holds for one frame.
struct PartnerInputs {
    int RequestNumber = 0;  // the module's signal the partner asks about, 0 = none
    // The chosen item of each partner signal's aspect list ("STUJ", "40km/h", "přivolávací n.",
    // "VOLNO"), signal n at n-1.
    std::array<int, SignalCount> Aspects{};
    bool DeveloperMode = false;  // the track fields count only then
    int TrackA = 0;
    bool EntryA = false;
    int TrackB = 0;
    bool EntryB = false;
    int DetectorMask = 0;  // D1..D8
    int SensorMask = 0;    // S1..S8
};

// The two-bit aspect code the partner answers for its signal number r: 0 for no request (r = 0)
// or a number without a list.
int PartnerAspectCode(const PartnerInputs& inputs, int signalNumber);

// The five data bytes of the next frame, answering the module's requests reqNavA and reqNavB of
// the last reply it accepted.
SimFrameBytes ComposeSimFrame(const PartnerInputs& inputs, int reqNavA, int reqNavB);

}  // namespace voskar
