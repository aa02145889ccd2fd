/*
 * Tests for the identify flow and for the rule that only one exchange runs at a time. Each test
 * sets `module.script` to shape, delay or drop the module's replies, then drives the engine with
 * `Tick` and checks what the recording listener and the scripted module saw. Identify sends its
 * request at once, takes the version reply and asks for the capacity, giving a warning for old
 * versions. Each reply is looked for on two ticks before the flow ends silently. While any
 * exchange is running, every other start request is refused and changes nothing.
 */
#include <ostream>

#include "engine_fixture.h"

namespace voskar::test {
namespace {

using Engine = TransferEngine;

// ---- Identify: the reply forms -----------------------------------------------------------------

struct IdentifyFormCase {
    std::string name;
    // `reply` holds the raw identify reply bytes the scripted module returns, `versionText` the
    // text expected from them, and `warned` whether the old-version warning is expected.
    Bytes reply;
    std::string versionText;
    bool warned;
    friend void PrintTo(const IdentifyFormCase& c, std::ostream* os) { *os << c.name; }
};

class IdentifyForms : public EngineTest, public ::testing::WithParamInterface<IdentifyFormCase> {};

TEST_P(IdentifyForms, ShowVersionThenAskCapacity)
{
    const auto& c = GetParam();
    module.capacity = 30;
    // Only the identify request gets the case's reply; every other request, the capacity request
    // included, is answered by the module as usual.
    module.script = [&](const Bytes& r) -> std::optional<Reply> {
        if (r == AsBytes(IdentifyRequest()))
            return Reply{c.reply};
        return module.Answer(r);
    };
    std::size_t writtenAtNotice = 0;
    // Records how many requests had gone out when the warning was given, which proves their order.
    listener.duringNotice = [&] { writtenAtNotice = module.Written().size(); };

    ASSERT_TRUE(engine.StartIdentify());
    ASSERT_EQ(module.Written().size(), 1u);  // identify goes out at once, not at the next tick
    EXPECT_EQ(module.Written()[0].bytes, AsBytes(IdentifyRequest()));
    EXPECT_EQ(listener.versionTexts, std::vector<std::string>{"??"});
    EXPECT_EQ(engine.CommState(), Engine::IdentifyWait1);

    // The first tick takes the identify reply and sends the capacity request, even when the
    // version is old.
    engine.Tick();
    EXPECT_EQ(engine.CommState(), Engine::IdentifyCapacityWait1);
    EXPECT_EQ(listener.versionTexts.back(), c.versionText);
    EXPECT_EQ(module.CountOf(CapacityRequest()), 1);  // still asked after the warning
    if (c.warned) {
        ASSERT_EQ(listener.notices.size(), 1u);
        EXPECT_EQ(listener.notices[0],
                  (NoticeRecord{NoticeKind::Warning, OldVersionText, Engine::IdentifyCapacityWait1}));
        // Two writes by then: the identify request and the capacity request.
        EXPECT_EQ(writtenAtNotice, 2u) << "the capacity request goes out before the warning";
    } else {
        EXPECT_TRUE(listener.notices.empty());
    }

    // The second tick takes the capacity reply, sets `MaxRoutes` to 30 and shows it as
    // "Max.cest:30".
    engine.Tick();
    EXPECT_EQ(engine.CommState(), Engine::Idle);
    EXPECT_EQ(config.MaxRoutes, 30);
    EXPECT_EQ(listener.capacityTexts, std::vector<std::string>{"Max.cest:30"});
    EXPECT_EQ(listener.flowsEnded, (std::vector<std::pair<Flow, bool>>{{Flow::Identify, true}}));
    EXPECT_TRUE(listener.shown.empty()) << "identify shows no progress";
}

// Traced from the rows: 0x24 followed by '*' shows as "V 2.4", and 0x31 followed by 'a' shows as
// "V 3.1a". With two '*' the long form wins and the second '*' becomes the suffix, giving "V
// 2.4*". Versions 0x23 and 0x20 are warned about, with or without a suffix.
INSTANTIATE_TEST_SUITE_P(Engine, IdentifyForms,
                         ::testing::Values(IdentifyFormCase{"Short24", {'K', 0x24, '*'}, "V 2.4", false},
                                           IdentifyFormCase{"Long31a", {'K', 0x31, 'a', '*'}, "V 3.1a", false},
                                           IdentifyFormCase{"BothFormsFit", {'K', 0x24, '*', '*'}, "V 2.4*", false},
                                           IdentifyFormCase{"Old23", {'K', 0x23, '*'}, "V 2.3", true},
                                           IdentifyFormCase{"Old20WithSuffix", {'K', 0x20, 'c', '*'}, "V 2.0c", true}),
                         [](const auto& info) { return info.param.name; });

// ---- Identify: how long each reply is awaited --------------------------------------------------

struct IdentifyTimingCase {
    std::string name;
    // nullopt means no reply at all; a number is the reply's delay, with 0 and 1 taken in time and
    // 2 too late, according to the rows below.
    std::optional<int> identifyDelay;  // nullopt: no reply
    std::optional<int> capacityDelay;
    bool succeeded;
    // `ticks` is how many ticks `RunToIdle` needs before the flow ends.
    int ticks;
    friend void PrintTo(const IdentifyTimingCase& c, std::ostream* os) { *os << c.name; }
};

class IdentifyTiming : public EngineTest, public ::testing::WithParamInterface<IdentifyTimingCase> {};

TEST_P(IdentifyTiming, EachReplyIsLookedForAtTwoTicks)
{
    const auto& c = GetParam();
    module.capacity = 40;
    module.script = [&](const Bytes& r) -> std::optional<Reply> {
        // The delay is chosen by which request the module is answering: identify or capacity.
        const auto delay = r == AsBytes(IdentifyRequest()) ? c.identifyDelay : c.capacityDelay;
        if (!delay)
            return std::nullopt;
        auto reply = module.Answer(r);
        reply->delay = *delay;
        return reply;
    };
    engine.StartIdentify();
    // Worked from the rows: prompt replies take one tick each, giving 2. Replies on each second
    // tick give 4. A late or missing identify reply ends the flow after its two ticks without
    // asking the capacity. A capacity reply that is too late gives 1 + 2 = 3.
    EXPECT_EQ(RunToIdle(), c.ticks);

    EXPECT_EQ(listener.flowsEnded, (std::vector<std::pair<Flow, bool>>{{Flow::Identify, c.succeeded}}));
    EXPECT_EQ(config.MaxRoutes, c.succeeded ? 40 : DefaultMaxRoutes);
    EXPECT_EQ(listener.capacityTexts.empty(), !c.succeeded);
    // The version is shown, and the capacity asked, only when the identify reply came within the
    // two ticks.
    const bool versionSeen = c.identifyDelay && *c.identifyDelay <= 1;
    EXPECT_EQ(listener.versionTexts.back(), versionSeen ? "V 2.4" : "??");
    EXPECT_EQ(module.CountOf(CapacityRequest()), versionSeen ? 1 : 0);
    EXPECT_TRUE(listener.notices.empty()) << "a missing reply ends identify silently";

    // Extra ticks after the end must not report the flow a second time.
    Ticks(5);
    EXPECT_EQ(listener.flowsEnded.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Engine, IdentifyTiming,
                         ::testing::Values(IdentifyTimingCase{"Prompt", 0, 0, true, 2},
                                           IdentifyTimingCase{"BothAtSecondTick", 1, 1, true, 4},
                                           IdentifyTimingCase{"IdentifyTooLate", 2, 0, false, 2},
                                           IdentifyTimingCase{"NoIdentifyReply", std::nullopt, 0, false, 2},
                                           IdentifyTimingCase{"CapacityTooLate", 0, 2, false, 3},
                                           IdentifyTimingCase{"NoCapacityReply", 1, std::nullopt, false, 4}),
                         [](const auto& info) { return info.param.name; });

// Identify takes any capacity; only read and verify check it.
TEST_F(EngineTest, IdentifyTakesCapacityBeyondTheReadLimit)
{
    // 71 is above what read accepts, yet identify stores it as `MaxRoutes` and shows it.
    module.capacity = 71;
    engine.StartIdentify();
    RunToIdle();
    EXPECT_EQ(config.MaxRoutes, 71);
    EXPECT_EQ(listener.capacityTexts.back(), "Max.cest:71");
    EXPECT_EQ(listener.flowsEnded, (std::vector<std::pair<Flow, bool>>{{Flow::Identify, true}}));
}

// A UI that shows the box at once runs further ticks before Notice returns. The engine is then
// already in state 8 with the capacity request out, so it finishes the flow once and never takes
// the identify reply a second time.
TEST_F(EngineTest, TicksRunningBehindTheVersionWarningFinishTheFlowOnce)
{
    // Version 0x23 makes identify give the warning, and the nested ticks run inside `Notice`.
    module.version = 0x23;
    int nested = 0;
    listener.duringNotice = [&] {
        for (int i = 0; i < 4; ++i, ++nested)
            engine.Tick();
    };
    engine.StartIdentify();
    engine.Tick();
    ASSERT_EQ(nested, 4);

    EXPECT_EQ(engine.CommState(), Engine::Idle);
    EXPECT_EQ(listener.notices.size(), 1u);
    // Exactly two version texts: the identify reply was taken once, despite four ticks running
    // inside the notice.
    EXPECT_EQ(listener.versionTexts, (std::vector<std::string>{"??", "V 2.3"}));
    EXPECT_EQ(module.CountOf(CapacityRequest()), 1);
    EXPECT_EQ(config.MaxRoutes, module.capacity);
    EXPECT_EQ(listener.flowsEnded, (std::vector<std::pair<Flow, bool>>{{Flow::Identify, true}}));
    Ticks(3);
    EXPECT_EQ(listener.flowsEnded.size(), 1u);
}

// ---- The busy rule -----------------------------------------------------------------------------

struct BusyCase {
    std::string name;
    std::function<void(TransferEngine&)> start;
    // `ticksIn` ticks are run after the start so that the flow is in the state the row means to
    // test, such as the read's capacity wait after 1 tick or its byte loop after 10.
    int ticksIn;
    friend void PrintTo(const BusyCase& c, std::ostream* os) { *os << c.name; }
};

class BusyRule : public EngineTest, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(BusyRule, NoOtherExchangeStartsWhileOneRuns)
{
    GetParam().start(engine);
    Ticks(GetParam().ticksIn);
    // The state is captured so that the refused requests can be shown to have left it unchanged.
    const int state = engine.CommState();
    ASSERT_NE(state, Engine::Idle);
    const auto written = module.Written().size();
    const auto versions = listener.versionTexts.size();
    const auto shown = listener.shown.size();

    EXPECT_FALSE(engine.StartIdentify());
    EXPECT_FALSE(engine.StartRead());
    EXPECT_FALSE(engine.StartVerify());
    EXPECT_EQ(engine.StartStore(StoreScopeValue::All, 1), StoreStart::Busy);
    EXPECT_FALSE(engine.StartStatusPoll());
    EXPECT_FALSE(engine.RequestSendOnce());
    // These two calls are only made outside `SimulationWait`. There the frame request must be
    // refused, and `EndSimulation` must not disturb the exchange that is running.
    if (state != Engine::SimulationWait) {
        EXPECT_FALSE(engine.RequestSimulationFrame());
        engine.EndSimulation();
    }
    // `StopStatusPoll` is only called outside the status states. This relies on `StatusSend`
    // through `StatusLast` being one contiguous range of state numbers.
    if (state < Engine::StatusSend || state > Engine::StatusLast)
        engine.StopStatusPoll();

    // Nothing refused may write to the module, change the version text, show progress or give a
    // notice.
    EXPECT_EQ(engine.CommState(), state);
    EXPECT_EQ(module.Written().size(), written);
    EXPECT_EQ(listener.versionTexts.size(), versions);
    EXPECT_EQ(listener.shown.size(), shown);
    EXPECT_TRUE(listener.notices.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Engine, BusyRule,
    ::testing::Values(BusyCase{"Identify", [](TransferEngine& e) { e.StartIdentify(); }, 0},
                      BusyCase{"ReadCapacity", [](TransferEngine& e) { e.StartRead(); }, 1},
                      BusyCase{"ReadLoop", [](TransferEngine& e) { e.StartRead(); }, 10},
                      BusyCase{"Verify", [](TransferEngine& e) { e.StartVerify(); }, 10},
                      BusyCase{"Store", [](TransferEngine& e) { e.StartStore(StoreScopeValue::All, 1); }, 10},
                      BusyCase{"StatusPoll", [](TransferEngine& e) { e.StartStatusPoll(); }, 2},
                      BusyCase{"SendOnce", [](TransferEngine& e) { e.RequestSendOnce(); }, 0},
                      BusyCase{"Simulation", [](TransferEngine& e) { e.RequestSimulationFrame(); }, 1}),
    [](const auto& info) { return info.param.name; });

// A flow refused for being busy never reports an end; the running one ends once.
TEST_F(EngineTest, RefusedCommandsLeaveTheRunningReadIntact)
{
    // Identify, verify and store are requested mid-read. None may send a request or report an end,
    // and the read must still finish with success.
    module.memory = Pattern<1024>(3);
    engine.StartRead();
    Ticks(20);
    engine.StartIdentify();
    engine.StartVerify();
    engine.StartStore(StoreScopeValue::Peripherals, 1);
    RunToIdle();
    EXPECT_EQ(listener.flowsEnded, (std::vector<std::pair<Flow, bool>>{{Flow::Read, true}}));
    EXPECT_EQ(module.CountOf(IdentifyRequest()), 0);
    // No write went out, so the refused store left nothing behind.
    EXPECT_TRUE(module.WriteAddresses().empty());
}

}  // namespace
}  // namespace voskar::test
