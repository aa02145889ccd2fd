// The live tools' messages from plain values: the three manual Set commands and the partner frame.

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "live_commands.h"

namespace voskar {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the message's bytes into a vector so gtest can compare them with a brace list and print
// both on a mismatch.
Bytes Of(const Message& m)
{
    return Bytes(m.begin(), m.end());
}
Bytes Of(const SimFrameBytes& f)
{
    return Bytes(f.begin(), f.end());
}

// One expected Set command: the message built by the code under test and the seven bytes it must
// hold. PrintTo makes gtest show only the name.
struct SetCase {
    std::string name;
    Message built;
    Bytes expected;
    friend void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }
};

class SetCommandBytes : public ::testing::TestWithParam<SetCase> {};

TEST_P(SetCommandBytes, AreTheSevenBytesSent)
{
    EXPECT_EQ(Of(GetParam().built), GetParam().expected);
}

// Point numbers go out one lower (1 as 0x00, 8 as 0x07), and position 0 goes out as 0x01, 1 as
// 0x02 and NoItem as 0x00. Relay R1 is bit 0 of the first byte and R16 bit 7 of the second, low
// byte first. Signal numbers go out unchanged, and a missing aspect goes out as 0xFF. Bytes 4 and
// 5 are 0x01 in every case.
INSTANTIATE_TEST_SUITE_P(
    LiveCommands, SetCommandBytes,
    ::testing::Values(
        SetCase{"Point1Straight", PointSetCommand(1, 0), {0x40, 0x54, 0x00, 0x01, 0x01, 0x01, 0x2A}},
        SetCase{"Point8Diverging", PointSetCommand(8, 1), {0x40, 0x54, 0x07, 0x02, 0x01, 0x01, 0x2A}},
        SetCase{"PointWithoutPosition", PointSetCommand(3, NoItem), {0x40, 0x54, 0x02, 0x00, 0x01, 0x01, 0x2A}},
        SetCase{"RelaysR1AndR16",
                RelaySetCommand(BitMask(std::array<bool, RelayCount>{true, false, false, false, false, false, false,
                                                                     false, false, false, false, false, false, false,
                                                                     false, true})),
                {0x40, 0x45, 0x01, 0x80, 0x01, 0x01, 0x2A}},
        SetCase{"NoRelay", RelaySetCommand(0), {0x40, 0x45, 0x00, 0x00, 0x01, 0x01, 0x2A}},
        // a relay byte equal to '*' goes out as it is
        SetCase{"RelayByteLikeTheEndMark", RelaySetCommand(0x2A2A), {0x40, 0x45, 0x2A, 0x2A, 0x01, 0x01, 0x2A}},
        SetCase{"Signal15Aspect8", SignalSetCommand(15, 8), {0x40, 0x4E, 0x0F, 0x08, 0x01, 0x01, 0x2A}},
        SetCase{"Signal1WithoutAspect", SignalSetCommand(1, NoItem), {0x40, 0x4E, 0x01, 0xFF, 0x01, 0x01, 0x2A}}),
    [](const auto& info) { return info.param.name; });

// ---- The partner frame ---------------------------------------------------------------------------

enum Aspect { Stuj = 0, Speed40 = 1, Calling = 2, Clear = 3 };

// One partner-frame case: the inputs and the two last requested signal numbers are handed to
// ComposeSimFrame, whose result must match expected.
struct FrameCase {
    std::string name;
    PartnerInputs inputs;
    int reqNavA;
    int reqNavB;
    Bytes expected;  // the five data bytes
    friend void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }
};

// Sets the track, entry, developer and detector inputs; the expected frame carries DetectorMask
// 0x81 unchanged as byte 3.
PartnerInputs FullExample()
{
    PartnerInputs in;
    in.DeveloperMode = true;
    in.TrackA = 3;
    in.EntryA = true;
    in.TrackB = 5;
    in.DetectorMask = 0x81;  // D1 and D8
    return in;
}

// Signals are numbered from 1, so signal n sets Aspects[n - 1]; signal 15, for example, sets index
// 14.
PartnerInputs WithAspects(std::initializer_list<std::pair<int, int>> signalAspects)
{
    PartnerInputs in;
    for (const auto& [signal, aspect] : signalAspects) {
        in.Aspects[static_cast<std::size_t>(signal - 1)] = aspect;
    }
    return in;
}

// Same controls as FullExample but with developer mode off and EntryB set. The case expects byte 2
// to drop from 0x5B to 0x00 while the detector byte stays.
PartnerInputs DeveloperOff()
{
    PartnerInputs in = FullExample();
    in.DeveloperMode = false;
    in.EntryB = true;
    return in;
}

// The cases expect byte 0 to carry the request number's low four bits (14 as 0x0E, 0x1F as 0x0F)
// and byte 4 to carry the sensor mask 0x05.
PartnerInputs RequestOf(int number)
{
    PartnerInputs in;
    in.RequestNumber = number;
    in.SensorMask = 0x05;
    return in;
}

class PartnerFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(PartnerFrame, CarriesTheControlsAndAnswersTheLastRequests)
{
    const auto& c = GetParam();
    EXPECT_EQ(Of(ComposeSimFrame(c.inputs, c.reqNavA, c.reqNavB)), c.expected);
}

// Only byte 1 answers the requests. With no request it is 0x00 whatever the aspects are, and the
// answers to requests A and B share that single byte.
INSTANTIATE_TEST_SUITE_P(
    LiveCommands, PartnerFrame,
    ::testing::Values(
        FrameCase{"FullExample", FullExample(), 0, 0, {0x00, 0x00, 0x5B, 0x81, 0x00}},
        // requests 1 and 2 of reply byte 0x21 answered with 40km/h (A) and the calling aspect (B)
        FrameCase{"AnswersBothRequests", WithAspects({{1, Speed40}, {2, Calling}}), 1, 2, {0x00, 0x09, 0, 0, 0}},
        FrameCase{"NoRequestAnswersZero", WithAspects({{1, Clear}}), 0, 0, {0x00, 0x00, 0, 0, 0}},
        FrameCase{"SameSignalTwice", WithAspects({{15, Clear}}), 15, 15, {0x00, 0x0F, 0, 0, 0}},
        FrameCase{"OnlyRequestB", WithAspects({{7, Calling}}), 0, 7, {0x00, 0x08, 0, 0, 0}},
        FrameCase{"DeveloperModeOffSendsNoTracks", DeveloperOff(), 0, 0, {0x00, 0x00, 0x00, 0x81, 0x00}},
        FrameCase{"Request14", RequestOf(14), 0, 0, {0x0E, 0x00, 0x00, 0x00, 0x05}},
        FrameCase{"RequestKeepsItsLowFourBits", RequestOf(0x1F), 0, 0, {0x0F, 0x00, 0x00, 0x00, 0x05}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace voskar
