// The states the live tools switch on: status poll, send-once and the partner exchange.

#include <ostream>

#include "engine_fixture.h"

namespace voskar::test {
namespace {

using Engine = TransferEngine;

// ---- Status poll: 30..33 -----------------------------------------------------------------------

TEST_F(EngineTest, StatusPollAsksEveryFourthTickUntilStopped)
{
    // Starting sends nothing yet: the state is StatusSend (30) until the next tick writes the
    // request.
    ASSERT_TRUE(engine.StartStatusPoll());
    EXPECT_EQ(engine.CommState(), Engine::StatusSend);
    Ticks(12);
    // The cycle is four ticks, 30 to 33, so requests go out at ticks 1, 5 and 9. After 12 ticks
    // the fourth request is due again.
    EXPECT_EQ(module.TicksOf(StatusRequest()), (std::vector<int>{1, 5, 9}));
    EXPECT_EQ(engine.CommState(), Engine::StatusSend);
}

class StopStatusPoll : public EngineTest, public ::testing::WithParamInterface<int> {};

// After k ticks the poll sits in state 30 + k, and stopping returns to Idle at once from each of
// them. Only k = 0 has written no request, since the first goes out at tick 1. Nothing is sent in
// the 8 ticks after the stop.
TEST_P(StopStatusPoll, WorksFromEveryPollState)
{
    engine.StartStatusPoll();
    Ticks(GetParam());
    ASSERT_EQ(engine.CommState(), Engine::StatusSend + GetParam());
    engine.StopStatusPoll();
    EXPECT_EQ(engine.CommState(), Engine::Idle);
    Ticks(8);
    EXPECT_EQ(module.CountOf(StatusRequest()), GetParam() > 0 ? 1 : 0);
    EXPECT_TRUE(engine.StartRead()) << "the engine is free again";
}

// Test names come out as InState30 to InState33.
INSTANTIATE_TEST_SUITE_P(Engine, StopStatusPoll, ::testing::Values(0, 1, 2, 3),
                         [](const auto& info) { return "InState" + std::to_string(30 + info.param); });

struct StatusCase {
    std::string name;
    Bytes reply;
    // Ticks the module holds its status reply back.
    int delay;
    bool accepted;
    friend void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }
};

class StatusReplies : public EngineTest, public ::testing::WithParamInterface<StatusCase> {};

// The inputs start at 7 so that a rejected reply shows as unchanged values. The request goes out
// at tick 1 and is judged at tick 4. A reply delayed 2 ticks still counts; one delayed 3 misses.
TEST_P(StatusReplies, AreTakenByLengthAndPositionOnTheThirdTick)
{
    const auto& c = GetParam();
    live.SensorInputs = live.ButtonInputs = live.DetectorInputs = 7;
    module.status = c.reply;
    module.script = [&](const Bytes& r) -> std::optional<Reply> {
        auto reply = module.Answer(r);
        if (reply)
            reply->delay = c.delay;
        return reply;
    };
    engine.StartStatusPoll();
    Ticks(3);
    EXPECT_TRUE(listener.statusStates.empty());
    engine.Tick();
    if (c.accepted) {
        // From {05, 01, 80, FF, '*'}, byte 0 gives SensorInputs 0x05. Bytes 1 and 2 give
        // ButtonInputs low byte first: 0x01 + 0x80 × 256 = 0x8001. Byte 3 gives DetectorInputs
        // 0xFF.
        EXPECT_EQ(live.SensorInputs, 0x05);
        EXPECT_EQ(live.ButtonInputs, 0x8001);
        EXPECT_EQ(live.DetectorInputs, 0xFF);
        // Told once, with the next request already due.
        EXPECT_EQ(listener.statusStates, std::vector<int>{Engine::StatusSend});
        EXPECT_EQ(engine.UnansweredStatusRequests(), 0);
    } else {
        // A rejected reply changes no input, raises no event and counts as unanswered.
        EXPECT_EQ(live.SensorInputs, 7);
        EXPECT_EQ(live.ButtonInputs, 7);
        EXPECT_EQ(live.DetectorInputs, 7);
        EXPECT_TRUE(listener.statusStates.empty());
        EXPECT_EQ(engine.UnansweredStatusRequests(), 1);
    }
    EXPECT_EQ(engine.CommState(), Engine::StatusSend) << "the poll goes on either way";
    engine.Tick();
    // The fifth tick sends the second request whether or not the reply was taken.
    EXPECT_EQ(module.CountOf(StatusRequest()), 2);
}

// A reply is taken with at least five bytes and '*' at index 4. A sixth byte is ignored, while
// four bytes or another value at index 4 are refused.
INSTANTIATE_TEST_SUITE_P(Engine, StatusReplies,
                         ::testing::Values(StatusCase{"Exact", {0x05, 0x01, 0x80, 0xFF, '*'}, 0, true},
                                           StatusCase{"LongerStillTaken", {0x05, 0x01, 0x80, 0xFF, '*', 0x33}, 0, true},
                                           StatusCase{"ArrivingOnTheThirdTick", {0x05, 0x01, 0x80, 0xFF, '*'}, 2, true},
                                           StatusCase{"TooLate", {0x05, 0x01, 0x80, 0xFF, '*'}, 3, false},
                                           StatusCase{"FourBytes", {0x05, 0x01, 0x80, 0xFF}, 0, false},
                                           StatusCase{"WrongEnd", {0x05, 0x01, 0x80, 0xFF, 0x2B}, 0, false}),
                         [](const auto& info) { return info.param.name; });

// A module that answers only now and then: the count of requests without a reply runs up, goes
// back to 0 at each reply, and starts from 0 with every poll.
TEST_F(EngineTest, UnansweredStatusRequestsCountUntilAReply)
{
    int request = 0;
    module.script = [&](const Bytes& r) -> std::optional<Reply> {
        // Only the fourth request is answered. Samples after each four-tick cycle read 1, 2, 3,
        // then 0 once that reply is judged, then 1 again.
        return ++request == 4 ? module.Answer(r) : std::nullopt;
    };
    engine.StartStatusPoll();
    std::vector<int> counts;
    for (int poll = 0; poll < 5; ++poll) {
        Ticks(4);
        counts.push_back(engine.UnansweredStatusRequests());
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 0, 1}));
    EXPECT_EQ(listener.statusStates.size(), 1u);

    // After a stop, a fresh poll starts its count from 0.
    engine.StopStatusPoll();
    ASSERT_TRUE(engine.StartStatusPoll());
    EXPECT_EQ(engine.UnansweredStatusRequests(), 0);
}

