#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "overview.h"

namespace voskar {
namespace {

TEST(Overview, HeaderTexts)
{
    // The header has 19 cells, and CellCases index them in this order: 0 is the row number, 1 and
    // 2 are the buttons, 3 to 10 are switches one to eight, and 11 and 12 are signals 2 and 1.
    // Then 13 is the next signal, 14 the relays, 15 the detectors, 16 and 17 the cancelling
    // sensors, and 18 the type.
    const OverviewRow expected{"poř.",        "OD",        "KAM",   "Vy1",     "Vy2",    "Vy3",   "Vy4",
                               "Vy5",         "Vy6",       "Vy7",   "Vy8",     "Nav 2",  "Nav 1", "NavLN",
                               "relé[1..16]", "det. obs.", "snNAV", "snCESTA", "typ:kol"};
    EXPECT_EQ(OverviewHeaderTexts(), expected);
}

TEST(Overview, EmptyRouteRow)
{
    // The detector cell is four characters wide, "--  " here and "ANO " when set. The relay cell
    // is two groups of eight marks with a space between them.
    const OverviewRow expected{
        "7",    "TL??", "TL??", "-", "-", "-", "-", "-", "-", "-", "-", "--", "--", "STUJ", "******** ********",
        "--  ", "--",   "--",   ":0"};
    EXPECT_EQ(OverviewRowTexts(7, EmptyRoute), expected);
}

// The name titles the generated test, set changes a fresh route, column picks the cell, and text
// is what that cell must read.
struct CellCase {
    const char* name;
    std::function<void(TRouteDef&)> set;
    int column;
    std::string text;
};

// Names the case in test listings.
void PrintTo(const CellCase& c, std::ostream* os)
{
    *os << c.name;
}

class OverviewCell : public ::testing::TestWithParam<CellCase> {};

// The cases show the next-signal cell reading R:N1 to R:N15 for 0 to 14 and L:N1 to L:N15 for 15
// to 29. After that it reads STUJ, 40km and VOLNO for 30, 31 and 32 or more. Signal-cancel sensors
// read L:s, R:s, L:d and R:d in runs of eight over 0 to 31. Route-cancel sensors 16 to 31 repeat 0
// to 15 with a leading "/".
TEST_P(OverviewCell, ShowsTheCodedText)
{
    TRouteDef route;
    GetParam().set(route);
    // Relay bits read left to right from bit 0, so 0x0105 marks relays 1, 3 and 9. A signal of 0
    // or below shows "--" whatever its code. An unknown code drops the N prefix but keeps "/O".
    EXPECT_EQ(OverviewRowTexts(1, route)[static_cast<std::size_t>(GetParam().column)], GetParam().text);
}

// clang-format off
const CellCase CellCases[] = {
    {"ButtonFrom1", [](TRouteDef& r) { r.ButtonFrom = 1; }, 1, "TL 1"},
    {"ButtonFrom15", [](TRouteDef& r) { r.ButtonFrom = 15; }, 1, "TL 15"},
    {"ButtonFrom16", [](TRouteDef& r) { r.ButtonFrom = 16; }, 1, "TL??"},
    {"ButtonFromNegative", [](TRouteDef& r) { r.ButtonFrom = -1; }, 1, "TL??"},
    {"ButtonTo9", [](TRouteDef& r) { r.ButtonTo = 9; }, 2, "TL 9"},
    {"Switch1Straight", [](TRouteDef& r) { r.SwitchPos[0] = 1; }, 3, "R"},
    {"Switch8Diverging", [](TRouteDef& r) { r.SwitchPos[7] = 2; }, 10, "O"},
    {"SwitchPosition3", [](TRouteDef& r) { r.SwitchPos[2] = 3; }, 5, "-"},
    {"Signal2Column11", [](TRouteDef& r) { r.Signal2 = 12; r.Signal1 = 3; }, 11, "N12:STUJ"},
    {"Signal1Column12", [](TRouteDef& r) { r.Signal1 = 4; r.Signal1Code = 3; r.Signal1Repeat = true; }, 12, "N4:volno/O"},
    {"Signal40", [](TRouteDef& r) { r.Signal1 = 1; r.Signal1Code = 1; }, 12, "N1:40km"},
    {"SignalCallingOn", [](TRouteDef& r) { r.Signal2 = 15; r.Signal2Code = 2; }, 11, "N15:přivol"},
    {"SignalZeroIgnoresCodeAndRepeat", [](TRouteDef& r) { r.Signal1Code = 3; r.Signal1Repeat = true; }, 12, "--"},
    {"SignalNegative", [](TRouteDef& r) { r.Signal1 = -2; }, 12, "--"},
    {"SignalUnknownCode", [](TRouteDef& r) { r.Signal1 = 5; r.Signal1Code = 4; }, 12, "??"},
    {"SignalUnknownCodeRepeat", [](TRouteDef& r) { r.Signal2 = 5; r.Signal2Code = -1; r.Signal2Repeat = true; }, 11, "??" "/O"},
    {"NextPartnerN1", [](TRouteDef& r) { r.NextSignal = 0; }, 13, "R:N1"},
    {"NextPartnerN15", [](TRouteDef& r) { r.NextSignal = 14; }, 13, "R:N15"},
    {"NextOwnN1", [](TRouteDef& r) { r.NextSignal = 15; }, 13, "L:N1"},
    {"NextOwnN15", [](TRouteDef& r) { r.NextSignal = 29; }, 13, "L:N15"},
    {"NextAlwaysStop", [](TRouteDef& r) { r.NextSignal = 30; }, 13, "STUJ"},
    {"NextAlways40", [](TRouteDef& r) { r.NextSignal = 31; }, 13, "40km"},
    {"NextAlwaysClear", [](TRouteDef& r) { r.NextSignal = 32; }, 13, "VOLNO"},
    {"NextAbove32", [](TRouteDef& r) { r.NextSignal = 200; }, 13, "VOLNO"},
    {"NextNegative", [](TRouteDef& r) { r.NextSignal = -1; }, 13, "??"},
    {"Relays", [](TRouteDef& r) { r.RelayMask = 0x0105; }, 14, "1*1***** 1*******"},
    {"RelaysR16", [](TRouteDef& r) { r.RelayMask = 0x8080; }, 14, "*******1 *******1"},
    {"DetectorsOwn", [](TRouteDef& r) { r.DetectorMask = 1; }, 15, "ANO "},
    {"DetectorsPartnerOnly", [](TRouteDef& r) { r.DetectorMask = 0x8000; }, 15, "ANO "},
    {"SignalCancelOff", [](TRouteDef& r) { r.SignalCancelSensor = 24; }, 16, "--"},
    {"SignalCancelS1", [](TRouteDef& r) { r.AutoCancelSignal = true; }, 16, "L:s1"},
    {"SignalCancelRemoteS2", [](TRouteDef& r) { r.AutoCancelSignal = true; r.SignalCancelSensor = 9; }, 16, "R:s2"},
    {"SignalCancelD2", [](TRouteDef& r) { r.AutoCancelSignal = true; r.SignalCancelSensor = 17; }, 16, "L:d2"},
    {"SignalCancelRemoteD1", [](TRouteDef& r) { r.AutoCancelSignal = true; r.SignalCancelSensor = 24; }, 16, "R:d1"},
    {"SignalCancelRemoteD8", [](TRouteDef& r) { r.AutoCancelSignal = true; r.SignalCancelSensor = 31; }, 16, "R:d8"},
    {"SignalCancelOutOfRange", [](TRouteDef& r) { r.AutoCancelSignal = true; r.SignalCancelSensor = -1; }, 16, "??"},
    {"SignalCancelAbove31", [](TRouteDef& r) { r.AutoCancelSignal = true; r.SignalCancelSensor = 32; }, 16, "??"},
    {"RouteCancelOff", [](TRouteDef& r) { r.RouteCancelSensor = 5; }, 17, "--"},
    {"RouteCancelS1", [](TRouteDef& r) { r.AutoCancelRoute = true; }, 17, "L:s1"},
    {"RouteCancelRemoteS5", [](TRouteDef& r) { r.AutoCancelRoute = true; r.RouteCancelSensor = 12; }, 17, "R:s5"},
    {"RouteCancelFallingS1", [](TRouteDef& r) { r.AutoCancelRoute = true; r.RouteCancelSensor = 16; }, 17, "/L:s1"},
    {"RouteCancelFallingRemoteS8", [](TRouteDef& r) { r.AutoCancelRoute = true; r.RouteCancelSensor = 31; }, 17, "/R:s8"},
    {"RouteCancelOutOfRange", [](TRouteDef& r) { r.AutoCancelRoute = true; r.RouteCancelSensor = -3; }, 17, "??"},
    {"TypeTrainShuntEntry", [](TRouteDef& r) { r.TrainEnabled = true; r.ShuntEnabled = true; r.Track = 3; r.EntryDirection = true; }, 18, "C P:3<"},
    {"TypeTrainNoTrack", [](TRouteDef& r) { r.TrainEnabled = true; }, 18, "C :0"},
    {"TypeShuntDeparture", [](TRouteDef& r) { r.ShuntEnabled = true; r.Track = 7; }, 18, "P:7"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cells, OverviewCell, ::testing::ValuesIn(CellCases),
                         [](const ::testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

TEST(Overview, RowNumberIsTheFirstCell)
{
    // The first cell is the plain decimal row number, with no padding.
    EXPECT_EQ(OverviewRowTexts(64, EmptyRoute)[0], "64");
}

}  // namespace
}  // namespace voskar
