// What arrives on the line is never trusted: floods, noise, a port that miscounts, a module that
// stops answering.

#include <random>

#include <ostream>

#include "engine_fixture.h"

namespace voskar::test {
namespace {

using Engine = TransferEngine;
using Ends = std::vector<std::pair<Flow, bool>>;

// Builds count bytes counting up from first and wrapping past 255 through the cast, so Noise(8) is
// 0..7. The tests compare buffers against these runs byte for byte.
Bytes Noise(std::size_t count, std::uint8_t first = 0)
{
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(first + i);
    return bytes;
}

// ---- The receive step --------------------------------------------------------------------------

struct FloodCase {
    int waiting;
    // Buffer size expected after the flooded tick; discards counts how often the module recorded a
    // discard.
    std::size_t kept;
    int discards;
    friend void PrintTo(const FloodCase& c, std::ostream* os) { *os << c.waiting << " waiting"; }
};

class Flood : public EngineTest, public ::testing::WithParamInterface<FloodCase> {};

// The first tick buffers 5 bytes. With 100 more waiting, they are appended for 105. With 101 or
// more, one discard drops both the waiting bytes and the 5 already held, leaving 0. The third tick
// shows nothing of the flood stayed queued in the port.
TEST_P(Flood, MoreThan100WaitingAreAllDiscarded)
{
    module.Arrive(Noise(5));
    engine.Tick();
    module.Arrive(Noise(static_cast<std::size_t>(GetParam().waiting)));
    engine.Tick();
    EXPECT_EQ(engine.RxBuffer().size(), GetParam().kept);
    EXPECT_EQ(module.DiscardCount(), GetParam().discards);
    engine.Tick();
    EXPECT_EQ(engine.RxBuffer().size(), GetParam().kept) << "the port's queue went too";
}

INSTANTIATE_TEST_SUITE_P(Engine, Flood,
                         ::testing::Values(FloodCase{100, 105, 0}, FloodCase{101, 0, 1}, FloodCase{250, 0, 1}),
                         [](const auto& info) { return "Waiting" + std::to_string(info.param.waiting); });

TEST_F(EngineTest, BufferPast200StartsAfreshWithTheNextChunk)
{
    // 100 + 100 gives 200, which is not past 200, so the 50 is still appended for 250. Only once
    // the buffer is past 200 does the next chunk replace it.
    for (const std::size_t chunk : {100u, 100u, 50u}) {
        module.Arrive(Noise(chunk, 0x80));
        engine.Tick();
    }
    ASSERT_EQ(engine.RxBuffer().size(), 250u);
    // A tick with nothing waiting leaves even an oversized buffer alone; only an arriving chunk
    // resets it.
    engine.Tick();
    EXPECT_EQ(engine.RxBuffer().size(), 250u) << "nothing arrived, nothing changes";
    module.Arrive({1, 2, 3, 4, 5});
    engine.Tick();
    EXPECT_EQ(engine.RxBuffer(), (Bytes{1, 2, 3, 4, 5}));
}

// Sizes run 0..101, so some chunks hit the flood rule. The buffer only grows from at most 200 by
// at most 100, which caps it at 300. The lower bound proves the run got past 200, so resets
// happened. Seed 7 keeps the run repeatable.
TEST_F(EngineTest, EndlessNoiseNeverGrowsTheBufferPast300)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> size(0, 101);
    std::size_t largest = 0;
    for (int i = 0; i < 3000; ++i) {
        module.Arrive(Noise(static_cast<std::size_t>(size(random))));
        engine.Tick();
        largest = std::max(largest, engine.RxBuffer().size());
    }
    EXPECT_LE(largest, static_cast<std::size_t>(Engine::RxBufferLimit));
    EXPECT_GT(largest, 200u);
}

// A port that hands over fewer bytes than it reported keeps the rest for later; one that hands
// over more is not believed.
TEST_F(EngineTest, ReadGivingFewerBytesLosesNothing)
{
    // At 3 bytes per read, the 8 bytes come in as 3, 3 and 2 over three ticks; the rest waits in
    // the port.
    module.readLimit = 3;
    module.Arrive(Noise(8));
    Ticks(3);
    EXPECT_EQ(engine.RxBuffer(), Noise(8));
}

TEST_F(EngineTest, ReadGivingMoreBytesIsCutToWhatWasReported)
{
    // The port hands over 500 bytes beyond what it reported. Only the 10 reported may be kept, and
    // later chunks must stay within the limit despite the extra.
    module.readExtra = 500;
    module.Arrive(Noise(10));
    engine.Tick();
    EXPECT_EQ(engine.RxBuffer(), Noise(10));
    for (int i = 0; i < 10; ++i) {
        module.Arrive(Noise(100));
        engine.Tick();
        ASSERT_LE(engine.RxBuffer().size(), static_cast<std::size_t>(Engine::RxBufferLimit));
    }
}

// ---- A line that never answers -----------------------------------------------------------------

struct SilentCase {
    std::string name;
    std::function<void(TransferEngine&)> start;
    Flow flow;
    int ticks;
    Notices notices;
    friend void PrintTo(const SilentCase& c, std::ostream* os) { *os << c.name; }
};

class SilentLine : public EngineTest, public ::testing::WithParamInterface<SilentCase> {};

// With writes going nowhere, each flow runs out its waits. The tick count pins how long that
// takes, and the flow must end once, as a failure.
TEST_P(SilentLine, EveryFlowEndsAsAMissingReply)
{
    module.Close();  // writes go nowhere
    GetParam().start(engine);
    EXPECT_EQ(RunToIdle(), GetParam().ticks);
    EXPECT_EQ(listener.notices, GetParam().notices);
    EXPECT_EQ(listener.flowsEnded, (Ends{{GetParam().flow, false}}));
}

// Identify gives up after 2 ticks with no notice. Read and verify give up after 3 with the read
// error, and a route store after 12 with the write error.
INSTANTIATE_TEST_SUITE_P(
    Engine, SilentLine,
    ::testing::Values(SilentCase{"Identify", [](TransferEngine& e) { e.StartIdentify(); }, Flow::Identify, 2, {}},
                      SilentCase{"Read", [](TransferEngine& e) { e.StartRead(); }, Flow::Read, 3,
                                 OneNotice(NoticeKind::Warning, ReadErrorText)},
                      SilentCase{"Verify", [](TransferEngine& e) { e.StartVerify(); }, Flow::Verify, 3,
                                 OneNotice(NoticeKind::Warning, ReadErrorText)},
                      SilentCase{"Store", [](TransferEngine& e) { e.StartStore(StoreScopeValue::Route, 5); },
                                 Flow::Store, 12, OneNotice(NoticeKind::Warning, WriteErrorText)}),
    [](const auto& info) { return info.param.name; });

// ---- A module that answers at random -----------------------------------------------------------
// Mostly good replies, else garbage of any length, late, or none: every flow still ends exactly
// once, in bounded time, with the buffer bounded.

class Garbage : public EngineTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(Garbage, NeverHangsOrGrows)
{
    std::mt19937 random(GetParam());
    // 85 in 100 requests get the proper answer and 5 get none. The other 10 get 0 to 129 junk
    // bytes with a delay of 0 to 4; a quarter of those bytes are '*', so junk often looks
    // terminated.
    module.script = [&](const Bytes& r) -> std::optional<Reply> {
        const int roll = static_cast<int>(random() % 100);
        if (roll < 85)
            return module.Answer(r);
        if (roll < 90)
            return std::nullopt;
        Reply junk{Bytes(random() % 130), static_cast<int>(random() % 5)};
        for (auto& b : junk.bytes)
            b = static_cast<std::uint8_t>(random() % 4 == 0 ? '*' : random());
        return junk;
    };
    module.memory = Pattern<1024>(1);
    config.SetImage(Pattern<ImageSize>(1));

