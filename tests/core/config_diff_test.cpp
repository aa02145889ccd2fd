// The difference report: routes by their overview columns, peripherals by name.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config_diff.h"
#include "peripheral_block.h"
#include "vsk_var1.h"

using namespace voskar;

namespace {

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

struct RouteCase {
    const char* name;
    std::function<void(TRouteDef&)> change;
    std::string report;
};

}  // namespace

TEST(ConfigDiff, RouteChangesInTheOverviewsTerms)
{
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
        {"a field no column shows", [](TRouteDef& r) { r.AutoCancelShunt = true; }, "AutoCancelShunt 0 → 1"},
        {"a code hidden while its signal is 0", [](TRouteDef& r) { r.Signal2Code = 2; }, "Signal2Code 0 → 2"},
        {"a sensor hidden while its cancel is off", [](TRouteDef& r) { r.RouteCancelSensor = 5; },
         "RouteCancelSensor 0 → 5"},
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
    PeripheralSettings peripherals = DecodePeripheralBlock(from.ModuleImage);
    peripherals.SwitchConfig[2] = WithSwitchPulse(peripherals.SwitchConfig[2], 9);
    EncodePeripheralBlock(peripherals, to.ModuleImage);
    from.ModuleImage[1] = to.ModuleImage[1];  // the signal fields the encoding writes as 1
    from.ModuleImage[2] = to.ModuleImage[2];
    to.ModuleImage[40] = 0x12;

    const std::vector<std::string> expected{
        "SwitchPulse3: 1 → 9",
        "bajt 40: 00 → 12",
        "cesta 5: Vy3 ROVNĚ → ODBOČ",
        "cesta 9: OD TL?? → TL 2, KAM TL?? → TL 7, Vy1 NIC → ROVNĚ, Vy2 NIC → ODBOČ, Vy3 NIC → ROVNĚ, "
        "Nav 1 -- → N2:40km, NavLN STUJ → L:N2, det. obs. -- → D1, typ:kol :0 → C :4<",
    };
    EXPECT_EQ(DescribeDifferences(from.ModuleImage, to.ModuleImage), expected);
    EXPECT_TRUE(DescribeDifferences(to.ModuleImage, to.ModuleImage).empty());
}

TEST(ConfigDiff, PeripheralBitsNoSettingShowsAreToldByTheirByte)
{
    ConfigData from;
    ConfigData to = from;
    from.ModuleImage[3] = 0x94;  // an odd relay delay shows as the even one below it
    to.ModuleImage[3] = 0x95;
    from.ModuleImage[4] = 0x01;  // bits 4..7 of the options are the module's
    to.ModuleImage[4] = 0xF1;
    to.ModuleImage[7] = 0x70;  // the pulse of machine 2 goes from 0 (shown as 1) to 7: named
    const std::vector<std::string> expected{"SwitchPulse2: 1 → 7", "bajt 3: 94 → 95", "bajt 4: 01 → F1"};
    EXPECT_EQ(DescribeDifferences(from.ModuleImage, to.ModuleImage), expected);
}

TEST(ConfigDiff, SlotBitsNoFieldReadsAreStillReported)
{
    ConfigData from;
    ConfigData to = from;
    // Route 1 always stops (mode 0); the signal-ahead number in byte 6 is then unread.
    to.ModuleImage[RouteSlotAddress(1) + 6] = 0x50;
    const std::vector<std::string> expected{"cesta 1: liší se jen nepoužité bity"};
    EXPECT_EQ(DescribeDifferences(from.ModuleImage, to.ModuleImage), expected);
}
