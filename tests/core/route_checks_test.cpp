// The checks of a whole configuration: each small configuration gives exactly its findings, in
// the order the window and the command line show them, and a sound configuration gives none.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "peripheral_block.h"
#include "route_checks.h"
#include "vsk_var1.h"

namespace voskar {

// Found by argument lookup, so it has to live beside RouteFinding.
void PrintTo(const RouteFinding& f, std::ostream* os)
{
    *os << FormatFinding(f) << " [" << f.Field << "]";
}

namespace {

// A train route that no check finds anything in: signal N1 shows "VOLNO" over straight points.
TRouteDef GoodRoute(int from, int to)
{
    // Starts from a default TRouteDef, so every field not set below keeps its default; the cases
    // rely on those defaults drawing no finding.
    TRouteDef r;
    r.ButtonFrom = from;
    r.ButtonTo = to;
    r.TrainEnabled = true;
    r.Signal1 = 1;
    r.Signal1Code = 3;
    // Points 1 and 2 ROVNĚ, the rest NIC: no diverging leg, so aspect code 3 draws no aspect
    // warning, as SlowOverStraightPoints and ClearOverDivergingPoints show for the other two
    // combinations.
    r.SwitchPos = {1, 1, 0, 0, 0, 0, 0, 0};
    return r;
}

// The three inputs CheckRoutes takes in the table test; each case gets a fresh one, so cases
// cannot leak into each other.
struct Configuration {
    RouteTable Routes{};
    PeripheralSettings Peripherals{};
    int MaxRoutes = DefaultMaxRoutes;