// What a listener does when told: stopping the poll from inside the event leaves the engine idle
// and sends nothing more.
TEST_F(EngineTest, StatusEventMayStopThePoll)
{
    // The event arrives with the engine already back in StatusSend; stopping there must still
    // leave it Idle.
    listener.onStatus = [&] { engine.StopStatusPoll(); };
    engine.StartStatusPoll();
    Ticks(4);
    EXPECT_EQ(listener.statusStates.size(), 1u);
    EXPECT_FALSE(engine.Busy());
    // A running poll would have sent a second request within these 8 ticks.
    Ticks(8);
    EXPECT_EQ(module.CountOf(StatusRequest()), 1);
}

// ---- What runs ---------------------------------------------------------------------------------

struct QueryCase {
    std::string name;
    std::function<void(TransferEngine&)> start;
    int ticks;
    int state;  // where that leaves the engine
    bool busy;
    bool polling;
    bool simulating;
    friend void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.name; }
};

class EngineQueries : public EngineTest, public ::testing::WithParamInterface<QueryCase> {};

// Busy holds for any state but Idle here. Polling holds only in the status states, and Simulating
// only in the partner exchange.
TEST_P(EngineQueries, TellWhatRuns)
{
    const auto& c = GetParam();
    module.partner = true;  // every request gets a 7-byte reply, so no flow ends early
    c.start(engine);
    Ticks(c.ticks);
    ASSERT_EQ(engine.CommState(), c.state);
    EXPECT_EQ(engine.Busy(), c.busy);
    EXPECT_EQ(engine.Polling(), c.polling);
    EXPECT_EQ(engine.Simulating(), c.simulating);
}

