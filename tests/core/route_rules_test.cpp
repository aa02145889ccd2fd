// The route dialog's rules without Qt: the refusals of OK in their order, and what loading a route
// into the controls and writing it back again makes of it.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "peripheral_block.h"
#include "route_rules.h"
#include "sample_routes.h"

using voskar::test::FullRoute;

namespace voskar {
namespace {

// --- Refusals -----------------------------------------------------------------------------------

struct ExpectedRefusal {
    std::string Text;
    RefusalButtons Buttons;
    RouteTab Tab;
};

// The expected texts must match the refusal text byte for byte, doubled spaces included. Only the
// first two checks offer OK and Cancel, and only the last two send the dialog to another tab.
const ExpectedRefusal Check1{"Cesta  není aktivní, neplatný kód tlačítka ODKUD, KAM !!", RefusalButtons::OkCancel,
                             RouteTab::Unchanged};
const ExpectedRefusal Check2{"Chybná kombinace tlačítek ODKUD-KAM !!", RefusalButtons::OkCancel, RouteTab::Unchanged};
const ExpectedRefusal Check3{"Duplexní volba  navěstidel N1, N2  !!", RefusalButtons::Cancel, RouteTab::Unchanged};
const ExpectedRefusal Check4{"Duplexní volba navěstidel N1 + nasledné !!", RefusalButtons::Cancel, RouteTab::Unchanged};
const ExpectedRefusal Check5{"Není nastaven typ cesty POSUN ani DOPRAVNÍ, definice neplatná  !!",
                             RefusalButtons::Cancel, RouteTab::Sequence};
const ExpectedRefusal Check6{"Navěst N1 neni definována, nelze definovat pouze N2 !!", RefusalButtons::Cancel,
                             RouteTab::Signals};

// A definition that passes every check.
RouteForm ValidForm()
{
    // Each field here clears one check: the two buttons are nonzero and differ, the train type is
    // set, and Signal2 stays empty. The cases below treat item 17 as signal 3's own next, so item
    // 30 is not signal 3's own next either.
    RouteForm form;
    form.ButtonFrom = 1;
    form.ButtonTo = 2;
    form.TrainEnabled = true;
    form.Signal1 = 3;
    form.NextSignalItem = 30;
    return form;
}

// Change edits a copy of ValidForm, and an empty Expected means FirstRefusal must return no
// refusal at all.
struct RefusalCase {
    const char* Name;
    std::function<void(RouteForm&)> Change;
    std::optional<ExpectedRefusal> Expected;
};

// Lets gtest print the case by its name instead of dumping the struct's bytes.
void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.Name;
}

class Refusals : public testing::TestWithParam<RefusalCase> {};

// Several cases break more than one check at once, so they pin down the order in which
// FirstRefusal tries the checks, not just which checks exist.
TEST_P(Refusals, FirstFailingCheckWins)
{
    RouteForm form = ValidForm();
    GetParam().Change(form);

    const std::optional<RouteRefusal> refusal = FirstRefusal(form);

    // The assert stops the test before Expected is dereferenced when only one side holds a value.
    ASSERT_EQ(refusal.has_value(), GetParam().Expected.has_value());
    if (refusal) {
        // Converting to std::string compares the text's contents whatever type Text has.
        EXPECT_EQ(std::string(refusal->Text), GetParam().Expected->Text);
        EXPECT_EQ(refusal->Buttons, GetParam().Expected->Buttons);
        EXPECT_EQ(refusal->Tab, GetParam().Expected->Tab);
    }
}

INSTANTIATE_TEST_SUITE_P(
    RouteRules, Refusals,
    testing::Values(
        RefusalCase{"Valid", [](RouteForm&) {}, std::nullopt},
        RefusalCase{"OnlyShuntIsAType", [](RouteForm& f) { f.TrainEnabled = false, f.ShuntEnabled = true; },
                    std::nullopt},
        RefusalCase{"FromZero", [](RouteForm& f) { f.ButtonFrom = 0; }, Check1},
        RefusalCase{"ToZero", [](RouteForm& f) { f.ButtonTo = 0; }, Check1},
        RefusalCase{"EmptySlotWithEveryOtherFault",
                    [](RouteForm& f) {
                        // A blank form with only Signal2 set has zero buttons, no route type and
                        // Signal2 without Signal1. That breaks Checks 1, 5 and 6 at once, yet
                        // Check1 must be the one reported.
                        f = RouteForm{};
                        f.Signal2 = 4;
                    },
                    Check1},
        RefusalCase{"SameButtonsFiveFailCheck2", [](RouteForm& f) { f.ButtonFrom = f.ButtonTo = 5; }, Check2},
        RefusalCase{"SameSignals", [](RouteForm& f) { f.Signal1 = f.Signal2 = 4; }, Check3},
        RefusalCase{"NoSignalsPassCheck3",
                    [](RouteForm& f) {
                        // Two zero signals are equal but mean no signal, so Check3 must not fire.
                        // The own-next item of signal 0 must not trip Check4 either.
                        f.Signal1 = f.Signal2 = 0;
                        f.NextSignalItem = OwnSignalItemOffset;
                    },
                    std::nullopt},
        RefusalCase{"SameSignalsBeforeSignalIsNext",
                    [](RouteForm& f) {
                        // Equal signals that are also their own next break Checks 3 and 4, and
                        // Check3 has to win.
                        f.Signal1 = f.Signal2 = 3;
                        f.NextSignalItem = 17;
                    },
                    Check3},
        RefusalCase{"SignalIsOwnNext", [](RouteForm& f) { f.NextSignalItem = 17; }, Check4},
        RefusalCase{"SignalFifteenIsOwnNext",
                    [](RouteForm& f) {
                        // Same rule as item 17 for signal 3, one step higher: signal 15 with item
                        // 29 is its own next.
                        f.Signal1 = 15;
                        f.NextSignalItem = 29;
                    },
                    Check4},
        RefusalCase{"PartnerSignalOfTheSameNumberPasses", [](RouteForm& f) { f.NextSignalItem = 2; }, std::nullopt},
        RefusalCase{"NoRouteTypeBeforeOnlySignal2",
                    [](RouteForm& f) {
                        // With no route type and only Signal2, Check5 (Sequence tab) is reported
                        // before Check6 (Signals tab).
                        f.TrainEnabled = false;
                        f.Signal1 = 0;
                        f.Signal2 = 4;
                    },
                    Check5},
        RefusalCase{"OnlySignal2",
                    [](RouteForm& f) {
                        f.Signal1 = 0;
                        f.Signal2 = 4;
                    },
                    Check6}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.Name); });