    // Route numbers are 1-based as in the findings: Route(1) is index 0 and Route(64) index 63, so
    // n must lie within the table.
    TRouteDef& Route(int n) { return Routes[n - 1]; }
};

// Field order follows RouteFinding's aggregate order: severity, routes, field, text. The route
// list must be given in the order the check reports it.
RouteFinding Error(std::vector<int> routes, std::string field, std::string text)
{
    return {FindingSeverity::Error, std::move(routes), std::move(field), std::move(text)};
}

RouteFinding Warning(std::vector<int> routes, std::string field, std::string text)
{
    return {FindingSeverity::Warning, std::move(routes), std::move(field), std::move(text)};
}

// Expected is compared as a whole vector, so a case fails on a missing, extra or reordered
// finding.
struct CheckCase {
    const char* Name;
    std::function<void(Configuration&)> Build;
    std::vector<RouteFinding> Expected;
};

// Lets gtest print a failing parameter by its name instead of its raw bytes.
void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.Name;
}

const std::vector<CheckCase>& Cases()
{
    // A function-local static is built on the first call, so it is ready when
    // INSTANTIATE_TEST_SUITE_P calls Cases() during static initialisation, whatever the order of
    // globals.
    static const std::vector<CheckCase> cases{
        {"SoundConfiguration",
         [](Configuration& s) {
             s.Route(1) = GoodRoute(1, 2);
             // The reversed pair is a different button pair, so it collides with nothing.
             s.Route(2) = GoodRoute(2, 1);  // the way back is another route
             s.Route(2).TrainEnabled = false;
             s.Route(2).ShuntEnabled = true;
             s.Route(2).Signal1Code = 0;
             s.Route(3) = GoodRoute(3, 4);  // 40 km/h into the diverging track
             s.Route(3).Signal1Code = 1;
             s.Route(3).SwitchPos[6] = 2;
             s.Route(3).Signal2 = 5;
             // NextSignal 0 with Signal1 1 draws no self-wait finding, unlike NextSignal 17 with
             // Signal1 3 in SignalWaitsForItself.
             s.Route(3).NextSignal = 0;  // the partner's N1, not own N1
             // Every relay bit set under default peripheral settings draws no relay finding, so
             // the default roles allow every relay in a route.
             s.Route(3).RelayMask = 0xFFFF;
             s.Route(3).AutoCancelSignal = true;
             s.Route(3).SignalCancelSensor = 18;  // DET3, which the route checks
             // Bit 2 is D3, the detector that sensor 18 waits on, so the automatic cancel has
             // nothing to warn about.
             s.Route(3).DetectorMask = 0x0004;
             // TL14 is the highest button a route may use; TL15 is refused in the cases below.
             s.Route(4) = GoodRoute(14, 13);
             s.Route(4).AutoCancelSignal = false;
             s.Route(4).SignalCancelSensor = 20;  // counts only with the automatic cancel
             s.Route(4).Signal1Code = 0;
             // A train route with aspect code 0 over a diverging point draws no aspect warning:
             // only codes 3 and 1 are compared with the points.
             s.Route(4).SwitchPos[0] = 2;
             s.Route(5) = GoodRoute(5, 6);
             s.Route(5).AutoCancelSignal = true;
             s.Route(5).SignalCancelSensor = 7;  // a sensor, not a detector
             // The last slot draws no capacity warning, so DefaultMaxRoutes covers all 64 routes.
             s.Route(64) = GoodRoute(7, 8);
         },
         {}},
        {"SameButtonsDifferentRoutes",
         [](Configuration& s) {
             s.Route(3) = GoodRoute(1, 2);
             s.Route(7) = GoodRoute(1, 2);
             // Only Track differs, yet same buttons with different contents are an error naming
             // both routes.
             s.Route(7).Track = 2;
         },
         {Error({3, 7}, "ButtonFrom, ButtonTo", "stejná tlačítka ODKUD TL1 a KAM TL2 volají různé cesty")}},
        {"SameButtonsTwoEqualAndOneOther",
         [](Configuration& s) {
             // Set out of order on purpose: the error lists 1, 2, 5 ascending, and the identical
             // pair 2 and 5 gets a separate warning besides.
             s.Route(5) = GoodRoute(4, 9);
             s.Route(2) = GoodRoute(4, 9);
             s.Route(1) = GoodRoute(4, 9);
             s.Route(1).ShuntEnabled = true;
         },
         {Error({1, 2, 5}, "ButtonFrom, ButtonTo", "stejná tlačítka ODKUD TL4 a KAM TL9 volají různé cesty"),
          Warning({2, 5}, "", "cesty jsou shodné ve všech polích (ODKUD TL4 a KAM TL9)")}},
        {"RouteTypedTwice",
         [](Configuration& s) {
             // Routes equal in every field give only the warning, not the different-routes error.
             s.Route(4) = GoodRoute(2, 3);
             s.Route(9) = GoodRoute(2, 3);
         },
         {Warning({4, 9}, "", "cesty jsou shodné ve všech polích (ODKUD TL2 a KAM TL3)")}},
        {"FromEqualsTo",
         [](Configuration& s) { s.Route(1) = GoodRoute(5, 5); },
         {Error({1}, "ButtonFrom, ButtonTo", "chybná kombinace tlačítek ODKUD-KAM: obě jsou TL5")}},
        {"ToIsButton15",
         [](Configuration& s) { s.Route(12) = GoodRoute(3, 15); },
         {Error({12}, "ButtonTo", "tlačítko KAM TL15 cestu nevolá, cesty volají jen TL1..TL14")}},
        {"FromIsButton15",
         [](Configuration& s) { s.Route(2) = GoodRoute(15, 3); },
         {Error({2}, "ButtonFrom", "tlačítko ODKUD TL15 cestu nevolá, cesty volají jen TL1..TL14")}},
        {"BeyondCapacity",
         [](Configuration& s) {
             // Route 48 is the last one inside the capacity and draws nothing; only route 50 is
             // warned about.
             s.MaxRoutes = 48;
             s.Route(48) = GoodRoute(1, 2);
             s.Route(50) = GoodRoute(2, 1);
         },
         {Warning({50}, "", "cesta leží nad kapacitou modulu (48 cest), uložení do modulu ji nezapíše")}},
        {"LeftOversOfInactiveRoutes",
         [](Configuration& s) {
             // ButtonTo 0 makes the route inactive, yet its other fields still hold values, which
             // is what the warning reports.
             s.Route(6) = GoodRoute(3, 0);
             s.Route(8).RelayMask = 0x0001;
             // A single NextSignal of -1 in an otherwise default slot already counts as a
             // left-over.
             s.Route(9).NextSignal = -1;  // what a slot of mode 1 without a number unpacks to
         },
         {Warning({6}, "", "cesta není aktivní (ODKUD nebo KAM je 0), ale drží zbytky definice"),
          Warning({8}, "", "cesta není aktivní (ODKUD nebo KAM je 0), ale drží zbytky definice"),
          Warning({9}, "", "cesta není aktivní (ODKUD nebo KAM je 0), ale drží zbytky definice")}},
        {"SameSignalTwice",
         [](Configuration& s) {
             s.Route(1) = GoodRoute(1, 2);
             s.Route(1).Signal1 = 4;
             s.Route(1).Signal2 = 4;
         },
         {Error({1}, "Signal1, Signal2", "Návěst 1 a Návěst 2 jsou totéž návěstidlo N4")}},
        {"SignalWaitsForItself",
         [](Configuration& s) {
             s.Route(3) = GoodRoute(1, 2);
             s.Route(3).Signal1 = 3;
             s.Route(3).NextSignal = 17;  // own N3
         },
         {Error({3}, "NextSignal", "následná návěst N3 je Návěst 1 této cesty, návěstidlo čeká samo na sebe")}},
        {"OnlySignal2",
         [](Configuration& s) {
             s.Route(1) = GoodRoute(1, 2);
             s.Route(1).TrainEnabled = false;
             s.Route(1).ShuntEnabled = true;
             s.Route(1).Signal1 = 0;
             // This is a shunting route, so the missing Návěst 1 draws only this error and not the
             // train-route warning.
             s.Route(1).Signal2 = 4;
         },
         {Error({1}, "Signal2", "je nastavena jen Návěst 2 (N4), Návěst 1 není definována")}},
        {"NeitherTrainNorShunting",
         [](Configuration& s) {
             s.Route(10) = GoodRoute(1, 2);
             // With TrainEnabled cleared and ShuntEnabled left at its default, the route can never
             // be set.
             s.Route(10).TrainEnabled = false;
         },
         {Error({10}, "TrainEnabled, ShuntEnabled",
                "není nastaven typ cesty Dopravní cesta ani Posun, cestu nelze nikdy postavit")}},
        {"TrainRouteWithoutSignal",
         [](Configuration& s) {
             s.Route(1) = GoodRoute(1, 2);
             // A train route without Signal1 is a warning, not an error.
             s.Route(1).Signal1 = 0;
         },
         {Warning({1}, "Signal1", "dopravní cesta nemá Návěst 1")}},
        {"ClearOverDivergingPoints",
         [](Configuration& s) {
             s.Route(2) = GoodRoute(1, 2);
             // Points 3 and 5 are ODBOČ (2); the message names them in point order, while ROVNĚ
             // point 4 is left out.
             s.Route(2).SwitchPos = {1, 0, 2, 1, 2, 0, 0, 0};
         },
         {Warning({2}, "Signal1Code", "Návěst 1 ukazuje VOLNO, ale cesta vede do ODBOČ (Vyhybka 3, Vyhybka 5)")}},
        {"SlowOverStraightPoints",
         [](Configuration& s) {
             s.Route(2) = GoodRoute(1, 2);
             s.Route(2).Signal1Code = 1;
         },
         {Warning({2}, "Signal1Code", "Návěst 1 ukazuje 40km/h, ale všechny výhybky cesty jsou ROVNĚ nebo NIC")}},
        {"AspectOfAShuntingRouteCountsNot",
         [](Configuration& s) {
             s.Route(2) = GoodRoute(1, 2);
             s.Route(2).TrainEnabled = false;
             s.Route(2).ShuntEnabled = true;
             // Same aspect as SlowOverStraightPoints, but on a shunting route the aspect is not
             // checked at all.
             s.Route(2).Signal1Code = 1;
         },
         {}},
        {"PointPosition3",
         [](Configuration& s) {
             s.Route(4) = GoodRoute(1, 2);
             // Position 3 is outside NIC, ROVNĚ and ODBOČ; every offending point is named in one
             // finding.
             s.Route(4).SwitchPos = {1, 3, 0, 0, 0, 0, 0, 3};
         },
         {Error({4}, "SwitchPos",
                "Vyhybka 2 má polohu 3, Vyhybka 8 má polohu 3; platné polohy jsou jen NIC, ROVNĚ a ODBOČ")}},
        {"RelayOutsideItsRole",
         [](Configuration& s) {
             s.Peripherals.Relay15Role = RouteRelay;
             s.Peripherals.Relay16Role = BgSwitch;
             s.Route(1) = GoodRoute(1, 2);
             // 0xC000 sets R15 and R16, but only R16, whose role is BgSwitch, is reported.
             s.Route(1).RelayMask = 0xC000;
         },
         {Error({1}, "RelayMask", "relé R16 je v cestě sepnuté, ale jeho role není „součástí definice cesty“")}},
        {"RelayWithUnwrittenRole",
         [](Configuration& s) {
             s.Peripherals.Relay15Role = 3;
             s.Route(1) = GoodRoute(1, 2);
             // Role value 3 also counts as not a route relay for R15 (bit 0x4000).
             s.Route(1).RelayMask = 0x4000;
         },
         {Error({1}, "RelayMask", "relé R15 je v cestě sepnuté, ale jeho role není „součástí definice cesty“")}},
        {"SignalDropsOnAnUncheckedDetector",
         [](Configuration& s) {
             s.Route(1) = GoodRoute(1, 2);
             s.Route(1).AutoCancelSignal = true;
             s.Route(1).SignalCancelSensor = 18;  // DET3
             s.Route(1).DetectorMask = 0xFFFB;    // all but D3
             s.Route(2) = GoodRoute(2, 1);
             s.Route(2).AutoCancelSignal = true;
             s.Route(2).SignalCancelSensor = 31;  // Rem:DET8
             // Sensor 31 waits on the partner's detector, so the own D8 bit does not satisfy it.
             s.Route(2).DetectorMask = 0x0080;    // own D8, not rD8
         },
         {Warning({1}, "SignalCancelSensor",
                  "AUT zrušit návěsťní znak čeká na DET3, ale D3 není v kontrole obsazení cesty; návěst zhasne na "
                  "úseku, který cesta nepoužívá"),
          Warning({2}, "SignalCancelSensor",
                  "AUT zrušit návěsťní znak čeká na Rem:DET8, ale rD8 není v kontrole obsazení cesty; návěst "
                  "zhasne na úseku, který cesta nepoužívá")}},
        {"EveryFieldAtItsExtreme",
         [](Configuration& s) {
             s.Peripherals.Relay15Role = 3;
             s.Peripherals.Relay16Role = 3;
             // Every field at its extreme: findings for one route come in a fixed order: buttons,
             // capacity, signals, points, relays. Signal1Code 3 over position-3 points, NextSignal
             // 32 and cancel sensor 31 with every detector bit set draw nothing.
             TRouteDef r;
             r.ButtonFrom = 15;
             r.ButtonTo = 15;
             r.DetectorMask = 0xFFFF;
             r.RelayMask = 0xFFFF;
             r.Track = 7;
             r.SwitchPos = {3, 3, 3, 3, 3, 3, 3, 3};
             r.Signal1 = 15;
             r.Signal2 = 15;
             r.NextSignal = 32;
             r.Signal1Code = 3;
             r.Signal2Code = 3;
             r.TrainEnabled = true;
             r.AutoCancelSignal = true;
             r.SignalCancelSensor = 31;
             r.RouteCancelSensor = 31;
             s.Route(64) = r;
             // Build only fills the struct, so setting the capacity after the route changes
             // nothing.
             s.MaxRoutes = 10;
         },
         {Error({64}, "ButtonFrom, ButtonTo", "chybná kombinace tlačítek ODKUD-KAM: obě jsou TL15"),
          Error({64}, "ButtonFrom", "tlačítko ODKUD TL15 cestu nevolá, cesty volají jen TL1..TL14"),
          Error({64}, "ButtonTo", "tlačítko KAM TL15 cestu nevolá, cesty volají jen TL1..TL14"),
          Warning({64}, "", "cesta leží nad kapacitou modulu (10 cest), uložení do modulu ji nezapíše"),
          Error({64}, "Signal1, Signal2", "Návěst 1 a Návěst 2 jsou totéž návěstidlo N15"),
          Error({64}, "SwitchPos",
                "Vyhybka 1 má polohu 3, Vyhybka 2 má polohu 3, Vyhybka 3 má polohu 3, Vyhybka 4 má polohu 3, "
                "Vyhybka 5 má polohu 3, Vyhybka 6 má polohu 3, Vyhybka 7 má polohu 3, Vyhybka 8 má polohu 3; "
                "platné polohy jsou jen NIC, ROVNĚ a ODBOČ"),
          Error({64}, "RelayMask", "relé R15 je v cestě sepnuté, ale jeho role není „součástí definice cesty“"),
          Error({64}, "RelayMask", "relé R16 je v cestě sepnuté, ale jeho role není „součástí definice cesty“")}},
    };
    return cases;
}

class RouteChecksTable : public ::testing::TestWithParam<CheckCase> {};

TEST_P(RouteChecksTable, GivesExactlyItsFindings)
{
    Configuration setup;
    GetParam().Build(setup);
    // CheckRoutes returns the findings already in their shown order; no sorting happens here.
    EXPECT_EQ(CheckRoutes(setup.Routes, setup.Peripherals, setup.MaxRoutes), GetParam().Expected);
}

// The test name comes from Name, so each Name must be a valid gtest name: letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Configurations, RouteChecksTable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(RouteChecks, EmptyConfigurationHasNoFindings)
{
    // A default ConfigData holds no active routes, so the overload taking a configuration finds
    // nothing.
    EXPECT_TRUE(CheckRoutes(ConfigData{}).empty());
}

// The held configuration is checked with the relay roles of its image and its capacity.
TEST(RouteChecks, ConfigurationGivesItsRolesAndCapacity)
{
    ConfigData config;
    TRouteDef route = GoodRoute(1, 2);
    route.RelayMask = 0x4000;
    // R15 with the default image's roles and capacity is accepted for route 40.
    config.ReplaceRoute(40, route);
    EXPECT_TRUE(CheckRoutes(config).empty());

    // The same route now breaks both the capacity (40 > 32) and R15's role; the capacity warning
    // comes first, as in EveryFieldAtItsExtreme.
    config.SetImageByte(3, 0x10);  // R15 switches an isolated section
    config.MaxRoutes = 32;
    const std::vector<RouteFinding> findings = CheckRoutes(config);
    ASSERT_EQ(findings.size(), 2U);
    EXPECT_EQ(findings[0].Text, "cesta leží nad kapacitou modulu (32 cest), uložení do modulu ji nezapíše");
    EXPECT_EQ(findings[1].Field, "RelayMask");
}

// Every route colliding with every other still gives one finding per group, not one per pair.
TEST(RouteChecks, ManyCollidingRoutesGiveOneFinding)
{
    Configuration setup;
    for (int n = 1; n <= RouteCount; ++n) {
        setup.Route(n) = GoodRoute(1, 2);
        // Odd routes get Track 1 and even routes Track 0: all 64 collide as one error group, and
        // each half of 32 is one identical group.
        setup.Route(n).Track = n % 2;
    }
    const std::vector<RouteFinding> findings = CheckRoutes(setup.Routes, setup.Peripherals, setup.MaxRoutes);
    ASSERT_EQ(findings.size(), 3U);
    EXPECT_EQ(findings[0].Severity, FindingSeverity::Error);
    EXPECT_EQ(findings[0].Routes.size(), 64U);
    EXPECT_EQ(findings[1].Routes.front(), 1);  // the odd ones are equal
    EXPECT_EQ(findings[2].Routes.front(), 2);  // and so are the even ones
    EXPECT_EQ(findings[2].Routes.size(), 32U);
}

TEST(RouteChecks, FormatsOneLine)
{
    // Error prefix "chyba", routes joined by ", ", then the text; the Field is not printed.
    EXPECT_EQ(FormatFinding(Error({3, 7}, "ButtonFrom, ButtonTo", "věta")), "chyba: cesta 3, 7: věta");
    EXPECT_EQ(FormatFinding(Warning({12}, "", "věta")), "upozornění: cesta 12: věta");
    // With no routes, the route part and its colon are left out.
    EXPECT_EQ(FormatFinding(Warning({}, "", "věta")), "upozornění: věta");
}

TEST(RouteChecks, SortsByFirstRouteKeepingOrderAndRoutelessLast)
{
    std::vector<RouteFinding> findings{Warning({}, "", "a"), Error({9}, "", "b"), Warning({2, 9}, "", "c"),
                                       Error({9, 1}, "", "d"), Warning({2}, "", "e")};
    // Sorting uses the first listed route only and keeps the given order for ties: c and e share
    // route 2, b and d route 9 (d's later 1 does not count), and the routeless a goes last, giving
    // "cebda".
    SortFindings(findings);
    std::string order;
    for (const RouteFinding& f : findings) {
        order += f.Text;
    }
    EXPECT_EQ(order,
              "ceb"
              "da");
}

TEST(RouteChecks, SummaryUsesCzechPluralOfErrors)
{
    // One gives "chyba", 2 to 4 give "chyby", and 0, 5 and 22 give "chyb"; "upozornění" never
    // changes.
    const std::pair<FindingCounts, const char*> cases[] = {
        {{0, 1}, "Kontrola: 0 chyb, 1 upozornění"},  {{1, 1}, "Kontrola: 1 chyba, 1 upozornění"},
        {{2, 0}, "Kontrola: 2 chyby, 0 upozornění"}, {{4, 3}, "Kontrola: 4 chyby, 3 upozornění"},
        {{5, 5}, "Kontrola: 5 chyb, 5 upozornění"},  {{22, 64}, "Kontrola: 22 chyb, 64 upozornění"},
    };
    for (const auto& [counts, text] : cases) {
        EXPECT_EQ(FindingSummary(counts), text);
    }
    // FindingCounts holds errors first, then warnings.
    EXPECT_EQ(CountFindings({Error({1}, "", ""), Warning({1}, "", ""), Error({2}, "", "")}), (FindingCounts{2, 1}));
}

TEST(RouteChecks, FindingsOfOneRoute)
{
    const std::vector<RouteFinding> findings{Error({3, 7}, "", "a"), Warning({7}, "", "b"), Warning({4}, "", "c")};
    // A finding belongs to route 7 if 7 appears anywhere in its route list, so the shared finding
    // "a" is included; the original order is kept.
    const std::vector<RouteFinding> of7 = FindingsOfRoute(findings, 7);
    ASSERT_EQ(of7.size(), 2U);
    EXPECT_EQ(of7[0].Text, "a");
    EXPECT_EQ(of7[1].Text, "b");
    EXPECT_TRUE(FindingsOfRoute(findings, 5).empty());
}

}  // namespace
}  // namespace voskar