// Read and Store need one tick to send before they wait, while Identify is waiting at once. A poll
// reaches StatusEvaluate after 3 ticks and a frame reaches SimulationWait after 2. Ending a sent
// frame gives Idle with every query false.
INSTANTIATE_TEST_SUITE_P(
    Engine, EngineQueries,
    ::testing::Values(
        QueryCase{"Idle", [](TransferEngine&) {}, 0, Engine::Idle, false, false, false},
        QueryCase{"Identify", [](TransferEngine& e) { e.StartIdentify(); }, 0, Engine::IdentifyWait1, true, false,
                  false},
        QueryCase{"Read", [](TransferEngine& e) { e.StartRead(); }, 1, Engine::ReadCapacityWait1, true, false, false},
        QueryCase{"Store", [](TransferEngine& e) { e.StartStore(StoreScopeValue::Peripherals, 1); }, 1,
                  Engine::WriteWait1, true, false, false},
        QueryCase{"PollSending", [](TransferEngine& e) { e.StartStatusPoll(); }, 0, Engine::StatusSend, true, true,
                  false},
        QueryCase{"PollWaiting", [](TransferEngine& e) { e.StartStatusPoll(); }, 3, Engine::StatusEvaluate, true, true,
                  false},
        QueryCase{"SendOnce", [](TransferEngine& e) { e.RequestSendOnce(); }, 0, Engine::SendOnce, true, false, false},
        QueryCase{"SimulationSending", [](TransferEngine& e) { e.RequestSimulationFrame(); }, 0, Engine::SimulationSend,
                  true, false, true},
        QueryCase{"SimulationWaiting", [](TransferEngine& e) { e.RequestSimulationFrame(); }, 2, Engine::SimulationWait,
                  true, false, true},
        QueryCase{"SimulationEnded",
                  [](TransferEngine& e) {
                      e.RequestSimulationFrame();
                      e.Tick();
                      e.EndSimulation();
                  },
                  0, Engine::Idle, false, false, false}),
    [](const auto& info) { return info.param.name; });

// ---- Send-once: 40 -----------------------------------------------------------------------------

TEST_F(EngineTest, SendOnceWritesThePendingCommandOnceAndKeepsTheBuffer)
{
    // The 'x', 'y' taken in first show that send-once leaves the buffer alone.
    module.Arrive({'x', 'y'});
    engine.Tick();
    live.PendingCommand = AsBytes(RelayCommand('*', '@'));
    // The request only sets state 40. The next tick writes the command once and returns to Idle,
    // and five more ticks write nothing.
    ASSERT_TRUE(engine.RequestSendOnce());
    EXPECT_TRUE(module.Written().empty()) << "sent at the next tick";
    engine.Tick();
    ASSERT_EQ(module.Written().size(), 1u);
    EXPECT_EQ(module.Written()[0].bytes, live.PendingCommand);
    EXPECT_EQ(engine.CommState(), Engine::Idle);
    EXPECT_EQ(engine.RxBuffer(), (Bytes{'x', 'y'}));
    Ticks(5);
    EXPECT_EQ(module.Written().size(), 1u);
}

// ---- Partner exchange: 42..43 ------------------------------------------------------------------

struct SimulationCase {
    std::string name;
    Bytes reply;
    bool taken;
    int reqNavA;
    int reqNavB;
    int speedA;
    friend void PrintTo(const SimulationCase& c, std::ostream* os) { *os << c.name; }
};

class SimulationReplies : public EngineTest, public ::testing::WithParamInterface<SimulationCase> {};

TEST_P(SimulationReplies, AreTakenOnlyAtExactlySevenBytes)
{
    const auto& c = GetParam();
    // partnerReply is what the module answers to a frame. TikRX starts at 41 so a taken reply
    // shows as 42.
    module.partner = true;
    module.partnerReply = c.reply;
    live.SimFrame = {3, 0x09, '*', 0x80, '@'};
    live.ReqNavA = live.ReqNavB = live.SpeedA = 9;
    live.TikRX = 41;

    ASSERT_TRUE(engine.RequestSimulationFrame());
    EXPECT_EQ(engine.CommState(), Engine::SimulationSend);
    engine.Tick();
    ASSERT_EQ(module.Written().size(), 1u);
    // A leading '@' and trailing '*' turn the 5-byte frame into 7. The '*' and '@' inside pass
    // through unchanged.
    EXPECT_EQ(module.Written()[0].bytes, (Bytes{'@', 3, 0x09, '*', 0x80, '@', '*'}));
    EXPECT_EQ(engine.CommState(), Engine::SimulationWait);

    // Three ticks on, the engine is still in state 43; a new frame request or EndSimulation moves
    // it.
    Ticks(3);
    EXPECT_EQ(engine.CommState(), Engine::SimulationWait) << "the engine never leaves 43 by itself";
    if (c.taken) {
        // A taken reply raises TikRX by one and empties the buffer.
        EXPECT_EQ(live.TikRX, 42);
        EXPECT_EQ(live.ReqNavA, c.reqNavA);
        EXPECT_EQ(live.ReqNavB, c.reqNavB);
        EXPECT_EQ(live.SpeedA, c.speedA);
        EXPECT_TRUE(engine.RxBuffer().empty());
    } else {
        EXPECT_EQ(live.TikRX, 41);
        EXPECT_EQ(live.ReqNavA, 9);
        EXPECT_EQ(live.ReqNavB, 9);
        EXPECT_EQ(live.SpeedA, 9);
    }
}

