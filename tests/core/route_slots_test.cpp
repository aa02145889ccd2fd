/*
 * Tests the twelve-byte route slot codec and the configuration image that holds the route slots
 * after a peripheral block. PackRoute and UnpackRoute are checked in several ways: on a worked
 * example, on random in-range routes, on random slots, on the next-signal encoding and on
 * out-of-range fields. UnpackLegacyRoute is checked on the eleven-byte legacy slot. The ConfigData
 * tests check slot addresses, conversion of a legacy image, and that every changing call keeps
 * Routes() equal to what the image's slots unpack to, leaving bytes outside the slots alone.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>

#include "route_slots.h"
#include "vsk_var1.h"

namespace voskar {
namespace {

// Builds the route whose packing is WorkedExampleSlot. Fields left unset keep TRouteDef's
// defaults, which the round trip must keep too. NextSignal 16 falls in the second range, which
// packs as number 2 with the own flag set, in mode 1.
TRouteDef WorkedExampleRoute()
{
    TRouteDef r;
    r.ButtonFrom = 3;
    r.ButtonTo = 7;
    r.SwitchPos = {1, 2, 0, 0, 1, 0, 0, 0};
    r.Track = 2;
    r.EntryDirection = true;
    r.NextSignal = 16;
    r.Signal1Repeat = true;
    r.Signal1 = 4;
    r.Signal1Code = 3;
    r.RelayMask = 0x0105;
    r.DetectorMask = 0x0203;
    r.AutoCancelSignal = true;
    r.AutoCancelRoute = true;
    r.TrainEnabled = true;
    r.RouteCancelSensor = 18;
    r.SignalCancelSensor = 9;
    return r;
}

const RouteSlot WorkedExampleSlot{0x73, 0x09, 0x01, 0x5A, 0x01, 0x04, 0x23, 0x05, 0x03, 0x57, 0x92, 0x02};

// Both directions are compared with fixed bytes, so a layout change in either PackRoute or
// UnpackRoute alone fails here.
TEST(RouteSlot, WorkedExamplePacksToItsBytesAndBack)
{
    EXPECT_EQ(PackRoute(WorkedExampleRoute()), WorkedExampleSlot);
    EXPECT_EQ(UnpackRoute(WorkedExampleSlot), WorkedExampleRoute());
}

TEST(RouteSlot, AllZeroSlotIsEmptyRouteWithAlwaysStop)
{
    // A zero slot has mode 0 and number 0, which unpack to NextSignal 30, so the empty route's
    // next signal is 30 rather than 0.
    const TRouteDef r = UnpackRoute(RouteSlot{});
    EXPECT_EQ(r, EmptyRoute);
    EXPECT_EQ(r.NextSignal, 30);
    EXPECT_EQ(PackRoute(EmptyRoute), RouteSlot{});
}

// Draws each field only within the bits the slot carries: 4-bit buttons and signals, 3-bit track,
// 2-bit switch positions and codes, 16-bit masks, 5-bit sensors, and NextSignal 0..32. Packing
// then loses nothing and the round trip must be exact.
TRouteDef RandomInRangeRoute(std::mt19937& rng)
{
    const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    TRouteDef r;
    r.ButtonFrom = pick(0, 15);
    r.ButtonTo = pick(0, 15);
    r.DetectorMask = pick(0, 65535);
    r.RelayMask = pick(0, 65535);
    r.Track = pick(0, 7);
    for (auto& pos : r.SwitchPos) {
        pos = pick(0, 3);
    }
    r.Signal1 = pick(0, 15);
    r.Signal2 = pick(0, 15);
    r.NextSignal = pick(0, 32);
    r.Signal1Code = pick(0, 3);
    r.Signal2Code = pick(0, 3);
    r.ShuntEnabled = pick(0, 1) != 0;
    r.TrainEnabled = pick(0, 1) != 0;
    r.AutoCancelSignal = pick(0, 1) != 0;
    r.AutoCancelRoute = pick(0, 1) != 0;
    r.AutoCancelShunt = pick(0, 1) != 0;
    r.EntryDirection = pick(0, 1) != 0;
    r.Signal2Repeat = pick(0, 1) != 0;
    r.Signal1Repeat = pick(0, 1) != 0;
    r.SignalCancelSensor = pick(0, 31);
    r.RouteCancelSensor = pick(0, 31);
    return r;
}

TEST(RouteSlot, UnpackingAPackedInRangeRouteGivesItBack)
{
    // The fixed seed makes the reported iteration reproduce the same route on a rerun.
    std::mt19937 rng(20240611u);
    for (int i = 0; i < 20000; ++i) {
        const TRouteDef route = RandomInRangeRoute(rng);
        ASSERT_EQ(UnpackRoute(PackRoute(route)), route) << "iteration " << i;
    }
}

// Packing an unpacked slot gives the slot back, except where the next-signal fields carry nothing.
TEST(RouteSlot, RepackingAnUnpackedSlotGivesItBackExceptTheStatedCases)
{
    std::mt19937 rng(77u);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 20000; ++i) {
        RouteSlot slot;
        for (auto& b : slot) {
            b = static_cast<std::uint8_t>(byte(rng));
        }
        RouteSlot expected = slot;
        // Mode is the top two bits of byte 9 and the number is the top nibble of byte 6, the same
        // fields NextSignalCase records.
        const int mode = slot[9] >> 6;
        const int number = slot[6] >> 4;
        // Outside mode 1 the number and own flag are not read back, so repacking writes them as
        // zero.
        if (mode != 1) {
            expected[6] &= 0x0F;
            expected[3] &= static_cast<std::uint8_t>(~0x10);
        } else if (number == 0 && (slot[3] & 0x10) != 0) {
            // unpacks as 14 (partner's N15), which repacks as number 15 with the own flag clear
            expected[6] = static_cast<std::uint8_t>((slot[6] & 0x0F) | 0xF0);
            expected[3] &= static_cast<std::uint8_t>(~0x10);
        }
        ASSERT_EQ(PackRoute(UnpackRoute(slot)), expected) << "iteration " << i;
    }
}

// One row of the next-signal table. In range, 0..14 packs as number next+1 with the flag clear,
// and 15..29 as number next-14 with the flag set, both in mode 1. The values 30, 31 and 32 use
// modes 0, 2 and 3 with number 0.
struct NextSignalCase {
    std::int32_t next;
    int number;    // byte 6 bits 4..7
    bool ownFlag;  // byte 3 bit 4
    int mode;      // byte 9 bits 6..7
    // Usually equals next. Out-of-range values differ: -100 comes back as -1, and 1000 comes back
    // as 30.
    std::int32_t unpacked;
};

// Names the case in test listings.
void PrintTo(const NextSignalCase& c, std::ostream* os)
{
    *os << c.next;
}

class NextSignalPacking : public ::testing::TestWithParam<NextSignalCase> {};

TEST_P(NextSignalPacking, PacksIntoNumberFlagAndMode)
{
    const NextSignalCase c = GetParam();
    TRouteDef route;
    route.NextSignal = c.next;
    // Only NextSignal differs from the default route, so the checks read just the next-signal
    // bits.
    const RouteSlot slot = PackRoute(route);
    EXPECT_EQ(slot[6] >> 4, c.number);
    EXPECT_EQ((slot[3] & 0x10) != 0, c.ownFlag);
    EXPECT_EQ(slot[9] >> 6, c.mode);
    EXPECT_EQ(UnpackRoute(slot).NextSignal, c.unpacked);
}

INSTANTIATE_TEST_SUITE_P(
    Values, NextSignalPacking,
    ::testing::Values(NextSignalCase{0, 1, false, 1, 0}, NextSignalCase{14, 15, false, 1, 14},
                      NextSignalCase{15, 1, true, 1, 15}, NextSignalCase{16, 2, true, 1, 16},
                      NextSignalCase{29, 15, true, 1, 29}, NextSignalCase{30, 0, false, 0, 30},
                      NextSignalCase{31, 0, false, 2, 31}, NextSignalCase{32, 0, false, 3, 32},
                      // out of range: a negative value compares below 30 (signed), above 32 is "stop"
                      NextSignalCase{-1, 0, false, 1, -1}, NextSignalCase{-100, 0, false, 1, -1},
                      NextSignalCase{33, 0, false, 0, 30}, NextSignalCase{1000, 0, false, 0, 30}));

// Each value keeps only its carried low bits. For example, 0x13 gives 3, -1 in four bits gives 15,
// track 9 in three bits gives 1, switch position 6 in two bits gives 2, 0x12345 gives 0x2345, and
// sensors 33 and 48 in five bits give 1 and 16.
TEST(RouteSlot, OnlyTheCarriedBitsOfOutOfRangeFieldsSurvive)
{
    TRouteDef r;
    r.ButtonFrom = 0x13;
    r.ButtonTo = -1;
    r.Track = 9;
    r.SwitchPos = {4, 5, 6, 7, -1, 0, 0, 0};
    r.Signal1 = 17;
    r.Signal1Code = 6;
    r.RelayMask = 0x12345;
    r.DetectorMask = -1;
    r.RouteCancelSensor = 33;
    r.SignalCancelSensor = 48;
    const TRouteDef back = UnpackRoute(PackRoute(r));
    EXPECT_EQ(back.ButtonFrom, 3);
    EXPECT_EQ(back.ButtonTo, 15);
    EXPECT_EQ(back.Track, 1);
    EXPECT_EQ(back.SwitchPos, (std::array<std::int32_t, 8>{0, 1, 2, 3, 3, 0, 0, 0}));
    EXPECT_EQ(back.Signal1, 1);
    EXPECT_EQ(back.Signal1Code, 2);
    EXPECT_EQ(back.RelayMask, 0x2345);
    EXPECT_EQ(back.DetectorMask, 0xFFFF);
    EXPECT_EQ(back.RouteCancelSensor, 1);
    EXPECT_EQ(back.SignalCancelSensor, 16);
}

TEST(RouteSlot, LegacySlotTakesTheWholeDetectorMaskFromByte8)
{
    // Copies the worked slot's leading bytes so that every other field matches WorkedExampleRoute;
    // only byte 8 is changed.
    LegacyRouteSlot legacy{};
    for (std::size_t b = 0; b < legacy.size(); ++b) {
        legacy[b] = WorkedExampleSlot[b];
    }
    legacy[8] = 0xFF;
    TRouteDef expected = WorkedExampleRoute();
    // The legacy slot has no second detector byte, so the high byte comes out zero although the
    // worked route has one.
    expected.DetectorMask = 0x00FF;
    EXPECT_EQ(UnpackLegacyRoute(legacy), expected);
}

TEST(ConfigData, PackRoutesFillsEachRouteSlotAndNothingElse)
{
    ConfigData config;
    ImageBytes filled;
    // The 0xEE fill makes any write by SetRoutes outside a slot visible.
    filled.fill(0xEE);
    config.SetImage(filled);
    RouteTable routes{};
    routes[0] = WorkedExampleRoute();
    routes[63] = WorkedExampleRoute();
    config.SetRoutes(routes);

    // Slots start at 48, twelve bytes apart: 48 + 63 * 12 = 804. Route 64 therefore ends at 815,
    // and 816 lies past the configuration.
    EXPECT_EQ(RouteSlotAddress(1), 48);
    EXPECT_EQ(RouteSlotAddress(64), 804);
    for (int b = 0; b < RouteSlotSize; ++b) {
        EXPECT_EQ(config.ModuleImage()[48 + b], WorkedExampleSlot[b]);
        EXPECT_EQ(config.ModuleImage()[804 + b], WorkedExampleSlot[b]);
    }
    // Empty routes are written as well, replacing 0xEE with the empty route's all-zero packing.
    EXPECT_EQ(config.ModuleImage()[60], 0x00);   // route 2, empty
    EXPECT_EQ(config.ModuleImage()[47], 0xEE);   // peripheral block untouched
    EXPECT_EQ(config.ModuleImage()[816], 0xEE);  // beyond the configuration untouched

    ConfigData other;
    other.SetImage(config.ModuleImage());
    EXPECT_EQ(other.Routes(), config.Routes());
}

TEST(ConfigData, UnpackLegacyRoutesReads64ElevenByteSlots)
{
    ImageBytes image{};
    for (int i = 0; i < RouteCount; ++i) {
        const int start = RouteRegionStart + LegacyRouteSlotSize * i;
        // Puts 0x11 * k, with k from 1 to 15, in each legacy slot's first byte and the slot index
        // in byte 8. Both buttons then read back as k and the detector mask as the index.
        image[static_cast<std::size_t>(start)] = static_cast<std::uint8_t>(0x11 * (i % 15 + 1));
        image[static_cast<std::size_t>(start + 8)] = static_cast<std::uint8_t>(i);
    }
    image[752] = 0xFF;  // beyond the legacy region: must not be read
    ConfigData config;
    // The routes are read from eleven-byte slots, and ModuleImage() is then expected in the
    // twelve-byte layout at RouteSlotAddress.
    config.SetLegacyImage(image);
    for (int i = 0; i < RouteCount; ++i) {
        const TRouteDef& r = config.Routes()[static_cast<std::size_t>(i)];
        EXPECT_EQ(r.ButtonFrom, i % 15 + 1) << "route " << i + 1;
        EXPECT_EQ(r.ButtonTo, i % 15 + 1) << "route " << i + 1;
        EXPECT_EQ(r.DetectorMask, i) << "route " << i + 1;
    }
    // route 64 ends at 751 in the old layout
    EXPECT_EQ(RouteRegionStart + LegacyRouteSlotSize * 63, 741);
    // Route 2 (index 1) had k = 2 and index 1. Its slot's twelfth byte has no legacy counterpart
    // and comes out zero.
    EXPECT_EQ(config.ModuleImage()[RouteSlotAddress(2)], 0x22);
    EXPECT_EQ(config.ModuleImage()[RouteSlotAddress(2) + 8], 1);
    EXPECT_EQ(config.ModuleImage()[RouteSlotAddress(2) + 11], 0);
    EXPECT_EQ(config.ModuleImage()[RouteSlotAddress(64) + 8], 63);
}

}  // namespace
// Whatever operation changes the configuration, the routes are what the image's slots unpack to.
TEST(ConfigData, EveryOperationKeepsTheRoutesAndTheImageInStep)
{
    ImageBytes pattern{};
    for (std::size_t a = 0; a < pattern.size(); ++a) {
        // Address-dependent bytes give every slot varied contents, including bits in fields that
        // carry nothing.
        pattern[a] = static_cast<std::uint8_t>(a * 13 + 5);
    }
    struct Case {
        const char* name;
        std::function<void(ConfigData&)> change;
    };
    const Case cases[] = {
        {"image", [&](ConfigData& c) { c.SetImage(pattern); }},
        {"old image", [&](ConfigData& c) { c.SetLegacyImage(pattern); }},
        {"a byte of a slot", [](ConfigData& c) { c.SetImageByte(RouteSlotAddress(7) + 1, 0x5C); }},
        {"the last byte of the last slot", [](ConfigData& c) { c.SetImageByte(ConfigLastAddress, 0x0F); }},
        {"a peripheral byte", [](ConfigData& c) { c.SetImageByte(3, 0x66); }},
        {"peripheral bytes", [&](ConfigData& c) { c.SetPeripheralBytes(pattern); }},
        {"route replaced", [](ConfigData& c) { c.ReplaceRoute(9, WorkedExampleRoute()); }},
        {"route copied", [](ConfigData& c) { c.CopyRoute(2, 40); }},
        {"route cleared", [](ConfigData& c) { c.ClearRoute(3); }},
        {"all routes",
         [](ConfigData& c) {
             RouteTable routes{};
             routes[10] = WorkedExampleRoute();
             c.SetRoutes(routes);
         }},
    };
    // Each case gets a fresh ConfigData with route 2 replaced, so CopyRoute(2, 40) copies a
    // non-empty route.
    for (const Case& c : cases) {
        ConfigData config;
        config.SetImage(pattern);
        config.ReplaceRoute(2, WorkedExampleRoute());
        c.change(config);
        RouteTable unpacked{};
        // UnpackRoutes reads the slots apart from ConfigData's own table, so a call that updates
        // only one side shows here.
        UnpackRoutes(config.ModuleImage(), unpacked);
        EXPECT_EQ(config.Routes(), unpacked) << c.name;
    }
}

// The peripheral block changes alone: the routes and the bytes beyond address 47 stay.
TEST(ConfigData, PeripheralBytesChangeOnlyTheBlock)
{
    ConfigData config;
    // Route numbers are 1-based: route 1 is Routes()[0].
    config.ReplaceRoute(1, WorkedExampleRoute());
    const ImageBytes before = config.ModuleImage();
    ImageBytes source{};
    source.fill(0xA5);
    config.SetPeripheralBytes(source);
    for (std::size_t a = 0; a < before.size(); ++a) {
        // Only addresses below PeripheralBlockSize take the source byte; every other address must
        // equal the snapshot.
        EXPECT_EQ(config.ModuleImage()[a], a < PeripheralBlockSize ? 0xA5 : before[a]) << a;
    }
    EXPECT_EQ(config.Routes()[0], WorkedExampleRoute());
}

}  // namespace voskar
