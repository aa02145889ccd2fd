// The difference report: routes by their overview columns, peripheral settings in the dialog's
// words, then the bytes.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "config_diff.h"
#include "peripheral_block.h"
#include "vsk_var1.h"

using namespace voskar;

namespace {

// A route with most fields set, as the baseline each case below changes one thing in. It runs from
// push-button 2 to 7 on track 4, with three points set, signal 2 with code 1, and detector bit 0
// set.
TRouteDef BaseRoute()
{
    TRouteDef r;
    r.ButtonFrom = 2;
    r.ButtonTo = 7;
    r.TrainEnabled = true;
    r.Track = 4;
    r.EntryDirection = true;
    r.SwitchPos = {1, 2, 1, 0, 0, 0, 0, 0};
    r.Signal1 = 2;
    r.Signal1Code = 1;
    r.NextSignal = 16;
    r.DetectorMask = 0x0001;
    return r;
}

// One change to apply to BaseRoute and the exact report expected from it; an empty report means no
// difference.
struct RouteCase {
    const char* name;
    std::function<void(TRouteDef&)> change;
    std::string report;
};

}  // namespace

TEST(ConfigDiff, RouteChangesInTheOverviewsTerms)
{
    // A report lists only the columns that changed, in the form old → new, joined by comma and
    // space in column order.
    const RouteCase cases[] = {
        {"same route", [](TRouteDef&) {}, ""},
        {"point and signal",
         [](TRouteDef& r) {
             r.SwitchPos[2] = 2;
             r.Signal1Code = 3;
         },
         "Vy3 ROVNĚ → ODBOČ, Nav 1 N2:40km → N2:volno"},
        {"positions 0 and 3 look alike in the grid", [](TRouteDef& r) { r.SwitchPos[3] = 3; }, "Vy4 NIC → 3"},
        {"detectors by name", [](TRouteDef& r) { r.DetectorMask = 0x8004; }, "det. obs. D1 → D3 rD8"},
        {"no detectors", [](TRouteDef& r) { r.DetectorMask = 0; }, "det. obs. D1 → --"},
        {"push-buttons", [](TRouteDef& r) { r.ButtonTo = 0; }, "KAM TL 7 → TL??"},
        {"type and track", [](TRouteDef& r) { r.ShuntEnabled = true; }, "typ:kol C :4< → C P:4<"},
        {"a field no column shows", [](TRouteDef& r) { r.AutoCancelShunt = true; }, "AUT zrušit i posun ne → ano"},
        {"a code hidden while its signal is 0", [](TRouteDef& r) { r.Signal2Code = 2; },
         "kód návěsti N2 -- → přivolávací n."},
        {"a repeat hidden while its signal is 0", [](TRouteDef& r) { r.Signal2Repeat = true; },
         "N2 opak. znaku N1 ne → ano"},
        {"the route's sensor: a partner's falling edge", [](TRouteDef& r) { r.RouteCancelSensor = 29; },
         "AUT zrušit vlakovou cestu (snímač) SN1 → /Rem:SN6"},
        {"the signal's sensor: a partner's detector", [](TRouteDef& r) { r.SignalCancelSensor = 26; },
         "AUT zrušit návěsťní znak (snímač) SN1 → Rem:DET3"},
        {"the signal's sensor: own detector", [](TRouteDef& r) { r.SignalCancelSensor = 16; },
         "AUT zrušit návěsťní znak (snímač) SN1 → DET1"},
        {"the route's sensor: a partner's sensor", [](TRouteDef& r) { r.RouteCancelSensor = 8; },
         "AUT zrušit vlakovou cestu (snímač) SN1 → Rem:SN1"},
        {"the direction is told once, by its column", [](TRouteDef& r) { r.EntryDirection = false; },
         "typ:kol C :4< → C :4"},
        {"a shown sensor is told once",
         [](TRouteDef& r) {
             r.AutoCancelSignal = true;
             r.SignalCancelSensor = 9;
         },
         "snNAV -- → R:s2"},
    };
    for (const RouteCase& c : cases) {
        TRouteDef changed = BaseRoute();
        c.change(changed);
        // BaseRoute is built afresh on both sides, so no case can affect another.
        EXPECT_EQ(DescribeRouteChange(BaseRoute(), changed), c.report) << c.name;
    }
}

