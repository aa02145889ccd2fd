/*
 * Checks the wire format in both directions. Each request builder must produce its seven expected
 * bytes, and every reply buffer is run through every recogniser, so each one accepts only replies
 * whose bytes sit in the right positions. The module-side reply builders are checked against their
 * byte lists and then through the recognisers back to the same fields, and the version text is
 * derived from an identify reply. Each table is a value-parameterised gtest suite whose case name
 * becomes the test name through the name lambda and PrintTo.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "protocol.h"

namespace voskar {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Turns a Message into a byte vector so EXPECT_EQ can compare it with a brace list and print both
// on a mismatch.
Bytes Of(const Message& m)
{
    return Bytes(m.begin(), m.end());
}

// ---- Requests ----------------------------------------------------------------------------------

struct BuildCase {
    std::string name;
    Message built;
    Bytes expected;
    friend void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.name; }
};

class RequestBytes : public ::testing::TestWithParam<BuildCase> {};

TEST_P(RequestBytes, AreTheSevenBytesOfTheTable)
{
    EXPECT_EQ(Of(GetParam().built), GetParam().expected);
}

// Every request is '@', a letter, four parameter bytes and '*'. Read addresses go low byte first,
// so 816 = 3 × 256 + 48 gives 0x30, 0x03. Requests without parameters pad with the digit '0', and
// the Signal, Relay and Point commands fill bytes 4 and 5 with 0x01. In each write case byte 5
// equals the address's low byte. SimulationFrame places its five bytes between '@' and '*'
// untouched, even when they are '*' or '@'.
INSTANTIATE_TEST_SUITE_P(
    Protocol, RequestBytes,
    ::testing::Values(
        BuildCase{"Identify", IdentifyRequest(), {'@', 'G', '0', '0', '0', '0', '*'}},
        BuildCase{"Capacity", CapacityRequest(), {'@', 'M', '0', '0', '0', '0', '*'}},
        BuildCase{"Status", StatusRequest(), {'@', 'S', '0', '0', '0', '0', '*'}},
        BuildCase{"ReadAddress0", ReadRequest(0), {'@', 'R', 0x00, 0x00, '0', '0', '*'}},
        // the low byte 0x30 is the same code as the filler digit
        BuildCase{"ReadAddress816", ReadRequest(816), {'@', 'R', 0x30, 0x03, '0', '0', '*'}},
        // '*' as an address byte; still seven bytes
        BuildCase{"ReadAddress42", ReadRequest(42), {'@', 'R', 0x2A, 0x00, '0', '0', '*'}},
        BuildCase{"ReadAddress888", ReadRequest(888), {'@', 'R', 0x78, 0x03, '0', '0', '*'}},
        BuildCase{"WriteAddress1Data0", WriteRequest(1, 0x00), {0x40, 0x57, 0x01, 0x00, 0x00, 0x01, 0x2A}},
        BuildCase{"Write43At0116", WriteRequest(0x0116, 0x43), {0x40, 0x57, 0x16, 0x01, 0x43, 0x16, 0x2A}},
        BuildCase{"WriteStarData", WriteRequest(0x40, '*'), {'@', 'W', 0x40, 0x00, '*', 0x40, '*'}},
        BuildCase{"Signal", SignalCommand(15, 0xFF), {'@', 'N', 15, 0xFF, 0x01, 0x01, '*'}},
        BuildCase{"Relay", RelayCommand(0x05, 0x80), {'@', 'E', 0x05, 0x80, 0x01, 0x01, '*'}},
        BuildCase{"Point", PointCommand(0, 1), {'@', 'T', 0x00, 0x01, 0x01, 0x01, '*'}},
        BuildCase{
            "SimulationFrame", SimulationFrame({'*', '@', 0x00, 0xFF, 0x09}), {'@', '*', '@', 0x00, 0xFF, 0x09, '*'}},
        BuildCase{"SimulationEnd", SimulationEnd(), {'@', 'C', SimulationEndParameter, '0', '0', '0', '*'}}),
    [](const auto& info) { return info.param.name; });

// ---- Replies -----------------------------------------------------------------------------------
// Every buffer goes through every recogniser: a recogniser must accept its own reply by position
// and must not be fooled by another's.

using IdentifyFields = std::pair<std::uint8_t, std::optional<std::uint8_t>>;
using StatusFields = std::tuple<int, int, int>;
using SimulationFields = std::tuple<int, int, int>;

// Holds the expected result of each recogniser for one buffer. An empty optional or false means
// that recogniser must reject the buffer, and capacity and read are both checked against
// byteThenStar.
struct RecogniseCase {
    std::string name;
    Bytes rx;
    std::optional<IdentifyFields> identify;
    std::optional<std::uint8_t> byteThenStar;  // capacity and read replies look alike
    bool ack;
    std::optional<StatusFields> status;
    std::optional<SimulationFields> simulation;
    friend void PrintTo(const RecogniseCase& c, std::ostream* os) { *os << c.name; }
};

class ReplyRecognition : public ::testing::TestWithParam<RecogniseCase> {};

// Every recogniser sees the same buffer, so a case that sets one field also proves the other
// recognisers reject it. ASSERT ends the case before a missing result would be dereferenced.
TEST_P(ReplyRecognition, TakesOnlyWhatThePositionsSay)
{
    const auto& c = GetParam();

    const auto identify = RecogniseIdentify(c.rx);
    ASSERT_EQ(identify.has_value(), c.identify.has_value());
    if (identify) {
        EXPECT_EQ(identify->version, c.identify->first);
        EXPECT_EQ(identify->suffix, c.identify->second);
    }
    EXPECT_EQ(RecogniseCapacity(c.rx), c.byteThenStar);
    EXPECT_EQ(RecogniseRead(c.rx), c.byteThenStar);
    EXPECT_EQ(RecogniseWriteAck(c.rx), c.ack);

    const auto status = RecogniseStatus(c.rx);
    ASSERT_EQ(status.has_value(), c.status.has_value());
    if (status) {
        // ButtonInputs spans two bytes, low byte first: 0x01 then 0x80 reads as 0x8001.
        EXPECT_EQ(std::make_tuple(status->SensorInputs, status->ButtonInputs, status->DetectorInputs), *c.status);
    }

    const auto simulation = RecogniseSimulation(c.rx);
    ASSERT_EQ(simulation.has_value(), c.simulation.has_value());
    if (simulation) {
        EXPECT_EQ(std::make_tuple(simulation->ReqNavA, simulation->ReqNavB, simulation->SpeedA), *c.simulation);
    }
}

// An empty byte field, used in the capacity/read column where neither recogniser may accept the
// buffer.
const std::optional<std::uint8_t> None;

// The cases fix the framing rules. Identify needs an uppercase 'K' and a '*' at index 2 or 3, and
// the longer form wins when both fit. Capacity and read need a byte followed by '*' at index 1 and
// ignore what comes after, so 'Y' or 'N' acks also pass as reads. The write ack needs 'Y'. Status
// needs '*' at index 4 and allows trailing bytes. Simulation rejects six or eight bytes and a
// wrong last byte. In byte 1 the low and high nibbles give ReqNavA and ReqNavB, and byte 2's low
// two bits give the speed: 0x21 gives 1 and 2, and 0xFE gives 2.
INSTANTIATE_TEST_SUITE_P(
    Protocol, ReplyRecognition,
    ::testing::Values(
        RecogniseCase{"Empty", {}, {}, None, false, {}, {}},
        RecogniseCase{"IdentifyWithoutStarYet", {'K', 0x24}, {}, None, false, {}, {}},
        RecogniseCase{"IdentifyShort", {'K', 0x24, '*'}, IdentifyFields{0x24, None}, None, false, {}, {}},
        RecogniseCase{"IdentifyLong", {'K', 0x31, 'a', '*'}, IdentifyFields{0x31, 'a'}, None, false, {}, {}},
        RecogniseCase{"IdentifyBothFitLongWins", {'K', 0x24, '*', '*'}, IdentifyFields{0x24, '*'}, None, false, {}, {}},
        RecogniseCase{"IdentifyNeedsK", {'k', 0x24, '*'}, {}, None, false, {}, {}},
        RecogniseCase{"ReadReply", {0x7F, '*'}, {}, 0x7F, false, {}, {}},
        RecogniseCase{"ReadReplyCarryingStar", {0x2A, '*'}, {}, 0x2A, false, {}, {}},
        RecogniseCase{"ByteWithoutStar", {0x7F}, {}, None, false, {}, {}},
        RecogniseCase{"ReadReplyWithTrailingNoise", {0x10, '*', 0x99, 0x98}, {}, 0x10, false, {}, {}},
        RecogniseCase{"StarNotAtPositionOne", {'*', 0x10}, {}, None, false, {}, {}},
        RecogniseCase{"Ack", {'Y', '*'}, {}, 'Y', true, {}, {}},
        RecogniseCase{"NIsNoAck", {'N', '*'}, {}, 'N', false, {}, {}},
        RecogniseCase{"HalfAck", {'Y'}, {}, None, false, {}, {}},
        RecogniseCase{"Status", {0x05, 0x01, 0x80, 0xFF, '*'}, {}, None, false, StatusFields{0x05, 0x8001, 0xFF}, {}},
        RecogniseCase{"StatusWithTrailingBytes",
                      {0x05, 0x01, 0x80, 0xFF, '*', 0x00},
                      {},
                      None,
                      false,
                      StatusFields{0x05, 0x8001, 0xFF},
                      {}},
        RecogniseCase{"StatusFourBytes", {0x05, 0x01, 0x80, 0xFF}, {}, None, false, {}, {}},
        RecogniseCase{"StatusWrongEnd", {0x05, 0x01, 0x80, 0xFF, 0x2B}, {}, None, false, {}, {}},
        RecogniseCase{
            "Simulation", {0x00, 0x21, 0xFE, 0x00, 0x00, 0x00, '*'}, {}, None, false, {}, SimulationFields{1, 2, 2}},
        // a 7-byte buffer whose byte 1 is '*' is a capacity/read reply by position as well
        RecogniseCase{"SimulationWithStarInside",
                      {0x00, '*', 0x03, 0x00, 0x00, 0x00, '*'},
                      {},
                      0x00,
                      false,
                      {},
                      SimulationFields{0x0A, 0x02, 3}},
        RecogniseCase{"SimulationSixBytes", {0x00, 0x21, 0xFE, 0x00, 0x00, '*'}, {}, None, false, {}, {}},
        RecogniseCase{"SimulationEightBytes", {0x00, 0x21, 0xFE, 0x00, 0x00, 0x00, '*', '*'}, {}, None, false, {}, {}},
        RecogniseCase{"SimulationWrongEnd", {0x00, 0x21, 0xFE, 0x00, 0x00, 0x00, 0x00}, {}, None, false, {}, {}}),
    [](const auto& info) { return info.param.name; });

// ---- Replies as a module sends them --------------------------------------------------------------

struct ReplyBuildCase {
    std::string name;
    Bytes built;
    Bytes expected;
    friend void PrintTo(const ReplyBuildCase& c, std::ostream* os) { *os << c.name; }
};

class ModuleReplyBytes : public ::testing::TestWithParam<ReplyBuildCase> {};

TEST_P(ModuleReplyBytes, AreTheBytesOfTheReplyTable)
{
    EXPECT_EQ(GetParam().built, GetParam().expected);
}

// Status keeps only what each group's bytes can hold, with buttons low byte first, so 0x18001 goes
// out as 0x01, 0x80. Simulation packs ReqNavA into the low nibble of byte 1 and ReqNavB into its
// high nibble, and the speed's low two bits into byte 2. So {0x1F, 0x1E, 7} gives 0xEF and 0x03,
// framed by '@' before and three '0' digits after.
INSTANTIATE_TEST_SUITE_P(
    Protocol, ModuleReplyBytes,
    ::testing::Values(
        ReplyBuildCase{"IdentifyShort", IdentifyReplyBytes({0x24, std::nullopt}), {'K', 0x24, '*'}},
        ReplyBuildCase{"IdentifyLong", IdentifyReplyBytes({0x31, 'a'}), {'K', 0x31, 'a', '*'}},
        ReplyBuildCase{"Capacity", CapacityReplyBytes(70), {70, '*'}},
        ReplyBuildCase{"ReadCarryingStar", ReadReplyBytes('*'), {'*', '*'}},
        ReplyBuildCase{"Ack", WriteAckBytes(), {'Y', '*'}},
        ReplyBuildCase{"Status", StatusReplyBytes({0x05, 0x8001, 0xFF}), {0x05, 0x01, 0x80, 0xFF, '*'}},
        // each group is as wide as its byte or bytes
        ReplyBuildCase{
            "StatusBeyondItsBytes", StatusReplyBytes({0x105, 0x18001, 0x1FF}), {0x05, 0x01, 0x80, 0xFF, '*'}},
        ReplyBuildCase{"Simulation", SimulationReplyBytes({1, 2, 2}), {'@', 0x21, 0x02, '0', '0', '0', '*'}},
        ReplyBuildCase{
            "SimulationBeyondItsBits", SimulationReplyBytes({0x1F, 0x1E, 7}), {'@', 0xEF, 0x03, '0', '0', '0', '*'}}),
    [](const auto& info) { return info.param.name; });

// What a module builds, the tool takes apart to the same fields.
TEST(Protocol, ModuleRepliesAreRecognisedWithTheirFields)
{
    // Values equal to the frame marks, '*' as a suffix and 'K' as a version, check that fields are
    // read by position; each must come back unchanged.
    for (const IdentifyReply& sent :
         {IdentifyReply{0x24, std::nullopt}, IdentifyReply{0x24, '*'}, IdentifyReply{'K', 'K'}}) {
        const auto taken = RecogniseIdentify(IdentifyReplyBytes(sent));
        ASSERT_TRUE(taken.has_value());
        EXPECT_EQ(taken->version, sent.version);
        EXPECT_EQ(taken->suffix, sent.suffix);
    }
    // Data bytes that look like the end mark or the ack letter must still come back as plain data
    // from both the read and the capacity reply.
    for (const std::uint8_t data : {std::uint8_t{0x00}, std::uint8_t{'*'}, std::uint8_t{'Y'}, std::uint8_t{0xFF}}) {
        EXPECT_EQ(RecogniseRead(ReadReplyBytes(data)), data);
        EXPECT_EQ(RecogniseCapacity(CapacityReplyBytes(data)), data);
    }
    EXPECT_TRUE(RecogniseWriteAck(WriteAckBytes()));

    // Sensor 0x2A and a button high byte of 0x2A put '*' at indices 0 and 2, and the reply must
    // still be recognised by the '*' at index 4.
    const auto status = RecogniseStatus(StatusReplyBytes({0x2A, 0x2A40, 0x00}));
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(std::make_tuple(status->SensorInputs, status->ButtonInputs, status->DetectorInputs),
              std::make_tuple(0x2A, 0x2A40, 0x00));

    // The values fit their packed widths (15 and 10 in four bits, 3 in two bits), so all three
    // come back whole.
    const auto simulation = RecogniseSimulation(SimulationReplyBytes({15, 10, 3}));
    ASSERT_TRUE(simulation.has_value());
    EXPECT_EQ(std::make_tuple(simulation->ReqNavA, simulation->ReqNavB, simulation->SpeedA),
              std::make_tuple(15, 10, 3));
}

// ---- Version text ------------------------------------------------------------------------------

struct VersionCase {
    std::string name;
    IdentifyReply reply;
    std::string text;
    friend void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }
};

class VersionTexts : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionTexts, FollowTheRule)
{
    EXPECT_EQ(VersionText(GetParam().reply), GetParam().text);
}

// The text is "V major.minor", taking the high and low nibbles of the version byte, each written
// in decimal: 0x3F gives 3.15 and 0xFF gives 15.15. The suffix follows when it prints. A space and
// Latin-1 letters are kept, while C0 controls, DEL and C1 controls are left out.
INSTANTIATE_TEST_SUITE_P(Protocol, VersionTexts,
                         ::testing::Values(VersionCase{"Short", {0x24, std::nullopt}, "V 2.4"},
                                           VersionCase{"Suffix", {0x24, 'b'}, "V 2.4b"},
                                           VersionCase{"MinorAboveNine", {0x3F, std::nullopt}, "V 3.15"},
                                           VersionCase{"Long", {0x31, 'a'}, "V 3.1a"},
                                           VersionCase{"Zero", {0x00, std::nullopt}, "V 0.0"},
                                           VersionCase{"Highest", {0xFF, std::nullopt}, "V 15.15"},
                                           VersionCase{"SpaceSuffixKept", {0x24, ' '}, "V 2.4 "},
                                           VersionCase{"Latin1Suffix", {0x24, 0xE9}, "V 2.4\u00E9"},
                                           VersionCase{"Latin1LastSuffix", {0x24, 0xFF}, "V 2.4\u00FF"},
                                           VersionCase{"NewlineSuffixLeftOut", {0x24, '\n'}, "V 2.4"},
                                           VersionCase{"NulSuffixLeftOut", {0x24, 0x00}, "V 2.4"},
                                           VersionCase{"DeleteSuffixLeftOut", {0x24, 0x7F}, "V 2.4"},
                                           VersionCase{"C1ControlSuffixLeftOut", {0x24, 0x85}, "V 2.4"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace voskar