// --- Loading and writing back --------------------------------------------------------------------

TEST(RouteRules, RouteInTheControlsRangesComesBackUnchanged)
{
    for (const TRouteDef& route : {FullRoute(), EmptyRoute}) {
        // With RouteRelay as the role of both relays, bits 14 and 15 survive, so a route whose
        // values all fit the controls' ranges makes the whole round trip unchanged.
        EXPECT_EQ(RouteFromForm(LoadRouteForm(route, RouteRelay, RouteRelay)), route);
    }
}

TEST(RouteRules, LoadingShowsEachFieldInItsControl)
{
    const RouteForm form = LoadRouteForm(FullRoute(), RouteRelay, RouteRelay);
    EXPECT_EQ(form.SwitchItems, (std::array<int, 8>{0, 1, 2, 1, 2, 0, 2, 1}));
    EXPECT_EQ(form.NextSignalItem, 14);
    EXPECT_EQ(form.Signal1CodeItem, 2);
    EXPECT_EQ(form.Signal2CodeItem, 1);
    EXPECT_TRUE(form.Detectors[1] && form.Detectors[15] && !form.Detectors[0]);
    // The relay checks look at entries 0, 14 and 15, the last two matching mask bits 0x4000 and
    // 0x8000 that the WriteBack cases clear.
    EXPECT_TRUE(form.Relays[0] && form.Relays[14] && form.Relays[15] && !form.Relays[1]);
}

