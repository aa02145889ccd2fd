/*
 * Checks the helpers that turn the peripheral block's packed fields into editor values and back.
 * It then checks the whole block: what a zero block decodes to, which bits each setting occupies,
 * how values the editor cannot show are clamped when written, which bytes survive repeated edits,
 * and that any in-range settings make a full round trip. Each table pins every code, so a change
 * to any conversion shows up as one failed entry.
 */
#include <gtest/gtest.h>

#include <random>
#include <utility>

#include "peripheral_block.h"

namespace voskar {
namespace {

TEST(PeripheralConversions, SwitchDelayEncodingTable)
{
    // Tenths 0 to 25 map to codes 0 to 15. Both 24 and 25 give code 15, so those two cannot be
    // told apart once written.
    const int expected[26] = {0, 1, 2, 2, 3, 4, 4, 5, 5, 6, 7, 7, 8, 9, 9, 10, 10, 11, 12, 12, 13, 14, 14, 15, 15, 15};
    for (int t = 0; t <= 25; ++t) {
        EXPECT_EQ(EncodeSwitchDelay(t), expected[t]) << "tenths " << t;
    }
}

TEST(PeripheralConversions, SwitchDelayDecodingTable)
{
    // The codes rise unevenly, so encoding and then decoding can move a value: 5 tenths encode to
    // code 4, which decodes to 6.
    const int expected[16] = {0, 2, 3, 5, 6, 8, 10, 11, 13, 14, 16, 18, 19, 21, 22, 24};
    for (int n = 0; n <= 15; ++n) {
        EXPECT_EQ(DecodeSwitchDelay(n), expected[n]) << "code " << n;
    }
}

TEST(PeripheralConversions, RelayOnDelayBothWays)
{
    // odd stored values round half to even; above 10 the editor's end of range
    const int decoded[16] = {0, 0, 1, 2, 2, 2, 3, 4, 4, 4, 5, 5, 5, 5, 5, 5};
    for (int stored = 0; stored <= 15; ++stored) {
        EXPECT_EQ(DecodeRelayOnDelay(stored), decoded[stored]) << "stored " << stored;
    }
    // Encoding doubles the seconds, so every whole second from 0 to 5 decodes back to itself. Only
    // odd or large stored values lose anything.
    for (int s = 0; s <= 5; ++s) {
        EXPECT_EQ(EncodeRelayOnDelay(s), 2 * s);
        EXPECT_EQ(DecodeRelayOnDelay(EncodeRelayOnDelay(s)), s);
    }
}

TEST(PeripheralConversions, RoundHalfEven)
{
    // Ties go to the even neighbour on both sides of zero, so -0.5 gives 0 and -2.5 gives -2.
    // Values that are not ties, such as 2.6 and -2.6, go to the nearest integer.
    const std::pair<double, int> cases[] = {{0.5, 0},  {1.5, 2},   {2.5, 2},   {3.5, 4},   {2.4, 2}, {2.6, 3},
                                            {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {-2.6, -3}, {7.0, 7}, {0.0, 0}};
    for (const auto& [value, rounded] : cases) {
        EXPECT_EQ(RoundHalfEven(value), rounded) << value;
    }
}

TEST(PeripheralConversions, SwitchConfigFields)
{
    // The type sits in the low four bits and the pulse in the high four, so 0x7B is type 11 with
    // pulse 7.
    EXPECT_EQ(SwitchTypeOf(0x7B), 11);
    EXPECT_EQ(SwitchPulseOf(0x7B), 7);
    EXPECT_EQ(SwitchPulseOf(0x03), 1);  // a stored 0 shows as the control's minimum
    EXPECT_EQ(SwitchPulseOf(0xF0), 15);
    // machine 2: "pulsní, variab." with pulse 12
    EXPECT_EQ(WithSwitchPulse(WithSwitchType(0x00, PulseVariable), 12), 0xC1);
    // a type keeps the pulse bits, a pulse keeps the type bits
    EXPECT_EQ(WithSwitchType(0xC1, MotorContinuous), 0xC2);
    EXPECT_EQ(WithSwitchPulse(0xC2, 3), 0x32);
}

TEST(PeripheralBlock, ZeroBlockDecodesToTheEditorsDefaults)
{
    const ImageBytes image{};
    const PeripheralSettings s = DecodePeripheralBlock(image);
    EXPECT_EQ(s, PeripheralSettings{});
    for (const std::uint8_t machine : s.SwitchConfig) {
        // A zero machine byte reads as PulseShort, so that type's code is 0.
        EXPECT_EQ(SwitchTypeOf(machine), PulseShort);
        EXPECT_EQ(SwitchPulseOf(machine), 1);
    }
}

TEST(PeripheralBlock, ConfirmingAZeroBlockWritesSignalOneIntoBytes1And2)
{
    ImageBytes image{};
    // Decoding lifts the two zero signal fields to 1, so writing the result back changes the
    // signal bits of bytes 1 and 2. Every other byte stays zero.
    EncodePeripheralBlock(DecodePeripheralBlock(image), image);
    ImageBytes expected{};
    expected[1] = 0x01;
    expected[2] = 0x01;
    EXPECT_EQ(image, expected);
}

TEST(PeripheralBlock, DecodesEachField)
{
    ImageBytes image{};
    image[1] = 0x3C;  // R16: signal 12, sensor 4
    image[2] = 0xA0;  // R15: signal 0 -> 1, sensor 11 -> 8
    image[3] = 0x66;  // R16 role 1, R15 role 2, delay 6 -> 3 s
    image[4] = 0xFA;  // invert detectors, secured shunting; the high bits are not read
    image[5] = 0xF3;  // all four indicators, code 3 -> 5 tenths
    // Bytes 6 to 13 hold machines 1 to 8 as SwitchConfig[0] to SwitchConfig[7], kept whole.
    image[6] = 0xC1;
    image[13] = 0x02;
    image[16] = 0x81;
    image[31] = 0x7E;
    const PeripheralSettings s = DecodePeripheralBlock(image);
    EXPECT_EQ(s.Relay16Signal, 12);
    EXPECT_EQ(s.Relay16Sensor, 4);
    EXPECT_EQ(s.Relay15Signal, 1);
    EXPECT_EQ(s.Relay15Sensor, 8);
    EXPECT_EQ(s.Relay15Role, BgSwitch);
    EXPECT_EQ(s.Relay16Role, IsolatedSection);
    EXPECT_EQ(s.RelayOnDelay, 3);
    EXPECT_FALSE(s.DccCollisionGuard);
    EXPECT_TRUE(s.InvertDetectors);
    EXPECT_FALSE(s.SensorsForDetectors);
    EXPECT_TRUE(s.SecuredShunting);
    EXPECT_EQ(s.SwitchDelay, 5);
    EXPECT_EQ(s.IndicatorEnable, (std::array<bool, 4>{true, true, true, true}));
    EXPECT_EQ(s.SwitchConfig[0], 0xC1);
    EXPECT_EQ(s.SwitchConfig[7], 0x02);
    // Indicator masks start at byte 16, four per relay from R9, so relay r, group g is byte 16 +
    // 4*(r-9) + g. R9 group 0 is byte 16, and R12 group 3 is byte 31.
    EXPECT_EQ(IndicatorMask(s, 9, 0), 0x81);
    EXPECT_EQ(IndicatorMask(s, 12, 3), 0x7E);
    EXPECT_EQ(IndicatorMask(s, 13, 0), 0);  // no such relay
}

TEST(PeripheralBlock, EncodesEachField)
{
    PeripheralSettings s;
    s.SwitchDelay = 5;
    s.IndicatorEnable = {true, false, false, false};
    s.RelayOnDelay = 3;
    s.Relay15Role = BgSwitch;
    s.Relay16Role = IsolatedSection;
    s.Relay15Signal = 7;
    s.Relay15Sensor = 8;
    s.Relay16Signal = 15;
    s.Relay16Sensor = 1;
    s.DccCollisionGuard = true;
    s.SensorsForDetectors = true;
    s.SwitchConfig[1] = 0xC1;
    SetIndicatorMask(s, 10, 0, 0x02);  // S2
    SetIndicatorMask(s, 10, 3, 0x80);  // rD8
    ImageBytes image{};
    EncodePeripheralBlock(s, image);
    // A pause of 5 tenths encodes to code 4 in the low bits, and enabling only R9's indicator sets
    // bit 4, giving 0x14.
    EXPECT_EQ(image[5], 0x14);
    EXPECT_EQ(image[3], 0x66);
    // The sensor is stored one less in the high four bits and the signal in the low four. R15 with
    // signal 7 and sensor 8 gives 0x77, and R16 with signal 15 and sensor 1 gives 0x0F.
    EXPECT_EQ(image[2], 0x77);
    EXPECT_EQ(image[1], 0x0F);
    // From bit 0 upward, byte 4 holds collision guard, invert detectors, sensors for detectors and
    // secured shunting, as 0xFA and 0x05 show.
    EXPECT_EQ(image[4], 0x05);
    EXPECT_EQ(image[7], 0xC1);
    EXPECT_EQ((std::array<std::uint8_t, 4>{image[20], image[21], image[22], image[23]}),
              (std::array<std::uint8_t, 4>{0x02, 0x00, 0x00, 0x80}));
}

TEST(PeripheralBlock, EditorLimitsOnEncoding)
{
    PeripheralSettings s;
    ImageBytes image{};
    s.SwitchDelay = 25;
    EncodePeripheralBlock(s, image);
    // 25 tenths clamp to the highest code, which reads back as 24.
    EXPECT_EQ(image[5], 0x0F);
    EXPECT_EQ(DecodePeripheralBlock(image).SwitchDelay, 24);
    s.SwitchDelay = 0;
    EncodePeripheralBlock(s, image);
    EXPECT_EQ(image[5], 0x00);
}

TEST(PeripheralBlock, ConfirmingUnchangedKeepsRolesAndDelayAndClampsOddFields)
{
    ImageBytes image{};
    image[3] = 0x66;
    image[2] = 0xA5;  // sensor 11 shows as 8 and is written back as sensor 8 (stored 7)
    image[1] = 0x30;  // signal 0 shows as 1 and is written back as 1
    EncodePeripheralBlock(DecodePeripheralBlock(image), image);
    EXPECT_EQ(image[3], 0x66);
    EXPECT_EQ(image[2], 0x75);
    EXPECT_EQ(image[1], 0x31);
}

TEST(PeripheralBlock, UnknownBytesAndBitsSurviveAnyNumberOfEdits)
{
    std::mt19937 rng(1234u);
    std::uniform_int_distribution<int> byte(0, 255);
    ImageBytes image{};
    for (auto& b : image) {
        b = static_cast<std::uint8_t>(byte(rng));
    }
    // Byte 4's high bits are set so the checks below can see that encoding clears them rather than
    // keeping them.
    image[4] = 0xF9;
    const ImageBytes original = image;
    for (int edit = 0; edit < 5; ++edit) {
        PeripheralSettings s = DecodePeripheralBlock(image);
        s.SwitchDelay = edit;
        s.SecuredShunting = !s.SecuredShunting;
        EncodePeripheralBlock(s, image);
    }
    // Bytes 0, 14 and 15, and every byte from 32 on, lie outside the encoded fields and must still
    // match the random original after five edits.
    for (const std::size_t a : {std::size_t{0}, std::size_t{14}, std::size_t{15}}) {
        EXPECT_EQ(image[a], original[a]) << "byte " << a;
    }
    for (std::size_t a = 32; a < image.size(); ++a) {
        ASSERT_EQ(image[a], original[a]) << "byte " << a;
    }
    EXPECT_EQ(image[4] & 0xF0, 0);
    // Five toggles leave secured shunting opposite to its start, so of 0xF9 only the collision
    // guard bit remains in the low three bits.
    EXPECT_EQ(image[4] & 0x07, 0x01);
}

// Any settings within the editor's ranges come back from the block unchanged, except the pause,
// which comes back as the decoding of its code.
TEST(PeripheralBlock, InRangeSettingsSurviveEncodeAndDecode)
{
    std::mt19937 rng(99u);
    // Each draw builds its own distribution over the one seeded generator, so every run produces
    // the same 5000 cases.
    const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int i = 0; i < 5000; ++i) {
        PeripheralSettings s;
        s.SwitchDelay = pick(0, 25);
        s.RelayOnDelay = pick(0, 5);
        s.Relay15Role = pick(0, 2);
        s.Relay15Signal = pick(1, 15);
        s.Relay15Sensor = pick(1, 8);
        s.Relay16Role = pick(0, 2);
        s.Relay16Signal = pick(1, 15);
        s.Relay16Sensor = pick(1, 8);
        s.DccCollisionGuard = pick(0, 1) != 0;
        s.InvertDetectors = pick(0, 1) != 0;
        s.SensorsForDetectors = pick(0, 1) != 0;
        s.SecuredShunting = pick(0, 1) != 0;
        for (auto& enable : s.IndicatorEnable) {
            enable = pick(0, 1) != 0;
        }
        // Machine bytes and indicator masks are stored as whole bytes, so any value must come back
        // unchanged.
        for (auto& b : s.SwitchConfig) {
            b = static_cast<std::uint8_t>(pick(0, 255));
        }
        for (auto& b : s.IndicatorCondition) {
            b = static_cast<std::uint8_t>(pick(0, 255));
        }
        ImageBytes image{};
        EncodePeripheralBlock(s, image);
        PeripheralSettings expected = s;
        // The pause is the only lossy field: 5 tenths come back as 6.
        expected.SwitchDelay = DecodeSwitchDelay(EncodeSwitchDelay(s.SwitchDelay));
        ASSERT_EQ(DecodePeripheralBlock(image), expected) << "case " << i;
    }
}

}  // namespace
}  // namespace voskar