    // Flows run one after another; a store counts as started only when StartStore returns Started.
    const std::vector<std::function<bool()>> flows = {
        [&] { return engine.StartIdentify(); },
        [&] { return engine.StartRead(); },
        [&] { return engine.StartVerify(); },
        [&] { return engine.StartStore(StoreScopeValue::All, 1) == StoreStart::Started; },
    };
    std::size_t started = 0;
    for (const auto& start : flows) {
        config.MaxRoutes = DefaultMaxRoutes;  // a garbage capacity would make the store refuse
        if (!start())
            continue;
        ++started;
        // About one tick in ten also brings up to 59 unasked bytes. The 30000-tick cap turns a
        // hang into the failure below, which names the stuck state.
        for (int i = 0; i < 30000 && engine.Busy(); ++i) {
            if (random() % 10 == 0)
                module.Arrive(Noise(random() % 60));
            engine.Tick();
            ASSERT_LE(engine.RxBuffer().size(), static_cast<std::size_t>(Engine::RxBufferLimit));
        }
        ASSERT_FALSE(engine.Busy()) << "stuck in state " << engine.CommState();
        // Exactly one more ended flow per started flow, so an end reported twice or never breaks
        // the count.
        EXPECT_EQ(listener.flowsEnded.size(), started);
    }
    EXPECT_EQ(started, flows.size());
}

// Seeds 1 to 12; the range excludes 13.
INSTANTIATE_TEST_SUITE_P(Engine, Garbage, ::testing::Range(1u, 13u));

}  // namespace
}  // namespace voskar::test