// Stored alters FullRoute before loading, and the two roles are passed to LoadRouteForm. Written
// lists only the fields that come back different.
struct WriteBackCase {
    const char* Name;
    std::function<void(TRouteDef&)> Stored;  // what the route holds before the dialog
    int Relay15Role;
    int Relay16Role;
    std::function<void(TRouteDef&)> Written;  // how OK without any change writes it back
};

void PrintTo(const WriteBackCase& c, std::ostream* os)
{
    *os << c.Name;
}

class WriteBack : public testing::TestWithParam<WriteBackCase> {};

TEST_P(WriteBack, OkWithoutChangesWritesWhatTheControlsShow)
{
    TRouteDef stored = FullRoute();
    GetParam().Stored(stored);
    // Expected starts as a copy of the stored route, so any field Written leaves alone must
    // survive the round trip.
    TRouteDef expected = stored;
    GetParam().Written(expected);

    EXPECT_EQ(RouteFromForm(LoadRouteForm(stored, GetParam().Relay15Role, GetParam().Relay16Role)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    RouteRules, WriteBack,
    testing::Values(
        WriteBackCase{"Relay15OtherRoleClearsBit14", [](TRouteDef&) {}, IsolatedSection, RouteRelay,
                      [](TRouteDef& r) { r.RelayMask &= ~0x4000; }},
        WriteBackCase{"Relay16OtherRoleClearsBit15", [](TRouteDef&) {}, RouteRelay, BgSwitch,
                      [](TRouteDef& r) { r.RelayMask &= ~0x8000; }},
        WriteBackCase{"UnknownRolesClearBoth", [](TRouteDef&) {}, 3, 3, [](TRouteDef& r) { r.RelayMask &= 0x3FFF; }},
        WriteBackCase{"TrackZeroDropsTheEntryDirection", [](TRouteDef& r) { r.Track = 0; }, RouteRelay, RouteRelay,
                      [](TRouteDef& r) { r.EntryDirection = false; }},
        WriteBackCase{"TrackBeyondSevenKeepsItsLowBits", [](TRouteDef& r) { r.Track = 9; }, RouteRelay, RouteRelay,
                      [](TRouteDef& r) { r.Track = 1; }},
        WriteBackCase{"SwitchPositionThreeShowsAsDivergingAndWritesTwo",
                      [](TRouteDef& r) { r.SwitchPos = {3, 3, 0, 0, 0, 0, 0, 3}; }, RouteRelay, RouteRelay,
                      [](TRouteDef& r) { r.SwitchPos = {2, 2, 0, 0, 0, 0, 0, 2}; }},
        WriteBackCase{"NextSignalMinusOneStaysUnselected", [](TRouteDef& r) { r.NextSignal = -1; }, RouteRelay,
                      RouteRelay,
                      [](TRouteDef& r) {
                          // An unselected next signal stays -1, and Signal1's repeat is dropped
                          // because RepeatAllowed rejects NoItem.
                          r.NextSignal = -1;
                          r.Signal1Repeat = false;  // no signal ahead to repeat
                      }},
        WriteBackCase{"NextSignalBeyondTheListIsUnselected", [](TRouteDef& r) { r.NextSignal = 33; }, RouteRelay,
                      RouteRelay,
                      [](TRouteDef& r) {
                          // 33 lies past the list, so it loads as no selection and writes back -1,
                          // taking the repeat flag with it.
                          r.NextSignal = -1;
                          r.Signal1Repeat = false;
                      }},
        WriteBackCase{"SensorsBeyondTheListAreUnselected",
                      [](TRouteDef& r) {
                          // Both 32 and -3 fall outside the sensor list and come back as -1.
                          r.SignalCancelSensor = 32;
                          r.RouteCancelSensor = -3;
                      },
                      RouteRelay, RouteRelay, [](TRouteDef& r) { r.SignalCancelSensor = r.RouteCancelSensor = -1; }},
        WriteBackCase{"NoSignal1DropsItsCodeAndRepeat", [](TRouteDef& r) { r.Signal1 = 0; }, RouteRelay, RouteRelay,
                      [](TRouteDef& r) {
                          // Without Signal1 its code and repeat are cleared, as RepeatAllowed(0,
                          // …) is false.
                          r.Signal1Code = 0;
                          r.Signal1Repeat = false;
                      }},
        WriteBackCase{"NoSignal2DropsItsCodeButNotItsRepeat", [](TRouteDef& r) { r.Signal2 = 0; }, RouteRelay,
                      RouteRelay, [](TRouteDef& r) { r.Signal2Code = 0; }},
        WriteBackCase{"RepeatBehindAFixedAspectIsDropped", [](TRouteDef& r) { r.NextSignal = NextSignalAlwaysClear; },
                      RouteRelay, RouteRelay, [](TRouteDef& r) { r.Signal1Repeat = false; }},
        WriteBackCase{"RepeatBehindOwnN15Stays", [](TRouteDef& r) { r.NextSignal = 29; }, RouteRelay, RouteRelay,
                      [](TRouteDef&) {}},
        WriteBackCase{"UnusualNumbersComeToTheSpinRanges",
                      [](TRouteDef& r) {
                          // Out-of-range values are clamped to the spin boxes: ButtonFrom 15
                          // becomes 14, ButtonTo -2 becomes 0, and Signal2 16 becomes 15.
                          r.ButtonFrom = 15;
                          r.ButtonTo = -2;
                          r.Signal2 = 16;
                      },
                      RouteRelay, RouteRelay,
                      [](TRouteDef& r) {
                          r.ButtonFrom = 14;
                          r.ButtonTo = 0;
                          r.Signal2 = 15;
                      }},
        WriteBackCase{"AspectCodeOutsideTheListIsNone", [](TRouteDef& r) { r.Signal1Code = 4; }, RouteRelay, RouteRelay,
                      [](TRouteDef& r) { r.Signal1Code = 0; }},
        WriteBackCase{"DependentValuesOfClearedFlagsStay",
                      [](TRouteDef& r) {
                          // Clearing these flags does not reset the values that depend on them;
                          // they are written back as stored.
                          r.AutoCancelSignal = false;
                          r.AutoCancelRoute = false;
                      },
                      RouteRelay, RouteRelay, [](TRouteDef&) {}}),
    [](const testing::TestParamInfo<WriteBackCase>& info) { return std::string(info.param.Name); });

TEST(RouteRules, NoItemWritesMinusOneAndNoAspect)
{
    RouteForm form = LoadRouteForm(FullRoute(), RouteRelay, RouteRelay);
    // NoItem in each control tests how RouteFromForm handles a control with nothing selected.
    form.SwitchItems[4] = NoItem;
    form.Signal1CodeItem = NoItem;
    form.NextSignalItem = NoItem;
    const TRouteDef route = RouteFromForm(form);
    // An unselected switch writes -1 and an unselected next signal writes -1, but an unselected
    // aspect code writes 0, not -1.
    EXPECT_EQ(route.SwitchPos[4], -1);
    EXPECT_EQ(route.Signal1Code, 0);
    EXPECT_EQ(route.NextSignal, -1);
}

TEST(RouteRules, RepeatNeedsSignal1AndASignalAhead)
{
    // The arguments are Signal1 and the next-signal item. Items 0 to 29 allow the repeat, 30, 32
    // and NoItem do not, and a zero Signal1 refuses it whatever the item.
    EXPECT_TRUE(RepeatAllowed(1, 0));
    EXPECT_TRUE(RepeatAllowed(1, 14));
    EXPECT_TRUE(RepeatAllowed(1, 29));
    EXPECT_FALSE(RepeatAllowed(1, 30));
    EXPECT_FALSE(RepeatAllowed(1, 32));
    EXPECT_FALSE(RepeatAllowed(1, NoItem));
    EXPECT_FALSE(RepeatAllowed(0, 17));
}

}  // namespace
}  // namespace voskar
