// Routes proposed from small plans, placed into a route table, and routes checked against a plan.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config_file.h"
#include "plan_checks.h"
#include "plan_fixtures.h"
#include "route_proposal.h"

namespace voskar {
namespace {

using plan_fixtures::Parse;

// One proposal in a line: "TL1>TL2 RO------ D1,D2 N1 3 1v 30", the signal "--" for none and
// with "p" for a shunt signal, the track with v (entry) or o (departure), "-" for none, then
// "+n" for n other paths.
std::string Summary(const RouteProposal& p)
{
    std::string text = "TL" + std::to_string(p.ButtonFrom) + ">TL" + std::to_string(p.ButtonTo) + " ";
    for (const std::int32_t pos : p.SwitchPos) {
        text += pos == 1 ? 'R' : pos == 2 ? 'O' : '-';
    }
    std::string detectors;
    for (int bit = 0; bit < 16; ++bit) {
        if ((p.DetectorMask >> bit & 1) != 0) {
            detectors += (detectors.empty() ? "" : ",") + PlanDetectorName(bit + 1);
        }
    }
    text += " " + (detectors.empty() ? std::string("-") : detectors);
    text += p.Signal1 == 0 ? std::string(" --")
                           : " N" + std::to_string(p.Signal1) + (p.Signal1Kind == PlanSignalKind::Shunt ? "p" : "");
    text += " " + std::to_string(p.TrainCode);
    text += p.Track == 0 ? std::string(" -") : " " + std::to_string(p.Track) + (p.EntryDirection ? "v" : "o");
    text += p.NextSignal ? " " + std::to_string(*p.NextSignal) : std::string(" -");
    if (!p.Others.empty()) {
        text += " +" + std::to_string(p.Others.size());
    }
    return text;
}

std::vector<std::string> Summaries(const std::string& planText)
{
    std::vector<std::string> lines;
    for (const RouteProposal& p : ProposeRoutes(Parse(planText))) {
        lines.push_back(Summary(p));
    }
    return lines;
}

// The simple throat with a button for the routes from each end and another for those to it;
// K2 keeps one button for both.
const std::string ButtonRoles = plan_fixtures::SimpleThroat.substr(0, plan_fixtures::SimpleThroat.find("button TL1")) +
                                "button TL1 at=A role=from\n"
                                "button TL2 at=K1 role=to\n"
                                "button TL3 at=K2\n"
                                "button TL4 at=A role=to\n"
                                "button TL5 at=K1 role=from\n";

struct PlanCase {
    const char* name;
    const std::string* plan;
    std::vector<std::string> proposals;  // exactly these, in order
};

// Each small plan gives exactly its routes: the points, detectors, first signal and aspect,
// station track and direction, and the signal ahead that its paths give, and no other pair.
TEST(RouteProposal, SmallPlansGiveTheirRoutesAndNoOthers)
{
    const std::vector<PlanCase> cases = {
        {"simple throat",
         &plan_fixtures::SimpleThroat,
         {
             "TL1>TL2 R------- D1,D2 N1 3 1v 30",
             "TL1>TL3 O------- D1,D3 N1 1 2v 30",
             "TL2>TL1 R------- D1 N2 3 1o 18",
             "TL3>TL1 O------- D1 -- 1 2o 18",
         }},
        {"buttons kept for starts or ends",
         &ButtonRoles,
         {
             "TL1>TL2 R------- D1,D2 N1 3 1v 30",
             "TL1>TL3 O------- D1,D3 N1 1 2v 30",
             "TL3>TL4 O------- D1 -- 1 2o 18",
             "TL5>TL4 R------- D1 N2 3 1o 18",
         }},
        {"crossover",
         &plan_fixtures::Crossover,
         {
             "TL1>TL3 R------- - N1 3 - -",
             "TL1>TL4 OO------ - N1 1 - -",
             "TL2>TL4 -R------ - N2 3 - -",
             "TL3>TL1 R------- - -- 3 - -",
             "TL4>TL1 OO------ - -- 1 - -",
             "TL4>TL2 -R------ - -- 3 - -",
         }},
        {"ladder",
         &plan_fixtures::Ladder,
         {
             "TL1>TL2 O------- D1,D2 N1 1 1v -",
             "TL1>TL3 RO------ D1,D3 N1 1 2v -",
             "TL1>TL4 RRO----- D1,D4 N1 1 3v -",
             "TL1>TL5 RRR----- D1,D5 N1 3 4v -",
             "TL2>TL1 O------- D1,D2 -- 1 1o -",
             "TL3>TL1 RO------ D1,D3 -- 1 2o -",
             "TL4>TL1 RRO----- D1,D4 -- 1 3o -",
             "TL5>TL1 RRR----- D1,D5 -- 3 4o -",
         }},
        {"diamond crossing",
         &plan_fixtures::Diamond,
         {
             "TL1>TL2 -------- D1 -- 3 - -",
             "TL2>TL1 -------- D1 -- 3 - -",
             "TL3>TL4 -------- D2 -- 3 - -",
             "TL4>TL3 -------- D2 -- 3 - -",
         }},
        {"buffer stop",
         &plan_fixtures::BufferStop,
         {
             "TL1>TL2 -------- D1 N1 3 - 30",
             "TL2>TL1 -------- D1 N2 3 - -",
         }},
        {"partner's end with its signals",
         &plan_fixtures::PartnerEnd,
         {
             "TL1>TL2 -------- D1,rD1 N1 3 1v 1",
             "TL2>TL1 -------- D1 -- 3 1o -",
         }},
        {"two paths for one pair",
         &plan_fixtures::TwoPaths,
         {
             "TL1>TL2 OR------ D3 -- 1 - - +1",
             "TL2>TL1 OR------ D3 -- 1 - - +1",
         }},
        {"loop that needs a point both ways",
         &plan_fixtures::Loop,
         {
             "TL1>TL3 RR------ - -- 3 - - +1",
             "TL2>TL3 RO------ - -- 1 - - +1",
             "TL3>TL1 RR------ - -- 3 - - +1",
             "TL3>TL2 RO------ - -- 1 - - +1",
         }},
    };
    for (const PlanCase& c : cases) {
        EXPECT_EQ(Summaries(*c.plan), c.proposals) << c.name;
    }
}

// The paths that lose are named, the choice explained by the legs and the sections.
TEST(RouteProposal, NamesTheOtherPathsAndAMissingSignal)
{
    const TrackPlan plan = Parse(plan_fixtures::TwoPaths);
    const std::vector<RouteProposal> proposals = ProposeRoutes(plan);
    ASSERT_FALSE(proposals.empty());
    const RouteProposal& p = proposals.front();
    EXPECT_EQ(DescribePlanPath(plan, p.Path), "A – P1 – D – P2 – B (výhybky 1 ODBOČ, 2 ROVNĚ)");
    ASSERT_EQ(p.Others.size(), 1u);
    EXPECT_EQ(p.Others[0].DivergingLegs(), 1);
    EXPECT_EQ(p.Others[0].tracks.size(), 5u);
    EXPECT_EQ(p.Notes,
              (std::vector<std::string>{
                  "U ODKUD (A) nestojí vlastní návěstidlo ve směru cesty: Signal1 0, nová cesta jen jako posun.",
                  "Jiná cesta TL1 → TL2: A – P1 – U1 – U2 – P2 – B (výhybky 1 ROVNĚ, 2 ODBOČ).",
              }));
}

RouteProposal ProposalFor(const std::string& planText, int from, int to)
{
    for (const RouteProposal& p : ProposeRoutes(Parse(planText))) {
        if (p.ButtonFrom == from && p.ButtonTo == to) {
            return p;
        }
    }
    ADD_FAILURE() << "no proposal TL" << from << " > TL" << to;
    return {};
}

// An existing route takes the proposed fields and keeps every field the user chose.
TEST(RouteProposal, ExistingRouteKeepsWhatTheUserChose)
{
    TRouteDef mine;
    mine.ButtonFrom = 1;
    mine.ButtonTo = 3;
    mine.SwitchPos = {1, 0, 0, 0, 2, 0, 0, 0};
    mine.Signal2 = 7;
    mine.Signal2Code = 2;
    mine.Signal1Repeat = true;
    mine.Signal2Repeat = true;
    mine.RelayMask = 0x8001;
    mine.AutoCancelSignal = true;
    mine.AutoCancelRoute = true;
    mine.AutoCancelShunt = true;
    mine.SignalCancelSensor = 17;
    mine.RouteCancelSensor = 9;
    mine.ShuntEnabled = true;  // a shunting route: the aspect becomes 0
    mine.NextSignal = NextSignalAlwaysClear;

    TRouteDef expected = mine;
    expected.SwitchPos = {2, 0, 0, 0, 0, 0, 0, 0};
    expected.DetectorMask = 0x05;  // D1, D3
    expected.Signal1 = 1;
    expected.Signal1Code = 0;
    expected.Track = 2;
    expected.EntryDirection = true;
    expected.NextSignal = NextSignalAlwaysStop;
    EXPECT_EQ(ApplyProposal(mine, false, ProposalFor(plan_fixtures::SimpleThroat, 1, 3)), expected);

    // A plan that says nothing about the signal ahead leaves it; a train route gets its aspect.
    mine.TrainEnabled = true;
    expected.TrainEnabled = true;
    expected.Signal1Code = 1;
    expected.NextSignal = NextSignalAlwaysClear;
    expected.Track = 0;
    expected.EntryDirection = false;
    expected.DetectorMask = 0;
    expected.SwitchPos = {2, 2, 0, 0, 0, 0, 0, 0};
    expected.ButtonTo = 4;
    EXPECT_EQ(ApplyProposal(mine, false, ProposalFor(plan_fixtures::Crossover, 1, 4)), expected);
}

// A new route's type follows its first signal: main -> train route with the aspect, shunt or
// none -> shunting route with aspect 0. The rest is EmptyRoute's.
TEST(RouteProposal, NewRouteTypeFollowsTheFirstSignal)
{
    const TRouteDef train = ApplyProposal(EmptyRoute, true, ProposalFor(plan_fixtures::SimpleThroat, 1, 3));
    EXPECT_TRUE(train.TrainEnabled);
    EXPECT_FALSE(train.ShuntEnabled);
    EXPECT_EQ(train.Signal1Code, 1);
    EXPECT_EQ(train.RelayMask, 0);

    RouteProposal shunt = ProposalFor(plan_fixtures::SimpleThroat, 1, 2);
    shunt.Signal1Kind = PlanSignalKind::Shunt;
    const TRouteDef shunting = ApplyProposal(EmptyRoute, true, shunt);
    EXPECT_FALSE(shunting.TrainEnabled);
    EXPECT_TRUE(shunting.ShuntEnabled);
    EXPECT_EQ(shunting.Signal1Code, 0);

    const TRouteDef unsignalled = ApplyProposal(EmptyRoute, true, ProposalFor(plan_fixtures::SimpleThroat, 3, 1));
    EXPECT_EQ(unsignalled.Signal1, 0);
    EXPECT_TRUE(unsignalled.ShuntEnabled);
    EXPECT_FALSE(unsignalled.TrainEnabled);
    EXPECT_EQ(unsignalled.NextSignal, 18);

    const TRouteDef nothingAhead = ApplyProposal(EmptyRoute, true, ProposalFor(plan_fixtures::Crossover, 1, 3));
    EXPECT_EQ(nothingAhead.NextSignal, NextSignalAlwaysStop);
}

// Pairs match existing routes; new pairs take the lowest route that is exactly EmptyRoute within
// the capacity, never a route with left-overs; what does not fit is named.
TEST(RouteProposal, PlacesByPairThenLowestFreeNumber)
{
    const std::vector<RouteProposal> proposals = ProposeRoutes(Parse(plan_fixtures::SimpleThroat));
    ASSERT_EQ(proposals.size(), 4u);  // TL1>TL2, TL1>TL3, TL2>TL1, TL3>TL1
    RouteTable routes{};
    routes[0].ButtonFrom = 5;  // someone else's route
    routes[0].ButtonTo = 6;
    routes[2].RelayMask = 4;   // left-overs in route 3
    routes[4].ButtonFrom = 2;  // TL2 > TL1 is route 5
    routes[4].ButtonTo = 1;
    routes[4].Signal2 = 9;

    const ProposalPlacement placement = PlaceProposals(routes, 6, proposals);
    std::vector<std::pair<int, bool>> numbers;
    for (const PlacedProposal& placed : placement.Placed) {
        numbers.emplace_back(placed.Number, placed.New);
    }
    EXPECT_EQ(numbers, (std::vector<std::pair<int, bool>>{{2, true}, {4, true}, {5, false}, {6, true}}));
    EXPECT_EQ(placement.Routes[0], routes[0]);
    EXPECT_EQ(placement.Routes[2], routes[2]);
    EXPECT_EQ(placement.Routes[4].Signal2, 9);
    EXPECT_EQ(placement.Routes[4].Signal1, 2);
    EXPECT_TRUE(placement.Unplaced.empty());

    const ProposalPlacement tight = PlaceProposals(routes, 4, proposals);
    EXPECT_EQ(tight.Placed.size(), 3u);
    EXPECT_EQ(tight.Unplaced, (std::vector<std::size_t>{3}));
    EXPECT_EQ(tight.Routes[5], EmptyRoute);
}

ConfigData LoadSample()
{
    ConfigData config;
    const LoadOutcome outcome = LoadConfigFile(VOSKAR_EXAMPLES_DIR "/stanice-zapad.txt", "stanice-zapad.txt", config);
    EXPECT_EQ(outcome.status, LoadStatus::Loaded);
    return config;
}

TrackPlan LoadSamplePlan()
{
    const PlanReadOutcome outcome = LoadPlanFile(VOSKAR_EXAMPLES_DIR "/stanice-zapad.plan");
    EXPECT_TRUE(outcome.ok) << outcome.RefusalText();
    return outcome.plan;
}

// The sample's plan proposes every sample route with its push-buttons, points, first signal,
// aspect, station track and direction.
TEST(RouteProposal, SamplePlanGivesTheSampleRoutes)
{
    const ConfigData config = LoadSample();
    const TrackPlan plan = LoadSamplePlan();
    const ProposalPlacement placement = PlaceProposals(config.Routes(), config.MaxRoutes, ProposeRoutes(plan));
    int matched = 0;
    for (const PlacedProposal& placed : placement.Placed) {
        if (placed.New) {
            continue;
        }
        ++matched;
        const TRouteDef& before = placed.Before;
        const TRouteDef& after = placed.After;
        EXPECT_EQ(after.SwitchPos, before.SwitchPos) << "route " << placed.Number;
        EXPECT_EQ(after.Signal1, before.Signal1) << "route " << placed.Number;
        EXPECT_EQ(after.Signal1Code, before.Signal1Code) << "route " << placed.Number;
        EXPECT_EQ(after.Track, before.Track) << "route " << placed.Number;
        EXPECT_EQ(after.EntryDirection, before.EntryDirection) << "route " << placed.Number;
        EXPECT_EQ(after.TrainEnabled, before.TrainEnabled) << "route " << placed.Number;
        EXPECT_EQ(after.ShuntEnabled, before.ShuntEnabled) << "route " << placed.Number;
    }
    int active = 0;
    for (const TRouteDef& route : config.Routes()) {
        active += route.ButtonFrom != 0 && route.ButtonTo != 0 ? 1 : 0;
    }
    EXPECT_EQ(matched, active);
    EXPECT_EQ(active, 8);
}

// Proposed into an empty configuration, the sample's routes take the sample's numbers; the one
// other pair is the shunting route to track 3, which the sample leaves out.
TEST(RouteProposal, SamplePlanFillsAnEmptyConfigurationAsTheSampleIsNumbered)
{
    const ConfigData sample = LoadSample();
    const ConfigData empty;
    const ProposalPlacement placement =
        PlaceProposals(empty.Routes(), empty.MaxRoutes, ProposeRoutes(LoadSamplePlan()));
    ASSERT_EQ(placement.Placed.size(), 9u);
    for (const PlacedProposal& placed : placement.Placed) {
        EXPECT_TRUE(placed.New);
        if (placed.Number <= 8) {
            const TRouteDef& expected = sample.Routes()[static_cast<std::size_t>(placed.Number - 1)];
            EXPECT_EQ(placed.After.ButtonFrom, expected.ButtonFrom) << "route " << placed.Number;
            EXPECT_EQ(placed.After.ButtonTo, expected.ButtonTo) << "route " << placed.Number;
            EXPECT_EQ(placed.After.SwitchPos, expected.SwitchPos) << "route " << placed.Number;
        } else {
            EXPECT_EQ(placed.Number, 9);
            EXPECT_EQ(placed.After.ButtonFrom, 9);
            EXPECT_EQ(placed.After.ButtonTo, 4);
        }
    }
}

TEST(PlanChecks, SampleHasNoError)
{
    const ConfigData config = LoadSample();
    for (const RouteFinding& finding : CheckRoutesAgainstPlan(config.Routes(), LoadSamplePlan())) {
        EXPECT_EQ(finding.Severity, FindingSeverity::Warning) << finding.Text;
    }
}

struct CheckCase {
    const char* name;
    void (*mend)(RouteTable&);  // route 1 is TL1 > TL2
    std::vector<RouteFinding> findings;
};

RouteFinding Warn(std::vector<int> routes, std::string field, std::string text)
{
    return {FindingSeverity::Warning, std::move(routes), std::move(field), std::move(text)};
}

// Routes made from the plan pass; each mistake gives its own finding.
TEST(PlanChecks, EachMistakeItsFinding)
{
    const TrackPlan plan = Parse(plan_fixtures::SimpleThroat);
    const RouteTable proposed = PlaceProposals(RouteTable{}, 64, ProposeRoutes(plan)).Routes;
    ASSERT_EQ(proposed[0].ButtonTo, 2);
    EXPECT_TRUE(CheckRoutesAgainstPlan(proposed, plan).empty());

    const std::vector<CheckCase> cases = {
        {"point without position",
         [](RouteTable& r) { r[0].SwitchPos[0] = 0; },
         {{FindingSeverity::Error,
           {1},
           "SwitchPos",
           "polohy výhybek nevedou z TL1 do TL2: cesta končí na výhybce 1 bez polohy"}}},
        {"onto the other track",
         [](RouteTable& r) { r[0].SwitchPos[0] = 2; },
         {{FindingSeverity::Error, {1}, "SwitchPos", "polohy výhybek nevedou z TL1 do TL2: cesta končí na koleji 2"}}},
        {"a point off the path",
         [](RouteTable& r) { r[0].SwitchPos[3] = 1; },
         {Warn({1}, "SwitchPos", "cesta nevede přes výhybky 4, a přesto je staví (ochrana boku, nebo překlep)")}},
        {"detectors",
         [](RouteTable& r) { r[0].DetectorMask = 0x0401; },
         {Warn({1}, "DetectorMask", "v kontrole obsazení chybí D2 z úseků cesty"),
          Warn({1}, "DetectorMask", "kontrola obsazení hlídá rD3, které na cestě neleží")}},
        {"first signal",
         [](RouteTable& r) { r[0].Signal1 = 3; },
         {Warn({1}, "Signal1", "Návěst 1 je N3, podle plánu N1")}},
        {"track",
         [](RouteTable& r) { r[0].Track = 2; },
         {Warn({1}, "Track", "cesta má kolej 2 (vjezd), podle plánu kolej 1 (vjezd)")}},
        {"direction",
         [](RouteTable& r) { r[0].EntryDirection = false; },
         {Warn({1}, "EntryDirection", "cesta na kolej 1 je odjezd, podle plánu vjezd")}},
        {"a pair no route uses",
         [](RouteTable& r) { r[3] = EmptyRoute; },
         {Warn({}, "ButtonFrom, ButtonTo",
               "plán spojuje TL3 → TL1, ale žádná cesta je nepoužívá (cesta zatím nedefinována)")}},
        {"a button off the plan",
         [](RouteTable& r) {
             r[9].ButtonFrom = 1;
             r[9].ButtonTo = 9;
         },
         {Warn({10}, "ButtonFrom, ButtonTo", "tlačítko TL9 není v plánu, cestu nelze s plánem porovnat")}},
    };
    for (const CheckCase& c : cases) {
        RouteTable routes = proposed;
        c.mend(routes);
        EXPECT_EQ(CheckRoutesAgainstPlan(routes, plan), c.findings) << c.name;
    }
}

// A route may still start at a button that the plan keeps for route ends: it is told, not refused.
TEST(PlanChecks, ARouteAgainstItsButtonsRoles)
{
    const TrackPlan plan = Parse(ButtonRoles);
    RouteTable routes = PlaceProposals(RouteTable{}, 64, ProposeRoutes(plan)).Routes;
    EXPECT_TRUE(CheckRoutesAgainstPlan(routes, plan).empty());
    ASSERT_EQ(routes[3].ButtonFrom, 5);
    routes[9] = routes[3];  // the same path from K1 to A, by the buttons kept for the other way
    routes[9].ButtonFrom = 2;
    routes[9].ButtonTo = 1;
    EXPECT_EQ(CheckRoutesAgainstPlan(routes, plan),
              (std::vector<RouteFinding>{
                  Warn({10}, "ButtonFrom", "tlačítko TL2 je v plánu jen KAM, cesta z něj začíná"),
                  Warn({10}, "ButtonTo", "tlačítko TL1 je v plánu jen ODKUD, cesta v něm končí"),
              }));
}

}  // namespace
}  // namespace voskar
