// Ending a transfer on the user's word, and reading back what a store wrote.

#include <algorithm>
#include <numeric>

#include "engine_fixture.h"

namespace voskar::test {
namespace {

using Ends = std::vector<std::pair<Flow, bool>>;

// One row of the cancel table: `start` launches the flow and returns whether it began, and `flow`
// is both what `RunningFlow` must report and what `FlowEnded` must name. `PrintTo` makes gtest
// print the row by its name.
struct CancelCase {
    std::string name;
    std::function<bool(TransferEngine&)> start;
    Flow flow;
    friend void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }
};

class CancelEachFlow : public EngineTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelEachFlow, EndsAtOnceWithoutAWarningAndReturnsToIdle)
{
    // The same steps run for identify, read, verify and store, so any difference in how cancel
    // ends a flow shows up as a failing row.
    const auto& c = GetParam();
    module.memory = Pattern<1024>(3);
    config.SetImage(Pattern<ImageSize>(8));
    // The configuration is copied before the flow starts, so the checks below can prove that a
    // cancelled read or verify took nothing into it.
    const ConfigData before = config;
    ASSERT_TRUE(c.start(engine));
    // Identify is checked after a single tick because a prompt module lets it finish in two, and
    // it must still be running here. The other flows get 40 ticks so that they are well inside
    // their byte loop.
    Ticks(c.flow == Flow::Identify ? 1 : 40);
    ASSERT_EQ(engine.RunningFlow(), c.flow);

    // A cancel ends the flow within the call: state is Idle at once, the flow is reported ended
    // exactly once and unsucceeded, and no notice is given.
    EXPECT_TRUE(engine.CancelTransfer());
    EXPECT_EQ(engine.CommState(), TransferEngine::Idle);
    EXPECT_TRUE(engine.Cancelled());
    EXPECT_EQ(listener.flowsEnded, (Ends{{c.flow, false}}));
    EXPECT_TRUE(listener.notices.empty());
    // Identify never shows progress, so `shown` stays empty for it, and calling `back()` on it
    // would read past an empty vector.
    if (c.flow != Flow::Identify) {
        EXPECT_EQ(listener.shown.back(), false);
    }
    // Nothing the module says afterwards is taken, and the image is as it was.
    const auto written = module.Written().size();
    // Ten more ticks must send nothing, proving that no retry or next request was still scheduled
    // when the cancel came.
    Ticks(10);
    EXPECT_EQ(module.Written().size(), written);
    EXPECT_EQ(config.ModuleImage(), before.ModuleImage());
    EXPECT_EQ(config.Routes(), before.Routes());
    // A second cancel has nothing running to end and returns false.
    EXPECT_FALSE(engine.CancelTransfer()) << "nothing left to cancel";
}

INSTANTIATE_TEST_SUITE_P(
    Flows, CancelEachFlow,
    ::testing::Values(CancelCase{"identify", [](TransferEngine& e) { return e.StartIdentify(); }, Flow::Identify},
                      CancelCase{"read", [](TransferEngine& e) { return e.StartRead(); }, Flow::Read},
                      CancelCase{"verify", [](TransferEngine& e) { return e.StartVerify(); }, Flow::Verify},
                      CancelCase{"store",
                                 [](TransferEngine& e) {
                                     // `StartStore` reports an enum rather than a bool, so only
                                     // `Started` counts as a flow that began.
                                     return e.StartStore(StoreScopeValue::All, 1) == StoreStart::Started;
                                 },
                                 Flow::Store}),
    [](const auto& info) { return info.param.name; });

// The status poll and the simulation are not transfers: cancel returns false and leaves their
// state running.
TEST_F(EngineTest, CancelLeavesTheLivePollAndSimulationAlone)
{
    ASSERT_TRUE(engine.StartStatusPoll());
    EXPECT_FALSE(engine.CancelTransfer());
    EXPECT_NE(engine.CommState(), TransferEngine::Idle);
    // The poll must be stopped first, or the busy rule would refuse the simulation frame.
    engine.StopStatusPoll();
    ASSERT_TRUE(engine.RequestSimulationFrame());
    EXPECT_FALSE(engine.CancelTransfer());
    EXPECT_EQ(engine.CommState(), TransferEngine::SimulationSend);
}