TEST(ConfigDiff, ImagesListPeripheralsByNameThenRoutesInOrder)
{
    ConfigData from;
    ConfigData to;
    from.ReplaceRoute(5, BaseRoute());
    TRouteDef changed = BaseRoute();
    changed.SwitchPos[2] = 2;
    to.ReplaceRoute(5, changed);
    to.ReplaceRoute(9, BaseRoute());
    ImageBytes fromImage = from.ModuleImage();
    ImageBytes toImage = to.ModuleImage();
    PeripheralSettings peripherals = DecodePeripheralBlock(fromImage);
    // The peripheral change goes through decode and encode rather than poking a byte, so the
    // expected line carries the dialog's words.
    peripherals.SwitchConfig[2] = WithSwitchPulse(peripherals.SwitchConfig[2], 9);
    EncodePeripheralBlock(peripherals, toImage);
    fromImage[1] = toImage[1];  // the signal fields the encoding writes as 1
    fromImage[2] = toImage[2];
    // Byte 40 is reported by its address with hex values, not by a setting name.
    toImage[40] = 0x12;

    // Peripheral and byte lines come first, then routes in ascending number.
    const std::vector<std::string> expected{
        "přestavník 3, puls: 1 → 9",
        "bajt 40: 00 → 12",
        "cesta 5: Vy3 ROVNĚ → ODBOČ",
        "cesta 9: OD TL?? → TL 2, KAM TL?? → TL 7, Vy1 NIC → ROVNĚ, Vy2 NIC → ODBOČ, Vy3 NIC → ROVNĚ, "
        "Nav 1 -- → N2:40km, NavLN STUJ → L:N2, det. obs. -- → D1, typ:kol :0 → C :4<",
    };
    EXPECT_EQ(DescribeDifferences(fromImage, toImage), expected);
    // Identical images give an empty list.
    EXPECT_TRUE(DescribeDifferences(toImage, toImage).empty());
}

TEST(ConfigDiff, PeripheralBitsNoSettingShowsAreToldByTheirByte)
{
    ImageBytes from{};
    ImageBytes to = from;
    from[3] = 0x94;  // an odd relay delay shows as the even one below it
    to[3] = 0x95;
    from[4] = 0x01;  // bits 4..7 of the options are the module's
    to[4] = 0xF1;
    to[7] = 0x70;  // the pulse of machine 2 goes from 0 (shown as 1) to 7: named
    // Bits no setting shows are reported per byte, with both values as two hex digits, e.g. 94 →
    // 95.
    const std::vector<std::string> expected{"přestavník 2, puls: 1 → 7", "bajt 3: 94 → 95", "bajt 4: 01 → F1"};
    EXPECT_EQ(DescribeDifferences(from, to), expected);
}

TEST(ConfigDiff, SlotBitsNoFieldReadsAreStillReported)
{
    ImageBytes from{};
    ImageBytes to = from;
    // Route 1 always stops (mode 0); the signal-ahead number in byte 6 is then unread.
    to[RouteSlotAddress(1) + 6] = 0x50;
    // The route is still listed rather than dropped, with a line saying only unused bits differ.
    const std::vector<std::string> expected{"cesta 1: liší se jen nepoužité bity"};
    EXPECT_EQ(DescribeDifferences(from, to), expected);
}

