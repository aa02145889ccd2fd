// The edits a drawing makes to a plan keep its references sound: a removed node or track leaves
// no point, crossing, signal or button naming it; a rename reaches every reference; moves and
// joins refuse what would break the grid or repeat a track; a point's diverging leg is the track
// left over; a crossing pairs opposite tracks.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "plan_edits.h"

namespace voskar {
namespace {

// a - p - b, with c on p's diverging leg: point 1 at p, a signal at a toward p, a button at b.
TrackPlan SmallThroat()
{
    const PlanReadOutcome read = ParsePlanText(
        "VOSKAR-PLAN 1\n"
        "node a 0 10\n"
        "node p 10 10 point=1 toe=a straight=b diverging=c\n"
        "node b 20 10\n"
        "node c 20 20\n"
        "track a p det=D1\n"
        "track p b\n"
        "track p c\n"
        "signal N1 at=a toward=p\n"
        "signal N2 at=c toward=p\n"
        "button TL1 at=a\n"
        "button TL2 at=b\n");
    EXPECT_TRUE(read.ok) << read.RefusalText();
    return read.plan;
}

TEST(PlanEdits, RemovingANodeTakesWhatNamesIt)
{
    TrackPlan plan = SmallThroat();
    RemovePlanNode(plan, "b");
    EXPECT_FALSE(FindPlanNode(plan, "b"));
    EXPECT_FALSE(FindPlanTrack(plan, "p", "b"));
    EXPECT_FALSE(FindPlanButton(plan, 2));
    const PlanNode& p = plan.nodes[*FindPlanNode(plan, "p")];
    EXPECT_EQ(p.point, 1);  // still meant as a point: its problem says a leg is missing
    EXPECT_EQ(p.straight, "");
    EXPECT_EQ(p.diverging, "c");
    EXPECT_FALSE(ListPlanProblems(plan).empty());

    RemovePlanNode(plan, "p");  // the signals facing it go too
    EXPECT_TRUE(plan.planSignals.empty());
    EXPECT_TRUE(plan.tracks.empty());
    EXPECT_EQ(plan.buttons.size(), 1u);
}

TEST(PlanEdits, RemovingATrackTakesTheSignalsAlongIt)
{
    TrackPlan plan = SmallThroat();
    RemovePlanTrack(plan, "p", "a");  // named in the other order
    EXPECT_FALSE(FindPlanTrack(plan, "a", "p"));
    EXPECT_FALSE(FindPlanSignal(plan, 1, false));
    EXPECT_TRUE(FindPlanSignal(plan, 2, false));
    EXPECT_EQ(plan.nodes[*FindPlanNode(plan, "p")].toe, "");
}

TEST(PlanEdits, SplitKeepsWhatTheTrackCarriedAndWhatNamedItsEnds)
{
    TrackPlan plan = SmallThroat();
    ASSERT_TRUE(SplitPlanTrack(plan, "p", "a", "m", 5, 10));  // named in the other order
    EXPECT_FALSE(FindPlanTrack(plan, "a", "p"));
    ASSERT_TRUE(FindPlanTrack(plan, "a", "m"));
    ASSERT_TRUE(FindPlanTrack(plan, "m", "p"));
    EXPECT_EQ(plan.tracks[*FindPlanTrack(plan, "a", "m")].detector, 1);
    EXPECT_EQ(plan.tracks[*FindPlanTrack(plan, "m", "p")].detector, 1);
    EXPECT_EQ(plan.nodes[*FindPlanNode(plan, "p")].toe, "m");
    EXPECT_EQ(plan.planSignals[*FindPlanSignal(plan, 1, false)].toward, "m");
    EXPECT_TRUE(ListPlanProblems(plan).empty());

    const std::string before = FormatPlanText(plan);
    EXPECT_FALSE(SplitPlanTrack(plan, "a", "p", "n", 3, 10));   // no such track any more
    EXPECT_FALSE(SplitPlanTrack(plan, "p", "b", "a", 15, 10));  // id taken
    EXPECT_FALSE(SplitPlanTrack(plan, "p", "b", "n", 20, 10));  // b stands there
    EXPECT_EQ(FormatPlanText(plan), before);
}

TEST(PlanEdits, RenameReachesEveryReference)
{
    TrackPlan plan = SmallThroat();
    ASSERT_TRUE(RenamePlanNode(plan, "p", "vyh1"));
    const std::string written = FormatPlanText(plan);
    EXPECT_EQ(written.find(" p "), std::string::npos);
    EXPECT_EQ(written.find("=p"), std::string::npos);
    EXPECT_TRUE(ListPlanProblems(plan).empty());
    EXPECT_EQ(WalkRoute(plan,
                        [] {
                            TRouteDef route;
                            route.ButtonFrom = 1;
                            route.ButtonTo = 2;
                            route.SwitchPos[0] = 1;
                            route.Signal1 = 1;
                            return route;
                        }())
                  .end,
              WalkEnd::Reached);

    EXPECT_FALSE(RenamePlanNode(plan, "vyh1", "a"));          // taken
    EXPECT_FALSE(RenamePlanNode(plan, "vyh1", "s mezerou"));  // no id
    EXPECT_FALSE(RenamePlanNode(plan, "vyh1", std::string(PlanIdMaxLength + 1, 'x')));
    EXPECT_EQ(FormatPlanText(plan), written);
}

TEST(PlanEdits, MovesAndJoinsRefuseWhatWouldBreakThePlan)
{
    TrackPlan plan = SmallThroat();
    const std::string before = FormatPlanText(plan);
    struct Case {
        std::vector<std::string> ids;
        int dx;
        int dy;
        bool moved;
    };
    const Case cases[] = {
        {{"a"}, -1, 0, false},            // off the grid
        {{"c"}, 0, PlanGridLast, false},  // off the grid at the far edge
        {{"a"}, 10, 0, false},            // onto p
        {{"a", "p"}, 10, 0, false},       // p onto b, which stays
        {{"a", "p", "b"}, 10, 0, true},   // each onto a place left by another
        {{"c"}, 0, -5, true},
    };
    for (const Case& c : cases) {
        TrackPlan moved = plan;
        EXPECT_EQ(MovePlanNodes(moved, c.ids, c.dx, c.dy), c.moved) << c.ids.front() << " " << c.dx << " " << c.dy;
        if (!c.moved) {
            EXPECT_EQ(FormatPlanText(moved), before);
        }
    }
    EXPECT_FALSE(JoinPlanNodes(plan, "a", "a"));
    EXPECT_FALSE(JoinPlanNodes(plan, "p", "a"));  // joined already, in the other order
    EXPECT_FALSE(JoinPlanNodes(plan, "a", "zz"));
    EXPECT_TRUE(JoinPlanNodes(plan, "a", "c"));
    EXPECT_FALSE(AddPlanNode(plan, "a", 5, 5));
    EXPECT_EQ(NewPlanNodeId(plan), "u1");
    ASSERT_TRUE(AddPlanNode(plan, "u1", 300, -4));  // kept within the grid
    EXPECT_EQ(plan.nodes.back().x, PlanGridLast);
    EXPECT_EQ(plan.nodes.back().y, 0);
    EXPECT_EQ(NewPlanNodeId(plan), "u2");
}

TEST(PlanEdits, PointTakesTheLeftOverTrackAsItsDivergingLeg)
{
    TrackPlan plan = SmallThroat();
    SetPlanPoint(plan, "p", 3, "b", "c");
    const PlanNode& p = plan.nodes[*FindPlanNode(plan, "p")];
    EXPECT_EQ(p.point, 3);
    EXPECT_EQ(p.toe, "b");
    EXPECT_EQ(p.diverging, "a");
    SetPlanPoint(plan, "p", 0, "b", "c");
    EXPECT_FALSE(plan.nodes[*FindPlanNode(plan, "p")].IsPoint());
    EXPECT_EQ(plan.nodes[*FindPlanNode(plan, "p")].toe, "");
}

TEST(PlanEdits, ThirdTrackMakesAPointShapedByTheDrawing)
{
    // A point whose legs leave toward the right: toe to the left, straight on, diverging down.
    struct Case {
        const char* name;
        int toeX, toeY, straightX, straightY, divergingX, divergingY;
    };
    const Case cases[] = {
        {"to the right, diverging down", 0, 10, 20, 10, 20, 20},
        {"to the left, diverging up", 20, 10, 0, 10, 0, 0},
        {"down a slope, diverging level", 0, 0, 20, 20, 20, 10},
    };
    for (const Case& c : cases) {
        TrackPlan plan;
        ASSERT_TRUE(AddPlanNode(plan, "p", 10, 10));
        ASSERT_TRUE(AddPlanNode(plan, "d", c.divergingX, c.divergingY));
        ASSERT_TRUE(AddPlanNode(plan, "t", c.toeX, c.toeY));
        ASSERT_TRUE(AddPlanNode(plan, "s", c.straightX, c.straightY));
        for (const char* other : {"d", "t"}) {
            ASSERT_TRUE(JoinPlanNodes(plan, "p", other));
            EXPECT_FALSE(MakePlanPoint(plan, "p")) << c.name;  // two tracks: a plain node
        }
        ASSERT_TRUE(JoinPlanNodes(plan, "s", "p"));
        ASSERT_TRUE(MakePlanPoint(plan, "p")) << c.name;
        const PlanNode& p = plan.nodes[0];
        EXPECT_EQ(p.point, 1) << c.name;
        EXPECT_EQ(p.toe, "t") << c.name;
        EXPECT_EQ(p.straight, "s") << c.name;
        EXPECT_EQ(p.diverging, "d") << c.name;
        EXPECT_TRUE(ListPlanProblems(plan).empty()) << c.name;
        EXPECT_FALSE(MakePlanPoint(plan, "p")) << c.name;  // a point already
    }
}

TEST(PlanEdits, ThirdTrackTakesTheLowestFreeMachineOrNone)
{
    TrackPlan plan = SmallThroat();  // machine 1 is taken by p
    ASSERT_TRUE(AddPlanNode(plan, "q", 30, 10));
    for (const char* other : {"x", "y", "z"}) {
        ASSERT_TRUE(AddPlanNode(plan, other, 40, static_cast<int>(plan.nodes.size())));
        ASSERT_TRUE(JoinPlanNodes(plan, "q", other));
    }
    ASSERT_TRUE(MakePlanPoint(plan, "q"));
    EXPECT_EQ(plan.nodes[*FindPlanNode(plan, "q")].point, 2);
    int machine = 3;  // machines 3..8 go to the six plain nodes: every machine in use
    for (PlanNode& node : plan.nodes) {
        if (!node.IsPoint()) {
            node.point = machine++;
        }
    }
    ASSERT_EQ(machine, PlanPointCount + 1);
    TrackPlan full = plan;
    ASSERT_TRUE(AddPlanNode(full, "r", 50, 50));
    for (const char* other : {"a", "b", "c"}) {
        ASSERT_TRUE(JoinPlanNodes(full, "r", other));
    }
    EXPECT_FALSE(MakePlanPoint(full, "r"));
}

TEST(PlanEdits, CrossingPairsOppositeTracks)
{
    TrackPlan plan;
    for (const auto& [id, x, y] : std::vector<std::tuple<std::string, int, int>>{
             {"x", 10, 10}, {"w", 0, 10}, {"e", 20, 10}, {"nw", 0, 0}, {"se", 20, 20}}) {
        ASSERT_TRUE(AddPlanNode(plan, id, x, y));
    }
    for (const char* other : {"nw", "w", "se", "e"}) {
        ASSERT_TRUE(JoinPlanNodes(plan, "x", other));
    }
    SetPlanCrossing(plan, "x", true);
    const PlanNode& x = plan.nodes[0];
    ASSERT_EQ(x.cross.size(), 2u);
    EXPECT_EQ(x.cross[0], std::make_pair(std::string("nw"), std::string("se")));
    EXPECT_EQ(x.cross[1], std::make_pair(std::string("w"), std::string("e")));
    EXPECT_TRUE(ListPlanProblems(plan).empty());
    SetPlanCrossing(plan, "x", false);
    EXPECT_FALSE(plan.nodes[0].IsCrossing());
}

}  // namespace
}  // namespace voskar
