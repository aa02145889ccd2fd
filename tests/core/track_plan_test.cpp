// The track plan: its file both ways, every refusal, the problems of an unfinished plan per
// element, and the walk of a route's point positions.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "file_helpers.h"
#include "plan_fixtures.h"
#include "track_plan.h"

namespace voskar {
namespace {

using plan_fixtures::Parse;
using plan_fixtures::SimpleThroat;

// Written in any order, with comments, blank lines, CRLF and extra blanks, a plan comes back in
// the fixed order; written again it gives the same text.
TEST(PlanFile, WritesTheFixedOrderAndReadsItBack)
{
    // Covers what the reader must tolerate: a comment line, a blank line, CRLF, a tab, leading and
    // repeated blanks, elements in any order, and a button whose attributes come in reversed
    // order.
    const std::string messy =
        "VOSKAR-PLAN 1\r\n"
        "# západní zhlaví\r\n"
        "button TL2 at=b\r\n"
        "\r\n"
        "signal rN2 at=b toward=x\r\n"
        "signal N10 at=a-1 toward=x kind=shunt\r\n"
        "signal N2 at=a-1 toward=x\r\n"
        "track x b det=rD2 kolej=3 sensor=rSN8\r\n"
        "track a-1 x   det=D1\r\n"
        "  node x 5 5 cross=a-1-b,c-d\r\n"
        "node b 9 5\tend=partner\r\n"
        "node a-1 0 5 end=line\r\n"
        "node c 5 0\r\n"
        "node d 5 9\r\n"
        "track c x\r\n"
        "track x d\r\n"
        "button TL1 at=a-1\r\n"
        "button TL3 role=to at=b\r\n"
        "button TL4 at=a-1 role=from\r\n";
    // The canonical form sorts nodes by id and tracks by their written ends, and keeps each
    // track's ends as written ("x b" stays). Signals go N2, N10, then rN2, which is numeric and
    // not text order. Buttons go by number, each attribute in its fixed place, with LF endings
    // only.
    const std::string expected =
        "VOSKAR-PLAN 1\n"
        "node a-1 0 5 end=line\n"
        "node b 9 5 end=partner\n"
        "node c 5 0\n"
        "node d 5 9\n"
        "node x 5 5 cross=a-1-b,c-d\n"
        "track a-1 x det=D1\n"
        "track c x\n"
        "track x b det=rD2 kolej=3 sensor=rSN8\n"
        "track x d\n"
        "signal N2 at=a-1 toward=x\n"
        "signal N10 at=a-1 toward=x kind=shunt\n"
        "signal rN2 at=b toward=x\n"
        "button TL1 at=a-1\n"
        "button TL2 at=b\n"
        "button TL3 at=b role=to\n"
        "button TL4 at=a-1 role=from\n";
    const TrackPlan plan = Parse(messy);
    ASSERT_EQ(plan.nodes.size(), 5u);
    // The pair "a-1-b" splits into the nodes a-1 and b even though an id may hold a hyphen; the
    // refusal table shows that a pair which splits two ways is refused.
    const PlanNode& crossing = plan.nodes[*FindPlanNode(plan, "x")];
    ASSERT_EQ(crossing.cross.size(), 2u);
    EXPECT_EQ(crossing.cross[0].first, "a-1");
    EXPECT_EQ(crossing.cross[0].second, "b");
    // The lookup finds the track written "x b" when given "b" and "x", and rD2 is held as detector
    // 10.
    EXPECT_EQ(plan.tracks[*FindPlanTrack(plan, "b", "x")].detector, 10);
    EXPECT_EQ(FormatPlanText(plan), expected);
    // Formatting is stable: the canonical text, and the fixture SimpleThroat, read and write back
    // unchanged.
    EXPECT_EQ(FormatPlanText(Parse(expected)), expected);
    EXPECT_EQ(FormatPlanText(Parse(SimpleThroat)), SimpleThroat);
}

// A fixture of its own over TempDir, so each test gets the dir_ folder to write its files into.
class PlanFileOnDisk : public test_files::TempDir {};

TEST_F(PlanFileOnDisk, SavesThroughTheSafeSaveAndLoads)
{
    const std::filesystem::path path = dir_ / "zhlavi.plan";
    // The plan is saved and loaded through the file, and the text has to survive unchanged.
    ASSERT_TRUE(SavePlanFile(path, Parse(SimpleThroat)));
    const PlanReadOutcome loaded = LoadPlanFile(path);
    ASSERT_TRUE(loaded.ok) << loaded.RefusalText();
    EXPECT_EQ(FormatPlanText(loaded.plan), SimpleThroat);

    const PlanReadOutcome missing = LoadPlanFile(dir_ / "chybi.plan");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.line, 0);
    EXPECT_NE(missing.message.find("Plán nelze otevřít"), std::string::npos);
}

struct RefusalCase {
    const char* name;
    std::string lines;  // after the mark, which is line 1
    int line;
    std::string message;
};

// Every refusal names its line and says what is wrong; nothing of a refused plan is kept.
TEST(PlanFile, RefusesWithLineAndSentence)
{
    // Point P names toe A, straight B and diverging C but has tracks only to A and B; it is shared
    // by two cases below.
    const std::string point =
        "node A 0 0\nnode B 1 0\nnode C 2 0\nnode P 1 1 point=1 toe=A straight=B diverging=C\n"
        "track P A\ntrack P B\n";
    const std::vector<RefusalCase> cases = {
        {"unknown element", "node A 0 0\nsemafor N1\n", 3,
         "Neznámý prvek „semafor“ (node, track, signal nebo button)."},
        {"id with a dot", "node A.1 0 0\n", 2, "Chybné id „A.1“: povoleno 1 až 16 znaků A-Z, a-z, 0-9, _ a -."},
        {"id of 17", "node ABCDEFGHIJKLMNOPQ 0 0\n", 2,
         "Chybné id „ABCDEFGHIJKLMNOPQ“: povoleno 1 až 16 znaků A-Z, a-z, 0-9, _ a -."},
        {"coordinate 200", "node A 200 0\n", 2, "Souřadnice uzlu „A“ musí být celá čísla 0 až 199."},
        {"negative coordinate", "node A 0 -1\n", 2, "Souřadnice uzlu „A“ musí být celá čísla 0 až 199."},
        {"no coordinates", "node A\n", 2, "Uzel potřebuje id a souřadnice X Y."},
        {"unknown attribute", "node A 0 0 colour=red\n", 2, "Neznámý atribut „colour“ uzlu."},
        {"attribute twice", "node A 0 0 end=stop end=line\n", 2, "Atribut „end“ je uveden dvakrát."},
        {"not key=value", "node A 0 0 stop\n", 2, "Očekáván atribut ve tvaru klíč=hodnota, ne „stop“."},
        {"point without legs", "node P 0 0 point=1 toe=A\n", 2,
         "Výhybka potřebuje všechny čtyři atributy point, toe, straight a diverging."},
        {"machine 9", "node P 0 0 point=9 toe=A straight=B diverging=C\n", 2,
         "Číslo přestavníku musí být 1 až 8, ne „9“."},
        {"point and end", "node P 0 0 point=1 toe=A straight=B diverging=C end=stop\n", 2,
         "Uzel „P“ může být jen jedno z: výhybka, křížení, konec."},
        {"bad end", "node A 0 0 end=wall\n", 2, "Konec je end=stop, end=line nebo end=partner, ne „wall“."},
        {"one crossing pair", "node X 0 0 cross=a-b\n", 2, "Křížení se zapisuje cross=ID-ID,ID-ID."},
        {"duplicate node", "node A 0 0\nnode A 1 1\n", 3, "Uzel „A“ je uveden dvakrát (poprvé na řádku 2)."},
        {"bad detector", "node A 0 0\nnode B 1 0\ntrack A B det=D9\n", 4,
         "Detektor je D1 až D8 nebo rD1 až rD8, ne „D9“."},
        {"bad kolej", "node A 0 0\nnode B 1 0\ntrack A B kolej=8\n", 4, "Kolej je 1 až 7, ne „8“."},
        {"bad sensor", "node A 0 0\nnode B 1 0\ntrack A B sensor=S1\n", 4,
         "Snímač je SN1 až SN8 nebo rSN1 až rSN8, ne „S1“."},
        {"track to a missing node", "node A 0 0\ntrack A B\n", 3, "Úsek „A“ – „B“ vede do neexistujícího uzlu „B“."},
        {"two tracks between the same nodes", "node A 0 0\nnode B 1 0\ntrack A B\ntrack B A\n", 5,
         "Mezi uzly „B“ a „A“ je více než jeden úsek."},
        {"point short of a track", point, 5,
         "Výhybka 1 („P“): hrot (toe), rovná (straight) a odbočná (diverging) větev musí vést právě po jejích "
         "třech úsecích."},
        {"machine used twice",
         point + "track P C\nnode Q 3 3 point=1 toe=A straight=B diverging=C\ntrack Q A\ntrack Q B\ntrack Q C\n", 9,
         "Přestavník 1 je už výhybkou „P“."},
        {"plain node with three tracks",
         "node A 0 0\nnode B 1 0\nnode C 2 0\nnode D 3 0\ntrack A B\ntrack A C\ntrack A D\n", 2,
         "Uzel „A“ má 3 úseky, ale není výhybkou ani křížením."},
        {"end with two tracks", "node A 0 0 end=stop\nnode B 1 0\nnode C 2 0\ntrack A B\ntrack A C\n", 2,
         "Konec „A“ musí mít právě jeden úsek."},
        {"signal toward no neighbour", "node A 0 0\nnode B 1 0\nnode C 2 0\ntrack A B\nsignal N1 at=A toward=C\n", 6,
         "Návěstidlo N1: směr „C“ není soused uzlu „A“."},
        {"signal name", "node A 0 0\nsignal N16 at=A toward=A\n", 3,
         "Návěstidlo je N1 až N15 nebo rN1 až rN15, ne „N16“."},
        {"signal without toward", "node A 0 0\nsignal N1 at=A\n", 3, "Návěstidlo N1 potřebuje at=ID a toward=ID."},
        {"duplicate signal", "node A 0 0\nnode B 1 0\ntrack A B\nsignal rN1 at=A toward=B\nsignal rN1 at=B toward=A\n",
         6, "Návěstidlo rN1 je uvedeno dvakrát (poprvé na řádku 5)."},
        {"bad kind", "node A 0 0\nsignal N1 at=A toward=B kind=distant\n", 3,
         "Druh návěstidla je kind=main nebo kind=shunt, ne „distant“."},
        {"button at a missing node", "node A 0 0\nbutton TL3 at=B\n", 3, "Tlačítko TL3 je u neexistujícího uzlu „B“."},
        {"button 17", "node A 0 0\nbutton TL17 at=A\n", 3, "Tlačítko je TL1 až TL16, ne „TL17“."},
        {"duplicate button", "node A 0 0\nbutton TL1 at=A\nbutton TL1 at=A\n", 4,
         "Tlačítko TL1 je uvedeno dvakrát (poprvé na řádku 3)."},
        {"button role", "node A 0 0\nbutton TL1 at=A role=both\n", 3,
         "Úloha tlačítka je role=from (jen ODKUD) nebo role=to (jen KAM), ne „both“."},
        {"crossing pair that splits two ways",
         "node a 0 0\nnode a-b 0 1\nnode b 0 2\nnode b-c 0 3\nnode c 0 4\nnode X 1 1 cross=a-b-c,a-b\n", 7,
         "Dvojici křížení „a-b-c“ nelze jednoznačně rozdělit na dvě id uzlů (ID-ID)."},
    };
    // Each text gets the mark prefixed. A refused plan must come back with no nodes and no tracks,
    // so nothing of it is kept.
    for (const RefusalCase& c : cases) {
        const PlanReadOutcome outcome = ParsePlanText("VOSKAR-PLAN 1\n" + c.lines);
        EXPECT_FALSE(outcome.ok) << c.name;
        EXPECT_EQ(outcome.line, c.line) << c.name;
        EXPECT_EQ(outcome.message, c.message) << c.name;
        EXPECT_TRUE(outcome.plan.nodes.empty() && outcome.plan.tracks.empty()) << c.name;
    }
}

TEST(PlanFile, RefusesAFileWithoutTheMark)
{
    for (const std::string text : {"", "VOSKAR-PLAN 2\n", "node A 0 0\n", "K2.4\n"}) {
        const PlanReadOutcome outcome = ParsePlanText(text);
        EXPECT_FALSE(outcome.ok) << text;
        EXPECT_EQ(outcome.line, 1);
        EXPECT_EQ(outcome.RefusalText(), "řádek 1: Soubor není plán zhlaví: první řádek musí být „VOSKAR-PLAN 1“.");
    }
}

// An editor reads an unfinished plan whole and gets each problem at its element; the complete
// reading refuses the same file at the first problem's line.
TEST(PlanProblems, UnfinishedPlanLoadsWithItsProblemsPerElement)
{
    // Three problems at once: P's diverging leg names C, which does not exist, and P has only two
    // tracks; the track B Z leads to a missing Z; and A's only neighbour is P, not B.
    const std::string text =
        "VOSKAR-PLAN 1\n"
        "node A 0 0\n"
        "node P 5 0 point=2 toe=A straight=B diverging=C\n"
        "node B 9 0\n"
        "track A P\n"
        "track P B\n"
        "track B Z\n"
        "signal N1 at=A toward=B\n"
        "button TL1 at=A\n";
    // The Unfinished reading accepts the plan and keeps the problems beside it instead of refusing
    // it.
    const PlanReadOutcome unfinished = ParsePlanText(text, PlanReading::Unfinished);
    ASSERT_TRUE(unfinished.ok) << unfinished.RefusalText();
    // Writing and reading back must keep an unfinished plan as it is, so an editor can save work
    // in progress.
    const PlanReadOutcome again = ParsePlanText(FormatPlanText(unfinished.plan), PlanReading::Unfinished);
    ASSERT_TRUE(again.ok) << "an unfinished plan writes and reads back";
    EXPECT_EQ(FormatPlanText(again.plan), FormatPlanText(unfinished.plan));
    // Each problem gives the element kind, its index in its list, its line and the text. P is node
    // 1 because nodes keep the written order, and B Z is track 2.
    const std::vector<PlanProblem> expected = {
        {PlanElementKind::Node, 1, 3,
         "Výhybka 2 („P“): hrot (toe), rovná (straight) a odbočná (diverging) větev musí vést právě po jejích třech "
         "úsecích."},
        {PlanElementKind::Track, 2, 7, "Úsek „B“ – „Z“ vede do neexistujícího uzlu „Z“."},
        {PlanElementKind::Signal, 0, 8, "Návěstidlo N1: směr „B“ není soused uzlu „A“."},
    };
    EXPECT_EQ(unfinished.problems, expected);
    // Listing the problems again from the parsed plan gives the same lines, so the plan keeps each
    // element's line.
    EXPECT_EQ(ListPlanProblems(unfinished.plan), expected);

    const PlanReadOutcome complete = ParsePlanText(text);
    EXPECT_FALSE(complete.ok);
    EXPECT_EQ(complete.line, 3);
    EXPECT_EQ(complete.message, expected.front().text);
}

// A plan built in memory (an editor's) has no lines; its problems still point at the element.
TEST(PlanProblems, PlanMadeInMemory)
{
    // SimpleThroat has no problems, so the two added elements cause exactly the two expected ones.
    TrackPlan plan = Parse(SimpleThroat);
    EXPECT_TRUE(ListPlanProblems(plan).empty());
    PlanNode twin;
    twin.id = "A";
    plan.nodes.push_back(twin);
    PlanButton stray;
    stray.number = 5;
    stray.at = "nikde";
    plan.buttons.push_back(stray);
    const std::vector<PlanProblem> expected = {
        {PlanElementKind::Node, 7, 0, "Uzel „A“ je uveden dvakrát."},
        {PlanElementKind::Button, 3, 0, "Tlačítko TL5 je u neexistujícího uzlu „nikde“."},
    };
    EXPECT_EQ(ListPlanProblems(plan), expected);
}

// Builds a route with only the fields a walk is tested on. A brace list such as {1} sets point 1
// to position 1 and leaves the other seven at 0.
TRouteDef Route(int from, int to, std::array<std::int32_t, 8> switchPos, int signal1 = 0)
{
    TRouteDef route;
    route.ButtonFrom = from;
    route.ButtonTo = to;
    route.SwitchPos = switchPos;
    route.Signal1 = signal1;
    return route;
}

// Turns the node indices of a path into ids, so that failures print readable lists.
std::vector<std::string> NodeIds(const TrackPlan& plan, const PlanPath& path)
{
    std::vector<std::string> ids;
    for (const std::size_t n : path.nodes) {
        ids.push_back(plan.nodes[n].id);
    }
    return ids;
}

// One walk: plan points at a fixture text that is parsed for each case; text is empty when the
// walk reached KAM.
struct WalkCase {
    const char* name;
    const std::string* plan;
    TRouteDef route;
    WalkEnd end;
    std::string text;
    std::vector<std::string> nodes;
};

// Where a route's point positions lead: to KAM, or where the walk ends and why.
TEST(PlanWalk, FollowsTheRoutesPointPositions)
{
    // In these cases position 1 leads on from A to K1 and position 2 is ODBOČ, toward K2. Position
    // 0, NIC, and the out-of-range 3 both stop at the point. A trailing move through a point set
    // against it stops there. A missing button gives an empty path. The diamond crossing is passed
    // with no point set at all.
    const std::vector<WalkCase> cases = {
        {"entry", &SimpleThroat, Route(1, 2, {1}), WalkEnd::Reached, "", {"A", "P", "K1"}},
        {"departure trailing the point", &SimpleThroat, Route(2, 1, {1}, 2), WalkEnd::Reached, "", {"K1", "P", "A"}},
        {"point left at NIC",
         &SimpleThroat,
         Route(1, 2, {0}),
         WalkEnd::PointWithoutPosition,
         "končí na výhybce 1 bez polohy",
         {"A", "P"}},
        {"point position 3",
         &SimpleThroat,
         Route(1, 2, {3}),
         WalkEnd::PointWithoutPosition,
         "končí na výhybce 1 bez polohy",
         {"A", "P"}},
        {"the other track",
         &SimpleThroat,
         Route(1, 2, {2}),
         WalkEnd::StationTrack,
         "končí na koleji 2",
         {"A", "P", "K2", "E2"}},
        {"trailing against the point",
         &SimpleThroat,
         Route(2, 1, {2}, 2),
         WalkEnd::PointAgainst,
         "končí na výhybce 1 v poloze ODBOČ",
         {"K1", "P"}},
        {"past KAM onto the line",
         &SimpleThroat,
         Route(2, 3, {1}, 2),
         WalkEnd::PlanEnd,
         "končí na trati v uzlu L",
         {"K1", "P", "A", "L"}},
        {"button not on the plan", &SimpleThroat, Route(1, 9, {1}), WalkEnd::NoButton, "tlačítko TL9 není v plánu", {}},
        {"round the loop",
         &plan_fixtures::Loop,
         Route(1, 2, {1, 1}),
         WalkEnd::Loop,
         "končí ve smyčce v uzlu P1",
         {"S", "X2", "P1", "L1", "M", "L2"}},
        {"through the crossing", &plan_fixtures::Diamond, Route(3, 4, {}), WalkEnd::Reached, "", {"c", "X", "d"}},
    };
    // Every case is checked for where the walk ended, its text and the nodes it visited.
    for (const WalkCase& c : cases) {
        const TrackPlan plan = Parse(*c.plan);
        const PlanWalk walk = WalkRoute(plan, c.route);
        EXPECT_EQ(walk.end, c.end) << c.name;
        EXPECT_EQ(walk.text, c.text) << c.name;
        EXPECT_EQ(NodeIds(plan, walk.path), c.nodes) << c.name;
        // A path's tracks and nodes must stay consistent: one track fewer than nodes, and none for
        // an empty path; for example A, P, K1 has two tracks.
        EXPECT_EQ(walk.path.tracks.size() + (walk.path.nodes.empty() ? 0 : 1), walk.path.nodes.size()) << c.name;
    }
}

// An unfinished plan is walked as far as it is sound: a point short of a track passes nothing.
TEST(PlanWalk, UnfinishedPointPassesNothing)
{
    // Point 1 has only the tracks to A and B; the one problem is that P lacks its third track.
    const PlanReadOutcome outcome = ParsePlanText(
        "VOSKAR-PLAN 1\n"
        "node A 0 0\nnode P 1 0 point=1 toe=A straight=B diverging=C\n"
        "node B 2 0\nnode C 2 1\n"
        "track A P\ntrack P B\n"
        "button TL1 at=A\nbutton TL2 at=B\n",
        PlanReading::Unfinished);
    ASSERT_TRUE(outcome.ok) << outcome.RefusalText();
    ASSERT_EQ(outcome.problems.size(), 1u);
    // The straight position would lead to B, but the unsound point passes nothing, so the walk
    // ends at P with PlanEnd.
    const PlanWalk walk = WalkRoute(outcome.plan, Route(1, 2, {1}));
    EXPECT_EQ(walk.end, WalkEnd::PlanEnd);
    EXPECT_EQ(walk.text, "končí v uzlu P");
    // The path search finds nothing through the unfinished point either.
    EXPECT_TRUE(FindPlanPaths(outcome.plan, 0, 2).empty());
}

// The window draws what a walk used: the tracks between its nodes and the legs it took.
TEST(PlanWalk, GivesTheTracksAndLegsWalked)
{
    // Both points set to 2 take the crossover from X2 over P2 and P1 to S1.
    const TrackPlan plan = Parse(plan_fixtures::Crossover);
    const PlanWalk walk = WalkRoute(plan, Route(4, 1, {2, 2}));
    ASSERT_TRUE(walk.Reached()) << walk.text;
    EXPECT_EQ(NodeIds(plan, walk.path), (std::vector<std::string>{"X2", "P2", "P1", "S1"}));
    ASSERT_EQ(walk.path.tracks.size(), 3u);
    // The middle of the three tracks is the one between P1 and P2.
    EXPECT_TRUE(plan.tracks[walk.path.tracks[1]].Joins("P1", "P2"));
    // The path records the positions of the points it used, 2 and 2 for points 1 and 2, and 0 for
    // the six it did not pass.
    EXPECT_EQ(walk.path.switchPos, (std::array<int, PlanPointCount>{2, 2, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace voskar