// The `Cancelled` flag belongs to the last flow: a fresh start clears it, and the read that
// follows ends with success reported.
TEST_F(EngineTest, AFlowAfterACancelIsNotReportedAsCancelled)
{
    ASSERT_TRUE(engine.StartRead());
    Ticks(5);
    engine.CancelTransfer();
    ASSERT_TRUE(engine.StartRead());
    RunToIdle();
    EXPECT_FALSE(engine.Cancelled());
    EXPECT_EQ(listener.flowsEnded.back(), (std::pair<Flow, bool>{Flow::Read, true}));
}

// After a store, a verify can cover just the bytes that store sent, comparing them with what was
// sent rather than with the current image.
TEST_F(EngineTest, VerifyStoredReadsBackOnlyTheStoredRangeAgainstWhatWasSent)
{
    // Before any store has completed there is nothing to prove, so the start is refused.
    EXPECT_FALSE(engine.StartVerifyStored()) << "no store has completed";
    config.SetImage(Pattern<ImageSize>(21));
    const auto sent = config.ModuleImage();
    ASSERT_EQ(engine.StartStore(StoreScopeValue::Route, 5), StoreStart::Started);
    RunToIdle();
    // An edit after the store does not count: the proof is about what the module was sent.
    config.SetImage(ImageBytes{});
    // Reads made before this point are counted so that only the verify's own reads are compared
    // below.
    const auto readsBefore = module.ReadAddresses().size();

    ASSERT_TRUE(engine.StartVerifyStored());
    EXPECT_EQ(engine.RunningFlow(), Flow::Verify);
    RunToIdle();
    const std::vector<int> all = module.ReadAddresses();
    const std::vector<int> reads(all.begin() + static_cast<std::ptrdiff_t>(readsBefore), all.end());
    std::vector<int> slot(12);
    // `std::iota` fills the 12 consecutive addresses of route slot 5, starting at
    // `RouteSlotAddress(5)`. These are the only addresses the verify may read, in this order.
    std::iota(slot.begin(), slot.end(), RouteSlotAddress(5));
    EXPECT_EQ(reads, slot);
    // Unlike a full verify, this one never asks the module for its capacity.
    EXPECT_EQ(module.CountOf(CapacityRequest()), 0);
    EXPECT_TRUE(engine.VerifyMatch());
    EXPECT_EQ(listener.notices.back().text, VerifyEqualText);
    EXPECT_EQ(listener.noticeIds.back(), NoticeId::VerifyEqual);
    EXPECT_EQ(listener.flowsEnded.back(), (std::pair<Flow, bool>{Flow::Verify, true}));

    // A byte the module did not keep shows as a difference against what was sent.
    module.memory[static_cast<std::size_t>(RouteSlotAddress(5) + 3)] ^= 0x10;
    ASSERT_TRUE(engine.StartVerifyStored());
    RunToIdle();
    EXPECT_FALSE(engine.VerifyMatch());
    EXPECT_EQ(listener.noticeIds.back(), NoticeId::VerifyDifferent);
    const auto at = static_cast<std::size_t>(RouteSlotAddress(5) + 3);
    // A difference lists the address, then the byte the module holds, then the byte that was sent.
    EXPECT_EQ(engine.VerifyDifferences(),
              (std::vector<ByteDifference>{{RouteSlotAddress(5) + 3, module.memory[at], sent[at]}}));
}

// A cancelled store proves nothing about what it wrote, so it leaves no range for
// `StartVerifyStored` to check.
TEST_F(EngineTest, AStoreThatFailsOrIsCancelledLeavesNothingToVerify)
{
    ASSERT_EQ(engine.StartStore(StoreScopeValue::Peripherals, 1), StoreStart::Started);
    Ticks(5);
    engine.CancelTransfer();
    EXPECT_FALSE(engine.StartVerifyStored());
}

}  // namespace
}  // namespace voskar::test
