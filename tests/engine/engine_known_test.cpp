// What the engine knows the module holds, and the store of only the bytes that differ from it.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <ostream>

#include "engine_fixture.h"

namespace voskar::test {
namespace {

using Ends = std::vector<std::pair<Flow, bool>>;
using Ranges = std::vector<std::pair<int, int>>;  // first..last, inclusive

// Collapses the per-address `Knows` answers into inclusive runs. For example, knowing 0..9 and
// 11..816 gives {{0,9},{11,816}}, and knowing nothing gives an empty list.
Ranges KnownRanges(const KnownModuleImage& known)
{
    Ranges ranges;
    for (int a = 0; a <= ImageLastAddress; ++a) {
        if (!known.Knows(a))
            continue;
        // An address directly after the current run extends it; any gap starts a new run.
        if (!ranges.empty() && ranges.back().second == a - 1)
            ranges.back().second = a;
        else
            ranges.emplace_back(a, a);
    }
    return ranges;
}

// What a case does to the module before the known image is looked at.
struct World {
    TransferEngine& engine;
    ScriptedModule& module;
    ConfigData& config;
    // `run` is set by the test to `RunToIdle`, so each helper returns only after its flow has
    // ended.
    std::function<void()> run;  // ticks until the flow started last has ended

    void Read()
    {
        // An `ASSERT` inside this helper returns from the helper only, so the test goes on to its
        // checks, which then fail.
        ASSERT_TRUE(engine.StartRead());
        run();
    }
    void Identify()
    {
        ASSERT_TRUE(engine.StartIdentify());
        run();
    }
    // The module carries out the write of address but its acknowledgement is lost, times times.
    void LoseAcks(int address, int times)
    {
        // The counter is held by a `shared_ptr` because `module.script` holds a copy of the
        // lambda. The count must survive across calls to that copy.
        auto lost = std::make_shared<int>(0);
        module.script = [this, address, times, lost](const Bytes& r) -> std::optional<Reply> {
            auto reply = module.Answer(r);
            // `Answer` is called first, so the module carries out every write. With `times` 3, the
            // replies to the first three writes of `address` are dropped, and from the fourth on
            // they come back.
            if (IsWriteOf(r, address) && (*lost)++ < times)
                return std::nullopt;
            return reply;
        };
    }
};

struct KnownCase {
    std::string name;
    std::function<void(World&)> history;
    // `known` is the expected list of inclusive address runs that the engine claims to know
    // afterwards.
    Ranges known;
    friend void PrintTo(const KnownCase& c, std::ostream* os) { *os << c.name; }
};

class KnownImage : public EngineTest, public ::testing::WithParamInterface<KnownCase> {};

// Whatever happened, a byte the engine knows is the byte the module holds; the table says which
// bytes it knows.
TEST_P(KnownImage, IsExactlyWhatTheModuleIsKnownToHold)
{
    module.memory = Pattern<1024>(3);
    // The image differs from the module at almost every address, so stores really write and verify
    // finds differences.
    config.SetImage(Pattern<ImageSize>(9));  // differs from the module nearly everywhere
    World world{engine, module, config, [this] { RunToIdle(); }};
    GetParam().history(world);

    EXPECT_EQ(KnownRanges(engine.Known()), GetParam().known);
    for (int a = 0; a <= ImageLastAddress; ++a) {
        if (engine.Known().Knows(a)) {
            // Each byte the engine claims to know must equal what the module actually holds.
            EXPECT_EQ(engine.Known().At(a), module.memory[static_cast<std::size_t>(a)]) << "address " << a;
        }
    }
    // `ChangedBytes` has a value only when something about the module is known.
    EXPECT_EQ(engine.ChangedBytes().has_value(), !GetParam().known.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Engine, KnownImage,
    ::testing::Values(KnownCase{"NothingAtFirst", [](World&) {}, {}},
                      KnownCase{"ReadKnowsAllItRead", [](World& w) { w.Read(); }, {{0, 816}}},
                      KnownCase{"VerifyKnowsWhatItReadUnequalAsItIs",
                                [](World& w) {
                                    ASSERT_TRUE(w.engine.StartVerify());
                                    w.run();
                                },
                                {{0, 816}}},
                      KnownCase{"VerifyStoppedMidwayKnowsWhatItRead",
                                [](World& w) {
                                    w.module.script = [&w](const Bytes& r) -> std::optional<Reply> {
                                        // No reply to the read of address 30 stops the verify
                                        // there, so only 0..29 have been read.
                                        if (IsReadOf(r, 30))
                                            return std::nullopt;
                                        return w.module.Answer(r);
                                    };
                                    ASSERT_TRUE(w.engine.StartVerify());
                                    w.run();
                                },
                                {{0, 29}}},
                      KnownCase{"StoreKnowsEachAcknowledgedByte",
                                [](World& w) {
                                    // A store of route slot 5 knows exactly the 12 bytes it had
                                    // acknowledged, 96..107.
                                    ASSERT_EQ(w.engine.StartStore(StoreScopeValue::Route, 5), StoreStart::Started);
                                    w.run();
                                },
                                {{96, 107}}},
                      KnownCase{"StoreThatFailsKnowsTheBytesBeforeIt",
                                [](World& w) {
                                    // A peripherals store starts at address 1, and with three lost
                                    // acknowledgements at 10 it stops there, knowing only 1..9.
                                    w.LoseAcks(10, 3);
                                    ASSERT_EQ(w.engine.StartStore(StoreScopeValue::Peripherals, 1),
                                              StoreStart::Started);
                                    w.run();
                                },
                                {{1, 9}}},
                      // The sixth write has gone out when the store is cancelled: the module may hold it or not,
                      // and nothing has proved the five acknowledged before it.
                      KnownCase{"CancelledStoreKnowsNothingItWrote",
                                [](World& w) {
                                    ASSERT_EQ(w.engine.StartStore(StoreScopeValue::Peripherals, 1),
                                              StoreStart::Started);
                                    // `LoopDone` counts finished bytes; ticking until it reaches 5
                                    // leaves the sixth write out when the cancel comes.
                                    while (w.engine.LoopDone() < 5)
                                        w.engine.Tick();
                                    w.engine.CancelTransfer();
                                    // One tick after the cancel shows that nothing arriving
                                    // afterwards is learned.
                                    w.engine.Tick();
                                },
                                {}},
                      // The module took the new byte at 10 without saying so: the old one read before is no
                      // longer known.
                      KnownCase{"AWriteNeverAcknowledgedIsNoLongerKnown",
                                [](World& w) {
                                    w.Read();
                                    // The earlier read knew address 10, but after three
                                    // unacknowledged writes the engine cannot tell old from new,
                                    // so 10 drops out.
                                    w.LoseAcks(10, 3);
                                    ASSERT_EQ(w.engine.StartStore(StoreScopeValue::Peripherals, 1),
                                              StoreStart::Started);
                                    w.run();
                                },
                                {{0, 9}, {11, 816}}},
                      KnownCase{"IdentifyOfTheSameModuleKeepsIt",
                                [](World& w) {
                                    w.Identify();
                                    w.Read();
                                    w.Identify();
                                },
                                {{0, 816}}},
                      KnownCase{"IdentifyOfAnotherVersionForgetsIt",
                                [](World& w) {
                                    w.Identify();
                                    w.Read();
                                    // A different version reported by identify makes the engine
                                    // forget the whole known image.
                                    w.module.version = 0x25;
                                    w.Identify();
                                },
                                {}},
                      KnownCase{"IdentifyOfAnotherCapacityForgetsIt",
                                [](World& w) {
                                    w.Read();
                                    w.module.capacity = 70;
                                    w.Identify();
                                },
                                {}},
                      KnownCase{"VerifyRefusingAnotherCapacityForgetsIt",
                                [](World& w) {
                                    w.Read();
                                    // Capacity 19 makes verify refuse the module, and the known
                                    // image is forgotten.
                                    w.module.capacity = 19;
                                    ASSERT_TRUE(w.engine.StartVerify());
                                    w.run();
                                },
                                {}},
                      KnownCase{"ReadOfAnotherCapacityKnowsOnlyItsOwnRange",
                                [](World& w) {
                                    w.Read();
                                    // With capacity 20 the second read covers only 0..288, and
                                    // nothing from the larger first read is kept.
                                    w.module.capacity = 20;
                                    w.Read();
                                },
                                {{0, 288}}},
                      KnownCase{"ForgottenOnRequest",
                                [](World& w) {
                                    w.Read();
                                    w.engine.ForgetKnownImage();
                                },
                                {}},
                      KnownCase{"ForgottenWhenTheLineIsReopenedOrLost",
                                [](World& w) {
                                    w.Read();
                                    // Raising the connection counter stands for the line being
                                    // reopened or lost, which drops the known image.
                                    ++w.module.connection;
                                },
                                {}},
                      KnownCase{"LearnedAfreshOverTheNewConnection",
                                [](World& w) {
                                    w.Read();
                                    ++w.module.connection;
                                    ASSERT_EQ(w.engine.StartStore(StoreScopeValue::Route, 5), StoreStart::Started);
                                    w.run();
                                },
                                {{96, 107}}}),
    [](const auto& info) { return info.param.name; });

// ---- A store of only the changes -----------------------------------------------------------------

// The module holds a pattern and the tool has read it; then one peripheral byte and three bytes
// of route 3 are edited, and address 0, which no store writes.
class StoreChanges : public EngineTest {
protected:
    // Addresses 6, 72, 75 and 83 are the edits a store of changes must write; address 0 is edited
    // too but never written.
    const std::vector<int> changed{6, 72, 75, 83};

    void SetUp() override
    {
        module.memory = Pattern<1024>(3);
        ASSERT_TRUE(engine.StartRead());
        RunToIdle();
        // Inverting each byte guarantees it differs from what the read learned.
        for (const int a : {0, 6, 72, 75, 83})
            config.SetImageByte(a, static_cast<std::uint8_t>(~config.ModuleImage()[static_cast<std::size_t>(a)]));
        // A fresh listener hides what the setup read reported. Its `engine` pointer must be set
        // again, because the assignment copies a null one over it.
        listener = RecordingListener{};
        listener.engine = &engine;
        writesBefore_ = module.WriteAddresses().size();
        readsBefore_ = module.ReadAddresses().size();
    }

    std::vector<int> NewWrites() const { return Since(module.WriteAddresses(), writesBefore_); }
    std::vector<int> NewReads() const { return Since(module.ReadAddresses(), readsBefore_); }
    bool ModuleHoldsTheConfiguration() const
    {
        // Only addresses 1..ConfigSize-1 are compared, because address 0 is never stored.
        return std::equal(config.ModuleImage().begin() + 1, config.ModuleImage().begin() + ConfigSize,
                          module.memory.begin() + 1);
    }

private:
    static std::vector<int> Since(const std::vector<int>& all, std::size_t from)
    {
        return std::vector<int>(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
    }
    std::size_t writesBefore_ = 0;
    std::size_t readsBefore_ = 0;
};

TEST_F(StoreChanges, WritesOnlyTheDifferingBytesAtOneATickAndReadsBackExactlyThose)
{
    // Five bytes were edited, but address 0 is out of every store's reach, which leaves 4.
    EXPECT_EQ(engine.ChangedBytes(), 4);
    ASSERT_EQ(engine.StartStore(StoreScopeValue::Changes, 1), StoreStart::Started);
    EXPECT_EQ(engine.StoreScope(), StoreScopeValue::Changes);
    // The loop starts at the first changed address, 6, and has one step per changed byte.
    EXPECT_EQ(engine.TransferAddress(), 6);
    EXPECT_EQ(engine.LoopLength(), 4);
    // 5 ticks: the first request goes out on the first tick and each of the 4 replies is taken one
    // tick apart, then the quiet ticks follow.
    EXPECT_EQ(RunToIdle(), 5 + TransferEngine::QuietTicks)
        << "first request at the first tick, then one byte a tick, then the quiet";

    EXPECT_EQ(NewWrites(), changed);
    EXPECT_TRUE(ModuleHoldsTheConfiguration());
    EXPECT_NE(module.memory[0], config.ModuleImage()[0]) << "address 0 is never written";
    // Progress is the share of the 4 bytes done: 0, 25, 50, 75 and 100.
    EXPECT_EQ(listener.progress, (std::vector<int>{0, 25, 50, 75, 100}));
    EXPECT_EQ(listener.shown, (std::vector<bool>{true, false}));
    EXPECT_TRUE(listener.notices.empty());
    EXPECT_EQ(listener.flowsEnded, (Ends{{Flow::Store, true}}));
    EXPECT_EQ(engine.ChangedBytes(), 0) << "what was acknowledged is known";

    ASSERT_TRUE(engine.StartVerifyStored());
    EXPECT_EQ(engine.LoopLength(), 4);
    RunToIdle();
    EXPECT_EQ(NewReads(), changed);
    // The single capacity request is the one from the read in `SetUp`; the verify of stored bytes
    // asks none.
    EXPECT_EQ(module.CountOf(CapacityRequest()), 1) << "only the read before asked for the capacity";
    EXPECT_TRUE(engine.VerifyMatch());
    EXPECT_EQ(listener.flowsEnded.back(), (std::pair<Flow, bool>{Flow::Verify, true}));
}

TEST_F(StoreChanges, SendsNothingWhenTheModuleHoldsTheConfigurationAlready)
{
    // With the image set to the known bytes there is nothing to send, and the start returns
    // `NothingToStore` without the engine becoming busy.
    config.SetImage(engine.Known().Values());
    const auto written = module.Written().size();
    EXPECT_EQ(engine.ChangedBytes(), 0);
    EXPECT_EQ(engine.StartStore(StoreScopeValue::Changes, 1), StoreStart::NothingToStore);
    EXPECT_FALSE(engine.Busy());
    Ticks(10);
    EXPECT_EQ(module.Written().size(), written);
    EXPECT_TRUE(listener.shown.empty());
    EXPECT_TRUE(listener.flowsEnded.empty()) << "nothing started, so nothing ends";
    EXPECT_TRUE(listener.notices.empty());
}

struct FaultCase {
    std::string name;
    // `lostAcks` counts writes the module carries out whose acknowledgement is lost; `silent`
    // counts writes it ignores. `leftOver` lists what the next store of changes must write.
    int lostAcks;  // the write of address 75 is carried out, its acknowledgement lost
    int silent;    // the write of address 75 is not even carried out
    bool cancelAfterTwo;
    bool completes;
    std::vector<int> leftOver;  // what the next store of changes writes
    friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

class StoreChangesFaults : public StoreChanges, public ::testing::WithParamInterface<FaultCase> {};

// Each byte gets the written retries; a store that stops midway leaves known what it proved (the
// acknowledgements before a silence), so that the next store of changes writes the rest and the
// module ends exact.
TEST_P(StoreChangesFaults, RetriesEachByteAndAStopLeavesTheRestForTheNextStore)
{
    const auto& c = GetParam();
    int faults = 0;
    // The first `lostAcks` writes of 75 are applied by the module and their replies dropped; the
    // next `silent` ones are dropped without being applied; all later ones are answered.
    module.script = [&](const Bytes& r) -> std::optional<Reply> {
        if (IsWriteOf(r, 75) && faults < c.lostAcks + c.silent) {
            const bool carriedOut = faults++ < c.lostAcks;
            if (carriedOut)
                module.Answer(r);
            return std::nullopt;
        }
        return module.Answer(r);
    };
    ASSERT_EQ(engine.StartStore(StoreScopeValue::Changes, 1), StoreStart::Started);
    if (c.cancelAfterTwo) {
        // Ticking until two bytes are done cancels the store in the middle of its loop.
        while (engine.LoopDone() < 2)
            engine.Tick();
        EXPECT_TRUE(engine.CancelTransfer());
    }
    RunToIdle();

    // Every send of the write of 75 is found by its tick, and repeats must be four ticks apart.
    const auto sends = module.TicksOf(WriteRequest(75, config.ModuleImage()[75]));
    for (std::size_t i = 1; i < sends.size(); ++i)
        EXPECT_EQ(sends[i] - sends[i - 1], 4) << "sent again at the fourth tick";
    if (c.completes) {
        // A store that completes sent 75 once per fault plus the one that was answered.
        EXPECT_EQ(sends.size(), static_cast<std::size_t>(c.lostAcks + c.silent + 1));
        EXPECT_TRUE(ModuleHoldsTheConfiguration());
        EXPECT_EQ(listener.flowsEnded, (Ends{{Flow::Store, true}}));
        EXPECT_EQ(engine.ChangedBytes(), 0);
        return;
    }
    EXPECT_EQ(listener.flowsEnded, (Ends{{Flow::Store, false}}));
    // A store that runs out of retries gives the write-error warning; a cancel ends silently.
    EXPECT_EQ(listener.notices, c.cancelAfterTwo ? Notices{} : OneNotice(NoticeKind::Warning, WriteErrorText));
    EXPECT_EQ(engine.ChangedBytes(), static_cast<int>(c.leftOver.size()))
        << "75, which may or may not have been taken, 83, and what nothing proved";

    // Clearing the script lets the module answer every request, so the second store can finish.
    module.script = nullptr;
    const auto before = module.WriteAddresses().size();
    ASSERT_EQ(engine.StartStore(StoreScopeValue::Changes, 1), StoreStart::Started);
    RunToIdle();
    const auto all = module.WriteAddresses();
    // The second store writes exactly what the first left unproved, in address order.
    EXPECT_EQ(std::vector<int>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.leftOver);
    EXPECT_TRUE(ModuleHoldsTheConfiguration());
}

// One lost acknowledgement, or two silences, still complete the store. Three lost acknowledgements
// end it, leaving 75, which may have been taken, and 83, never reached. A cancel after two bytes
// leaves all four, since a cancel gives no quiet in which to prove them.
INSTANTIATE_TEST_SUITE_P(Engine, StoreChangesFaults,
                         ::testing::Values(FaultCase{"OneAcknowledgementLost", 1, 0, false, true, {}},
                                           FaultCase{"TwoSilences", 0, 2, false, true, {}},
                                           FaultCase{"ThreeAcknowledgementsLost", 3, 0, false, false, {75, 83}},
                                           // A cancel comes without a quiet: nothing written is proved.
                                           FaultCase{"CancelledAfterTwoBytes", 0, 0, true, false, {6, 72, 75, 83}}),
                         [](const auto& info) { return info.param.name; });

// The store of changes obeys the capacity as the store of everything does, and looks no further.
TEST_F(StoreChanges, ReachesNoFurtherThanTheStoreAllRangeOfTheCapacity)
{
    // With capacity 20 the store range ends at 288, so the edit at 289 is not counted and
    // `ChangedBytes` stays 4.
    config.MaxRoutes = 20;
    config.SetImageByte(289, static_cast<std::uint8_t>(~config.ModuleImage()[289]));
    EXPECT_EQ(engine.ChangedBytes(), 4);
    ASSERT_EQ(engine.StartStore(StoreScopeValue::Changes, 1), StoreStart::Started);
    RunToIdle();
    EXPECT_EQ(NewWrites(), changed);
}

}  // namespace
}  // namespace voskar::test
