/*
 * Drives TransferEngine through the EngineTest fixture, which ticks the engine against a simulated
 * module and records what the listener is told. Each test first sets the module's memory, capacity
 * or script and the config's image or MaxRoutes. It then starts a read, verify or store, runs
 * ticks until the engine is idle, and checks the requests the module saw, the bytes in module and
 * image, the routes, and the notices, progress and flow ends. Scripts swap the module's normal
 * answer for silence, a delay or a wrong acknowledgement at one address to exercise resends and
 * failure. A last group checks the rounding of the progress position on its own.
 */
#include <algorithm>
#include <numeric>

#include <ostream>

#include "engine_fixture.h"

namespace voskar::test {
namespace {

using Engine = TransferEngine;
using Ends = std::vector<std::pair<Flow, bool>>;

// True when a and b hold the same bytes at every address from first to last, both included, so
// both must be at least last + 1 long.
template <typename A, typename B>
bool SameBytes(const A& a, const B& b, int first, int last)
{
    return std::equal(a.begin() + first, a.begin() + last + 1, b.begin() + first);
}

// True for an empty range; used to show that bytes outside a transfer were left at their fill
// value.
template <typename It>
bool AllAre(It first, It last, std::uint8_t value)
{
    return std::all_of(first, last, [=](std::uint8_t b) { return b == value; });
}

// Lists first to last inclusive, e.g. Addresses(5, 8) gives 5, 6, 7, 8, to compare with the order
// in which the module saw reads or writes.
std::vector<int> Addresses(int first, int last)
{
    std::vector<int> all(static_cast<std::size_t>(last - first + 1));
    std::iota(all.begin(), all.end(), first);
    return all;
}

// ---- Read --------------------------------------------------------------------------------------

TEST_F(EngineTest, ReadCopiesTheModuleAtOneByteATickAndRebuildsRoutes)
{
    module.memory = Pattern<1024>(5);
    ASSERT_TRUE(engine.StartRead());
    EXPECT_TRUE(module.Written().empty()) << "a read sends nothing before the next tick";
    EXPECT_EQ(listener.shown, std::vector<bool>{true});

    // The first tick asks for the capacity; the second takes its reply, and the module's capacity,
    // here 64, gives 12 × 64 + 48 = 816 as the last address.
    engine.Tick();
    EXPECT_EQ(module.CountOf(CapacityRequest()), 1);
    engine.Tick();
    EXPECT_EQ(engine.CommState(), Engine::ReadSend);
    EXPECT_EQ(engine.TransferEnd(), 816);
    engine.Tick();
    // The third tick sends the first read, of address 0.
    EXPECT_EQ(module.ReadAddresses(), std::vector<int>{0});
    // Each good reply sends the next request in the same tick; after the last, the quiet ticks
    // in which nothing may come.
    EXPECT_EQ(RunToIdle(), 817 + Engine::QuietTicks);

    // Every address from 0 to 816 is read once and in order, with no resend in a clean run.
    EXPECT_EQ(module.ReadAddresses(), Addresses(0, 816));
    EXPECT_TRUE(SameBytes(config.ModuleImage(), module.memory, 0, 816));
    // The expected routes are what SetImage builds from the same first ImageSize bytes, so the
    // read must have rebuilt the routes and not only copied bytes.
    ImageBytes read{};
    std::copy_n(module.memory.begin(), ImageSize, read.begin());
    ConfigData expected;
    expected.SetImage(read);
    EXPECT_TRUE(config.Routes() == expected.Routes());
    // Rules out a pass in which both route sets are empty.
    EXPECT_FALSE(config.Routes()[0] == EmptyRoute);
    EXPECT_EQ(listener.readCompleted, 1);
    EXPECT_EQ(listener.flowsEnded, (Ends{{Flow::Read, true}}));
    EXPECT_TRUE(listener.notices.empty());
    EXPECT_EQ(listener.shown, (std::vector<bool>{true, false}));
    // Progress starts at 0, ends at 100 and never goes back.
    EXPECT_EQ(listener.progress.front(), 0);
    EXPECT_EQ(listener.progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(listener.progress.begin(), listener.progress.end()));
}

// verify picks StartVerify over StartRead; accepted says whether the reported capacity lets the
// flow go on.
struct CapacityCase {
    std::string name;
    int capacity;
    bool accepted;
    bool verify;
    friend void PrintTo(const CapacityCase& c, std::ostream* os) { *os << c.name; }
};

class ReadCapacity : public EngineTest, public ::testing::WithParamInterface<CapacityCase> {};

TEST_P(ReadCapacity, IsAcceptedFrom20To70)
{
    const auto& c = GetParam();
    // The image is filled with 0xEE so that bytes the flow writes and bytes it leaves alone can be
    // told apart.
    ImageBytes filled;
    filled.fill(0xEE);
    config.SetImage(filled);
    const auto routesBefore = config.Routes();
    module.memory = Pattern<1024>(9);
    module.capacity = static_cast<std::uint8_t>(c.capacity);

    ASSERT_TRUE(c.verify ? engine.StartVerify() : engine.StartRead());
    RunToIdle();

    // Shown and kept even when refused.
    EXPECT_EQ(config.MaxRoutes, c.capacity);
    // The capacity text is shown once, whether or not the value is accepted.
    EXPECT_EQ(listener.capacityTexts, std::vector<std::string>{"Max.cest:" + std::to_string(c.capacity)});
    EXPECT_EQ(listener.shown, (std::vector<bool>{true, false}));
    const Flow flow = c.verify ? Flow::Verify : Flow::Read;
    if (c.accepted) {
        // The last address grows by 12 per route after 48, e.g. 20 routes end at 288 and 70 at
        // 888.
        const int end = 12 * c.capacity + 48;
        EXPECT_EQ(engine.TransferEnd(), end);
        EXPECT_EQ(module.ReadAddresses(), Addresses(0, end));
        EXPECT_TRUE(SameBytes(config.ModuleImage(), module.memory, 0, end));
        EXPECT_TRUE(AllAre(config.ModuleImage().begin() + end + 1, config.ModuleImage().end(), 0xEE))
            << "addresses beyond the module's capacity keep their bytes";
        EXPECT_EQ(listener.flowsEnded, (Ends{{flow, true}}));
    } else {
        // A refused capacity reads no address at all, so image and routes stay as before and the
        // flow ends failed with the read error.
        EXPECT_EQ(listener.notices, OneNotice(NoticeKind::Warning, ReadErrorText));
        EXPECT_TRUE(module.ReadAddresses().empty());
        EXPECT_TRUE(AllAre(config.ModuleImage().begin(), config.ModuleImage().end(), 0xEE));
        EXPECT_TRUE(config.Routes() == routesBefore);
        EXPECT_EQ(listener.flowsEnded, (Ends{{flow, false}}));
    }
}

// 19 and 71 sit just outside the accepted range, 0 is refused as well, and Verify71 shows that a
// verify is refused the same way.
INSTANTIATE_TEST_SUITE_P(Engine, ReadCapacity,
                         ::testing::Values(CapacityCase{"Read19", 19, false, false},
                                           CapacityCase{"Read20", 20, true, false},
                                           CapacityCase{"Read70ReachesAddress888", 70, true, false},
                                           CapacityCase{"Read71", 71, false, false},
                                           CapacityCase{"Read0", 0, false, false},
                                           CapacityCase{"Verify71", 71, false, true}),
                         [](const auto& info) { return info.param.name; });

// Address 5 goes unanswered `missing` times. Each send is looked at for three ticks and sent
// again at the fourth; the third time-out ends the read and leaves image and routes as they were.
class ReadTimeouts : public EngineTest, public ::testing::WithParamInterface<int> {};

TEST_P(ReadTimeouts, ThreeSendsPerAddress)
{
    const int missing = GetParam();
    module.memory = Pattern<1024>(2);
    config.SetImage(Pattern<ImageSize>(8));
    const auto imageBefore = config.ModuleImage();
    const auto routesBefore = config.Routes();
    int dropped = 0;
    // Drops the first `missing` reads of address 5 without any reply; every other request is
    // answered normally.
    module.script = [&](const Bytes& r) -> std::optional<Reply> {
        if (IsReadOf(r, 5) && dropped < missing) {
            ++dropped;
            return std::nullopt;
        }
        return module.Answer(r);
    };

    engine.StartRead();
    int highestRetry = 0;
    int retryAfterAddress5 = -1;
    // Bounded at 2000 ticks so that an engine which never goes idle fails the test instead of
    // hanging it.
    for (int i = 0; i < 2000 && engine.Busy(); ++i) {
        engine.Tick();
        highestRetry = std::max(highestRetry, engine.RetryCount());
        // Keeps the retry count seen on the first tick at address 6, to show that it starts again
        // at 0 for the next address.
        if (engine.TransferAddress() == 6 && retryAfterAddress5 < 0)
            retryAfterAddress5 = engine.RetryCount();
    }
    ASSERT_FALSE(engine.Busy());

    // A time-out is not what a sound module does: a read that goes on proves 5..816 by reading
    // them once more.
    const auto sends = module.TicksOf(ReadRequest(5));
    // Sends of 5 in the first pass are one per drop plus the answered one, capped at three:
    // missing 1 gives 2, 2 gives 3, and 3 gives 3 with none answered, the last time-out ending the
    // read. A read that goes on adds one more send in the proof pass.
    const std::size_t inTheFirstPass = static_cast<std::size_t>(std::min(missing + 1, 3));
    ASSERT_EQ(sends.size(), missing < 3 ? inTheFirstPass + 1 : inTheFirstPass);
    // Each resend comes four ticks after the send before it.
    for (std::size_t i = 1; i < inTheFirstPass; ++i)
        EXPECT_EQ(sends[i] - sends[i - 1], 4);
    if (missing < 3) {
        const std::vector<int> reads = module.ReadAddresses();
        // The first pass makes 817 + missing reads (addresses 0 to 816 once, with address 5 sent
        // missing + 1 times); what follows must be 5 to 816 once each, e.g. missing 2 leaves 819
        // reads before the proof.
        const std::vector<int> proof(reads.begin() + 817 + missing, reads.end());
        EXPECT_EQ(proof, Addresses(5, 816));
    }
    // The retry counter peaks at the number of dropped sends, 3 included.
    EXPECT_EQ(highestRetry, missing);

    if (missing < 3) {
        EXPECT_EQ(retryAfterAddress5, 0);
        EXPECT_TRUE(SameBytes(config.ModuleImage(), module.memory, 0, 816));
        EXPECT_EQ(listener.flowsEnded, (Ends{{Flow::Read, true}}));
        EXPECT_TRUE(listener.notices.empty());
    } else {
        EXPECT_EQ(listener.notices, OneNotice(NoticeKind::Warning, ReadErrorText));
        // The read stops at address 5 and never asks for 6.
        EXPECT_EQ(module.CountOf(ReadRequest(6)), 0);
        EXPECT_TRUE(config.ModuleImage() == imageBefore);
        EXPECT_TRUE(config.Routes() == routesBefore);
        EXPECT_EQ(listener.readCompleted, 0);
        EXPECT_EQ(listener.shown.back(), false);
        EXPECT_EQ(listener.flowsEnded, (Ends{{Flow::Read, false}}));
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, ReadTimeouts, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return "Missing" + std::to_string(info.param); });

// The first reply for address 5 comes after the resend; the resend's own reply never comes. The
// proof that follows reads 5 once more.
TEST_F(EngineTest, LateReplyIsTakenByTheResend)
{
    module.memory = Pattern<1024>(4);
    // Counts sends of address 5 only: the first is answered with a delay of 4, the second never,
    // and any later one at once.
    int sends = 0;
    module.script = [&](const Bytes& r) -> std::optional<Reply> {
        if (!IsReadOf(r, 5))
            return module.Answer(r);
        ++sends;
        if (sends == 2)
            return std::nullopt;
        auto reply = module.Answer(r);
        if (sends == 1)
            reply->delay = 4;
        return reply;
    };
    engine.StartRead();
    RunToIdle();
    // Address 5 goes out three times: the first send, the resend that takes the late reply, and
    // the read of the proof.
    EXPECT_EQ(module.CountOf(ReadRequest(5)), 3);
    EXPECT_EQ(config.ModuleImage()[5], module.memory[5]);
    EXPECT_EQ(listener.flowsEnded, (Ends{{Flow::Read, true}}));
}

// ---- Verify ------------------------------------------------------------------------------------

TEST_F(EngineTest, VerifyFindsTheLastAddressDifferentAndStartsAfreshNextTime)
{
    module.memory = Pattern<1024>(6);
    ImageBytes image = Pattern<ImageSize>(6);
    // Changes the last address of a 64-route module, so the compare must run to the end to find
    // it.
    image[816] ^= 0x55;
    config.SetImage(image);
    const auto imageBefore = config.ModuleImage();

    ASSERT_TRUE(engine.StartVerify());
    RunToIdle();
    EXPECT_EQ(listener.notices, OneNotice(NoticeKind::Information, VerifyDifferentText));
    EXPECT_FALSE(engine.VerifyMatch());
    // Each difference records the address, the module's byte and the image's byte.
    EXPECT_EQ(engine.VerifyDifferences(), (std::vector<ByteDifference>{{816, module.memory[816], imageBefore[816]}}));
    EXPECT_TRUE(config.ModuleImage() == imageBefore) << "verify never writes the image";
    EXPECT_EQ(listener.readCompleted, 0);
    EXPECT_EQ(listener.flowsEnded, (Ends{{Flow::Verify, true}}));

    // With the image made equal, a second verify must report a match and keep no differences from
    // the first.
    config.SetImageByte(816, module.memory[816]);
    ASSERT_TRUE(engine.StartVerify());
    RunToIdle();
    EXPECT_EQ(listener.notices.back(), (NoticeRecord{NoticeKind::Information, VerifyEqualText, Engine::Idle}));
    EXPECT_TRUE(engine.VerifyMatch());
    EXPECT_TRUE(engine.VerifyDifferences().empty());
    EXPECT_EQ(listener.flowsEnded.size(), 2u);
}

// ---- Store -------------------------------------------------------------------------------------

struct StoreRangeCase {
    // first and last are the inclusive address range the scope must write, with maxRoutes set
    // before the start.
    std::string name;
    StoreScopeValue scope;
    int route;
    int maxRoutes;
    int first;
    int last;
    friend void PrintTo(const StoreRangeCase& c, std::ostream* os) { *os << c.name; }
};

class StoreRanges : public EngineTest, public ::testing::WithParamInterface<StoreRangeCase> {};

TEST_P(StoreRanges, WriteExactlyTheScope)
{
    const auto& c = GetParam();
    config.SetImage(Pattern<ImageSize>(11));
    config.MaxRoutes = c.maxRoutes;

    ASSERT_EQ(engine.StartStore(c.scope, c.route), StoreStart::Started);
    EXPECT_EQ(engine.StoreScope(), c.scope);
    EXPECT_EQ(engine.TransferAddress(), c.first);
    EXPECT_EQ(engine.TransferEnd(), c.last);
    // Route5 writes 96 to 107, 12 bytes, so it takes 14 + QuietTicks ticks.
    EXPECT_EQ(RunToIdle(), c.last - c.first + 2 + Engine::QuietTicks)
        << "first request at the first tick, then one byte a tick, then the quiet";

    EXPECT_EQ(module.WriteAddresses(), Addresses(c.first, c.last));
    EXPECT_TRUE(SameBytes(module.memory, config.ModuleImage(), c.first, c.last));
    // The module starts all zero, so bytes outside the scope must still be zero after the store.
    EXPECT_TRUE(AllAre(module.memory.begin(), module.memory.begin() + c.first, 0));
    EXPECT_TRUE(AllAre(module.memory.begin() + c.last + 1, module.memory.end(), 0));
    EXPECT_EQ(module.CountOf(CapacityRequest()), 0) << "a store uses the capacity learned last";
    EXPECT_TRUE(listener.notices.empty());
    EXPECT_EQ(listener.shown, (std::vector<bool>{true, false}));
    EXPECT_EQ(listener.progress.back(), 100);
    EXPECT_EQ(listener.flowsEnded, (Ends{{Flow::Store, true}}));
}

// Route n spans 12 bytes from 48 + 12 × (n − 1), e.g. route 5 is 96 to 107 and route 64 is 804 to
// 815; All runs from 1 to 12 × MaxRoutes + 48 and Peripherals from 1 to 47, so no scope writes
// address 0.
INSTANTIATE_TEST_SUITE_P(Engine, StoreRanges,
                         ::testing::Values(StoreRangeCase{"Peripherals", StoreScopeValue::Peripherals, 1, 64, 1, 47},
                                           StoreRangeCase{"AllOf64", StoreScopeValue::All, 1, 64, 1, 816},
                                           StoreRangeCase{"AllOf20", StoreScopeValue::All, 1, 20, 1, 288},
                                           StoreRangeCase{"AllOf70", StoreScopeValue::All, 1, 70, 1, 888},
                                           StoreRangeCase{"Route1", StoreScopeValue::Route, 1, 64, 48, 59},
                                           StoreRangeCase{"Route5", StoreScopeValue::Route, 5, 64, 96, 107},
                                           StoreRangeCase{"Route64", StoreScopeValue::Route, 64, 64, 804, 815}),
                         [](const auto& info) { return info.param.name; });

// An edit or a file load during a store must not reach the module half-way.
TEST_F(EngineTest, StoreSendsTheImageAsItWasWhenItStarted)
{
    config.SetImage(Pattern<ImageSize>(12));
    const auto atStart = config.ModuleImage();
    ASSERT_EQ(engine.StartStore(StoreScopeValue::All, 1), StoreStart::Started);
    // After 300 ticks the store is partway through its 816 addresses when the whole image is
    // overwritten with 0xFF.
    Ticks(300);
    ImageBytes filled;
    filled.fill(0xFF);
    config.SetImage(filled);
    RunToIdle();
    // Every address from 1 to 816 still gets the byte it had when the store started.
    EXPECT_TRUE(SameBytes(module.memory, atStart, 1, 816));
    EXPECT_EQ(listener.flowsEnded, (Ends{{Flow::Store, true}}));
}

struct AckFaultCase {
    std::string name;
    std::optional<Bytes> reply;  // nullopt: no reply
    int times;
    bool completes;
    friend void PrintTo(const AckFaultCase& c, std::ostream* os) { *os << c.name; }
};

class StoreAckFaults : public EngineTest, public ::testing::WithParamInterface<AckFaultCase> {};

TEST_P(StoreAckFaults, OnlyYStarCountsAndThreeSendsPerAddress)
{
    const auto& c = GetParam();
    config.SetImage(Pattern<ImageSize>(13));
    int faults = 0;
    module.script = [&](const Bytes& r) -> std::optional<Reply> {
        // Only the first c.times writes to address 10 get the faulty reply or none; later ones are
        // answered normally.
        if (IsWriteOf(r, 10) && faults < c.times) {
            ++faults;
            if (c.reply)
                return Reply{*c.reply};
            return std::nullopt;
        }
        return module.Answer(r);
    };
    ASSERT_EQ(engine.StartStore(StoreScopeValue::Peripherals, 1), StoreStart::Started);
    RunToIdle();

    // Sends are found by their exact bytes, the write of address 10 with its image byte, which the
    // store does not change.
    const auto sends = module.TicksOf(WriteRequest(10, config.ModuleImage()[10]));
    // Two faults end in a third, answered send; three faults use up all three sends and stop the
    // store.
    ASSERT_EQ(sends.size(), static_cast<std::size_t>(c.completes ? c.times + 1 : 3));
    for (std::size_t i = 1; i < sends.size(); ++i)
        EXPECT_EQ(sends[i] - sends[i - 1], 4);
    // Addresses 1 to 9 are written before the fault, whatever the outcome.
    EXPECT_TRUE(SameBytes(module.memory, config.ModuleImage(), 1, 9));
    if (c.completes) {
        EXPECT_TRUE(SameBytes(module.memory, config.ModuleImage(), 1, 47));
        EXPECT_TRUE(listener.notices.empty());
        EXPECT_EQ(listener.flowsEnded, (Ends{{Flow::Store, true}}));
    } else {
        EXPECT_EQ(listener.notices, OneNotice(NoticeKind::Warning, WriteErrorText));
        EXPECT_EQ(listener.noticeIds, std::vector<NoticeId>{NoticeId::WriteError});
        // The store stops at address 10 and writes nothing after it.
        EXPECT_EQ(module.WriteAddresses().back(), 10);
        EXPECT_EQ(listener.shown.back(), false);
        EXPECT_EQ(listener.flowsEnded, (Ends{{Flow::Store, false}}));
    }
}

// Silence, a refusal, half an acknowledgement or one in the wrong order all count as a missed
// send.
INSTANTIATE_TEST_SUITE_P(Engine, StoreAckFaults,
                         ::testing::Values(AckFaultCase{"SilentTwice", std::nullopt, 2, true},
                                           AckFaultCase{"NTwice", Bytes{'N', '*'}, 2, true},
                                           AckFaultCase{"SilentThrice", std::nullopt, 3, false},
                                           AckFaultCase{"NThrice", Bytes{'N', '*'}, 3, false},
                                           AckFaultCase{"HalfAckThrice", Bytes{'Y'}, 3, false},
                                           AckFaultCase{"StarFirstThrice", Bytes{'*', 'Y'}, 3, false}),
                         [](const auto& info) { return info.param.name; });

struct StoreGuardCase {
    std::string name;
    StoreScopeValue scope;
    int route;
    int maxRoutes;
    StoreStart result;
    std::string notice;  // empty: none
    friend void PrintTo(const StoreGuardCase& c, std::ostream* os) { *os << c.name; }
};

class StoreGuards : public EngineTest, public ::testing::WithParamInterface<StoreGuardCase> {};

TEST_P(StoreGuards, StartNothingOutsideTheImage)
{
    const auto& c = GetParam();
    config.MaxRoutes = c.maxRoutes;
    // The refusal comes back as the result, while StoreScope still shows the scope asked for.
    EXPECT_EQ(engine.StartStore(c.scope, c.route), c.result);
    EXPECT_EQ(engine.StoreScope(), c.scope);
    EXPECT_EQ(engine.CommState(), Engine::Idle);
    // Twenty ticks show that nothing is sent later either.
    Ticks(20);
    EXPECT_TRUE(module.Written().empty());
    EXPECT_TRUE(listener.shown.empty());
    EXPECT_TRUE(listener.flowsEnded.empty()) << "nothing started, so nothing ends";
    if (c.notice.empty()) {
        EXPECT_TRUE(listener.notices.empty());
    } else {
        EXPECT_EQ(listener.notices, OneNotice(NoticeKind::Warning, c.notice));
    }
}

// An unknown scope value is treated like no scope; Changes needs a known image; a capacity above
// 70 routes is refused for Changes and All, and a route outside 1 to MaxRoutes for Route, each
// with a warning that names the value.
INSTANTIATE_TEST_SUITE_P(
    Engine, StoreGuards,
    ::testing::Values(StoreGuardCase{"NoScopeChosen", StoreScopeValue::None, 5, 64, StoreStart::NoScope, ""},
                      StoreGuardCase{"UnknownScope", static_cast<StoreScopeValue>(4), 5, 64, StoreStart::NoScope, ""},
                      StoreGuardCase{"ChangesWithNothingKnown", StoreScopeValue::Changes, 5, 64,
                                     StoreStart::NoKnownImage, ""},
                      StoreGuardCase{"Changes71", StoreScopeValue::Changes, 5, 71, StoreStart::BeyondImage,
                                     "Modul hlásí 71 cest, uložit lze nejvýše 70 !"},
                      StoreGuardCase{"All71", StoreScopeValue::All, 5, 71, StoreStart::BeyondImage,
                                     "Modul hlásí 71 cest, uložit lze nejvýše 70 !"},
                      StoreGuardCase{"All255", StoreScopeValue::All, 5, 255, StoreStart::BeyondImage,
                                     "Modul hlásí 255 cest, uložit lze nejvýše 70 !"},
                      StoreGuardCase{"Route0", StoreScopeValue::Route, 0, 64, StoreStart::BeyondImage,
                                     "Cesta č. 0 neexistuje, uložit lze cestu 1 až 64 !"},
                      StoreGuardCase{"Route65", StoreScopeValue::Route, 65, 64, StoreStart::BeyondImage,
                                     "Cesta č. 65 neexistuje, uložit lze cestu 1 až 64 !"}),
    [](const auto& info) { return info.param.name; });

// ---- Progress ----------------------------------------------------------------------------------

struct ProgressCase {
    int address;
    int end;
    int position;
    friend void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.address << " of " << c.end; }
};

class Progress : public ::testing::TestWithParam<ProgressCase> {};

// The position is 100 × address / end rounded to the nearest whole number, with halves going to
// the even neighbour: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38, 1 of 200 gives 0
// and 3 of 200 gives 2.
TEST_P(Progress, RoundsHalvesToEven)
{
    EXPECT_EQ(ProgressPosition(GetParam().address, GetParam().end), GetParam().position);
}

INSTANTIATE_TEST_SUITE_P(Engine, Progress,
                         ::testing::Values(ProgressCase{0, 816, 0}, ProgressCase{408, 816, 50},
                                           ProgressCase{816, 816, 100}, ProgressCase{1, 8, 12},  // 12.5
                                           ProgressCase{3, 8, 38},                               // 37.5
                                           ProgressCase{1, 200, 0},                              // 0.5
                                           ProgressCase{3, 200, 2},                              // 1.5
                                           ProgressCase{46, 47, 98},                             // 97.87
                                           ProgressCase{5, 888, 1}));                            // 0.56

}  // namespace
}  // namespace voskar::test