// Only seven bytes ending in '*' are taken, even with '*' inside. The expected ReqNavA and ReqNavB
// match the low and high halves of byte 1: 0x21 gives 1 and 2, and '*' (0x2A) gives 0x0A and 0x02.
INSTANTIATE_TEST_SUITE_P(
    Engine, SimulationReplies,
    ::testing::Values(SimulationCase{"Exact", {0xAA, 0x21, 0xFE, 0xBB, 0xCC, 0xDD, '*'}, true, 1, 2, 2},
                      SimulationCase{"StarInside", {0x00, '*', 0x01, '*', 0x00, 0x00, '*'}, true, 0x0A, 0x02, 1},
                      SimulationCase{"SixBytes", {0x00, 0x21, 0xFE, 0x00, 0x00, '*'}, false, 0, 0, 0},
                      SimulationCase{"EightBytes", {0x00, 0x21, 0xFE, 0x00, 0x00, 0x00, '*', '*'}, false, 0, 0, 0},
                      SimulationCase{"WrongEnd", {0x00, 0x21, 0xFE, 0x00, 0x00, 0x00, 0x00}, false, 0, 0, 0}),
    [](const auto& info) { return info.param.name; });

// The window asks for a frame every 600 ms (six ticks) from 43 and ends the exchange on closing.
TEST_F(EngineTest, SimulationRunsFrameAfterFrameUntilEnded)
{
    // Each frame is requested and given six ticks. Three taken replies leave TikRX at 3, and each
    // written frame carries its number right after the leading '@'.
    module.partner = true;
    module.partnerReply = {0x00, 0x21, 0x01, 0x00, 0x00, 0x00, '*'};
    for (std::uint8_t frame = 0; frame < 3; ++frame) {
        live.SimFrame[0] = frame;
        ASSERT_TRUE(engine.RequestSimulationFrame());
        Ticks(6);
    }
    EXPECT_EQ(live.TikRX, 3);
    ASSERT_EQ(module.Written().size(), 3u);
    for (std::uint8_t frame = 0; frame < 3; ++frame)
        EXPECT_EQ(module.Written()[frame].bytes[1], frame);

    // EndSimulation writes nothing and returns to Idle; six more ticks send nothing, and a frame
    // can still be requested from Idle.
    engine.EndSimulation();
    EXPECT_EQ(engine.CommState(), Engine::Idle);
    Ticks(6);
    EXPECT_EQ(module.Written().size(), 3u);
    EXPECT_TRUE(engine.RequestSimulationFrame()) << "from idle as well";
}

// The end message goes out at once, as it is, and leaves whatever has arrived in the buffer.
TEST_F(EngineTest, SimulationEndGoesOutAtOnceAndKeepsTheBuffer)
{
    module.Arrive({0x00, 0x21});
    engine.Tick();
    ASSERT_EQ(engine.RxBuffer(), (Bytes{0x00, 0x21}));
    // Unlike a frame, this writes without waiting for a tick and adds no framing.
    engine.SendSimulationEnd();
    ASSERT_EQ(module.Written().size(), 1u);
    EXPECT_EQ(module.Written()[0].bytes, AsBytes(SimulationEnd()));
    EXPECT_EQ(engine.RxBuffer(), (Bytes{0x00, 0x21}));
    EXPECT_EQ(engine.CommState(), Engine::Idle);
}

}  // namespace
}  // namespace voskar::test