// Each peripheral setting as the dialog shows it, from the stored bytes of a block.
TEST(ConfigDiff, PeripheralChangesInTheDialogsWords)
{
    struct Case {
        int address;
        std::uint8_t from;
        std::uint8_t to;
        std::vector<std::string> lines;
    };
    // Each case changes one byte in otherwise zero images. One byte can yield several lines, one
    // per setting packed into it, as at addresses 2, 3, 4, 5 and 6.
    const Case cases[] = {
        {8, 0x03, 0x00, {"přestavník 3, typ: pulsní, 0.3sec → pulsní, 0.1sec"}},
        {3, 0x04, 0x0A, {"relé, zpoždění sepnutí: 2 → 5"}},
        {6, 0x71, 0x92, {"přestavník 1, typ: pulsní, variab. → motor (trvalý výst.)", "přestavník 1, puls: 7 → 9"}},
        {13, 0x00, 0x05, {"přestavník 8, typ: pulsní, 0.1sec → neznámý typ 5"}},
        {5, 0x02, 0x13, {"prodleva mezi přestavníky: 3 → 5", "relé 9, aktivace INDIKATORU: ne → ano"}},
        {3,
         0x00,
         0x90,
         {"relé 15, funkce: součástí definice cesty → zapnutí izol. úseku  (analog)",
          "relé 16, funkce: součástí definice cesty → přepínání BG"}},
        {2, 0x31, 0x0F, {"relé 15, č. návěsti: 1 → 15", "relé 15, č. senzoru: 4 → 1"}},
        {4,
         0x00,
         0x06,
         {"Invertovat vstupy detektorů DET1..8 (L=volno): ne → ano",
          "Místo detektorů kontrolovat volnost snímačů: ne → ano"}},
        {27, 0x00, 0x81, {"relé 11, podmínky obsazení: -- → rD1 rD8"}},
    };
    for (const Case& c : cases) {
        ImageBytes from{};
        ImageBytes to{};
        // Both images are zero apart from the one address, so only that byte's settings can
        // differ.
        from[static_cast<std::size_t>(c.address)] = c.from;
        to[static_cast<std::size_t>(c.address)] = c.to;
        EXPECT_EQ(DescribeDifferences(from, to), c.lines) << "byte " << c.address;
    }
}

// The one report that verify, store --verify and diff print, and the window shows.
TEST(ConfigDiff, ReportNamesFirstThenTheBytesAndTakesUnreachedAddressesAsEqual)
{
    ImageBytes base{};
    base[3] = 0x04;
    base[0x61] = 0x77;  // a byte the verify did not reach: the same on both sides
    // Only the listed addresses are described, and base supplies every other byte on both sides.
    // That is why 0x60 reads as route 5's first push-button although base holds no route.
    const std::vector<ByteDifference> differences{{3, 0x04, 0x0A}, {40, 0x00, 0x12}, {0x60, 0x00, 0x02}};
    // Named lines come before the address table, whose addresses are four hex digits; 40, for
    // example, prints as 0028.
    EXPECT_EQ(DifferenceReport(base, differences, "modul", "soubor"),
              "Rozdíly (modul → soubor):\n"
              "relé, zpoždění sepnutí: 2 → 5\n"
              "bajt 40: 00 → 12\n"
              "cesta 5: OD TL?? → TL 2\n"
              "Adresa modul soubor\n"
              "0003 04 0A\n"
              "0028 00 12\n"
              "0060 00 02\n");
    // Bytes beyond the configuration name no setting; the heading is left out.
    EXPECT_EQ(DifferenceReport(base, {{816, 0x01, 0x02}}, "a.txt", "b.txt"), "Adresa a.txt b.txt\n0330 01 02\n");
}

TEST(ConfigDiff, ConfigBytesDifferInAddressOrderUpToTheLastConfigAddress)
{
    ImageBytes from{};
    ImageBytes to{};
    to[0] = 1;
    to[ConfigLastAddress] = 2;
    to[ConfigLastAddress + 1] = 3;  // beyond the configuration: not compared
    from[47] = 4;
    // The list follows address order, not the order the bytes were set in, and ConfigLastAddress
    // itself is included.
    EXPECT_EQ(ConfigByteDifferences(from, to),
              (std::vector<ByteDifference>{{0, 0, 1}, {47, 4, 0}, {ConfigLastAddress, 0, 2}}));
}
