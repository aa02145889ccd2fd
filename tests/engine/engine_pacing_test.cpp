// Replies that carry no address, and reply pacing: on a clock of milliseconds, with replies late,
// lost, cut in two or never coming, the bytes read and stored stay exact in both modes, and reply
// pacing puts the same requests on the wire as the tick does.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "timed_module.h"

namespace voskar::test {
namespace {

using Ends = std::vector<std::pair<Flow, bool>>;

constexpr int Lost = -1;     // the reply never comes; the module has done what was asked
constexpr int Unheard = -2;  // the request never reaches the module: no reply, nothing done

// How the module answers the n-th send of one request.
struct Fault {
    char letter;  // 'R' or 'W'
    int address;
    int send;       // 1 for the first send of that request
    int latencyMs;  // or Lost, Unheard
};

bool IsRequestFor(const Bytes& request, const Fault& fault)
{
    return request.size() == MessageSize && request[1] == fault.letter &&
           request[2] + 256 * request[3] == fault.address;
}

// Every reply after latencyMs, except where a fault says otherwise.
void Script(TimedModule& module, int latencyMs, std::vector<Fault> faults)
{
    auto sends = std::make_shared<std::map<Bytes, int>>();
    module.script = [&module, latencyMs, faults, sends](const Bytes& request, int) -> Pieces {
        const int send = ++(*sends)[request];
        for (const Fault& fault : faults) {
            if (!IsRequestFor(request, fault) || fault.send != send)
                continue;
            if (fault.latencyMs == Unheard)
                return {};
            const Pieces reply = module.Sound(request, fault.latencyMs);
            return fault.latencyMs == Lost ? Pieces{} : reply;
        }
        return module.Sound(request, latencyMs);
    };
}

// One program and one module, in either mode.
struct Bench {
    explicit Bench(bool paced)
    {
        listener.engine = &engine;
        engine.SetReplyPaced(paced);
        module.sound.memory = Pattern<1024>(3);
        module.sound.capacity = 20;
    }

    ConfigData config;
    TimedModule module;
    LiveState live;
    RecordingListener listener;
    TransferEngine engine{config, module, live, listener, module.Clock()};
};

enum class Job { Read, StoreThenVerifyStored };

struct LatencyCase {
    std::string name;
    Job job;
    int route;  // the store's scope
    int latencyMs;
    std::vector<Fault> faults;
    // Whether both modes send the same: not for a module slower than the written three ticks,
    // whose replies fall on other ticks once requests go out between ticks.
    bool sameWire = true;
    friend void PrintTo(const LatencyCase& c, std::ostream* os) { *os << c.name; }
};

// Runs the case's job; true when every flow succeeded and the result is exact.
void RunJob(const LatencyCase& c, Bench& bench)
{
    if (c.job == Job::Read) {
        ASSERT_TRUE(bench.engine.StartRead());
        bench.module.Run(bench.engine);
        EXPECT_EQ(bench.listener.flowsEnded, (Ends{{Flow::Read, true}}));
        const int end = 48 + 12 * 20;
        EXPECT_TRUE(std::equal(bench.config.ModuleImage().begin(), bench.config.ModuleImage().begin() + end + 1,
                               bench.module.sound.memory.begin()))
            << "the image read is not the module's";
        return;
    }
    const auto before = bench.module.sound.memory;
    bench.config.SetImage(Pattern<ImageSize>(9));
    ASSERT_EQ(bench.engine.StartStore(StoreScopeValue::Route, c.route), StoreStart::Started);
    bench.module.Run(bench.engine);
    ASSERT_TRUE(bench.engine.StartVerifyStored());
    bench.module.Run(bench.engine);
    EXPECT_EQ(bench.listener.flowsEnded, (Ends{{Flow::Store, true}, {Flow::Verify, true}}));
    EXPECT_TRUE(bench.engine.VerifyMatch()) << "the read-back took a stale reply";
    const int first = RouteSlotAddress(c.route);
    for (int a = 0; a < 1024; ++a) {
        const bool stored = a >= first && a < first + RouteSlotSize;
        const auto expected =
            stored ? bench.config.ModuleImage()[static_cast<std::size_t>(a)] : before[static_cast<std::size_t>(a)];
        ASSERT_EQ(bench.module.sound.memory[static_cast<std::size_t>(a)], expected) << "module address " << a;
    }
}

class LateReplies : public ::testing::TestWithParam<LatencyCase> {};

// Replies carry no address: a reply to an earlier send of the same request, arriving after the
// loop has moved on, must never stand for the next address's.
TEST_P(LateReplies, NeverCountForTheNextAddress)
{
    const LatencyCase& c = GetParam();
    std::vector<Bytes> wire[2];
    for (const bool paced : {false, true}) {
        SCOPED_TRACE(paced ? "reply-paced" : "at the tick");
        Bench bench(paced);
        Script(bench.module, c.latencyMs, c.faults);
        RunJob(c, bench);
        EXPECT_TRUE(bench.listener.notices.empty() || bench.listener.notices.back().text == VerifyEqualText);
        wire[paced] = bench.module.SentBytes();
    }
    if (c.sameWire) {
        EXPECT_EQ(wire[0], wire[1]) << "reply pacing sent other requests";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Engine, LateReplies,
    ::testing::Values(
        // Read 0x64's reply comes after the resend, and after the resend's own reply.
        LatencyCase{"OneLateRead", Job::Read, 0, 20, {{'R', 0x64, 1, 520}}},
        // A module that always needs a tick and a half: each reply lands a tick after its request.
        LatencyCase{"SlowModuleOneLateRead", Job::Read, 0, 150, {{'R', 0x64, 1, 650}}},
        LatencyCase{"LateThenTheResendsReplyLost", Job::Read, 0, 20, {{'R', 0x64, 1, 520}, {'R', 0x64, 2, Lost}}},
        LatencyCase{"LateThenTheNextAddressLost", Job::Read, 0, 20, {{'R', 0x64, 1, 520}, {'R', 0x65, 1, Lost}}},
        // The next write never reaches the module; the late acknowledgement must not stand for it.
        LatencyCase{"LateAckThenAnUnheardWrite",
                    Job::StoreThenVerifyStored,
                    5,
                    20,
                    {{'W', 0x64, 1, 520}, {'W', 0x65, 1, Unheard}}},
        // The store's last acknowledgement comes after the read-back has begun.
        LatencyCase{"LateAckJustBeforeTheVerify", Job::StoreThenVerifyStored, 1, 20, {{'W', 59, 1, 650}}},
        // Just inside the written three ticks: a request that reply pacing sends between ticks
        // gets them too, so nothing is sent twice.
        LatencyCase{"EveryReplyAtTheLastTick", Job::StoreThenVerifyStored, 2, 290, {}},
        // Every reply 450 ms late: each address needs a resend, and its first reply ends it.
        LatencyCase{"EveryReplyLate", Job::StoreThenVerifyStored, 1, 450, {}, false}),
    [](const auto& info) { return info.param.name; });

// ---- Reply pacing -------------------------------------------------------------------------------

// A reply cut in two is taken once its second piece is in, and the next request goes out at that
// moment; a piece alone is no reply.
TEST(ReplyPacing, TakesAReplyThatArrivesInTwoPiecesWhenItIsWhole)
{
    for (const Job job : {Job::Read, Job::StoreThenVerifyStored}) {
        Bench bench(true);
        bench.module.script = [&bench](const Bytes& request, int) {
            Pieces reply = bench.module.Sound(request, 5);
            if (reply.size() == 1 && reply[0].bytes.size() == 2)
                reply = {Piece{5, {reply[0].bytes[0]}}, Piece{31, {reply[0].bytes[1]}}};
            return reply;
        };
        RunJob({"", job, 3, 0, {}}, bench);

        const auto& sent = bench.module.Sent();
        std::map<Bytes, int> sends;
        for (const auto& message : sent)
            ++sends[message.bytes];
        for (const auto& [message, count] : sends)
            EXPECT_EQ(count, 1) << "a request was sent again";
        // After the capacity request (at the first tick), each request follows the one before by
        // the reply's 31 ms, except where a flow begins at a tick.
        int atOnce = 0;
        for (std::size_t i = 1; i < sent.size(); ++i)
            atOnce += sent[i].ms - sent[i - 1].ms == 31;
        EXPECT_GE(atOnce, static_cast<int>(sent.size()) - 3);
    }
}

// The line carries a request and its reply in 9.375 ms. A module answering 10 ms after each request
// is as quick as a line allows: every reply is its request's, and the wire carries exactly the
// written requests. One answering after 9 ms is quicker than any line, so each reply counts as
// another request's: the read reads every address again and ends with exact bytes, and the store
// proves what it wrote by two reads.
TEST(ReplyPacing, AReplySoonerThanTheLineCouldBringItIsAnothers)
{
    const int end = 48 + 12 * 20;
    const int first = RouteSlotAddress(3);
    const int last = first + RouteSlotSize - 1;
    for (const int latencyMs : {10, 9}) {
        SCOPED_TRACE(std::to_string(latencyMs) + " ms");
        const bool tooSoon = latencyMs == 9;
        {
            Bench bench(true);
            bench.module.latencyMs = latencyMs;
            ASSERT_TRUE(bench.engine.StartRead());
            bench.module.Run(bench.engine);
            EXPECT_EQ(bench.listener.flowsEnded, (Ends{{Flow::Read, true}}));
            EXPECT_TRUE(std::equal(bench.config.ModuleImage().begin(), bench.config.ModuleImage().begin() + end + 1,
                                   bench.module.sound.memory.begin()));
            std::vector<Bytes> wire{AsBytes(CapacityRequest())};
            for (int pass = 0; pass < (tooSoon ? 2 : 1); ++pass) {
                for (int a = 0; a <= end; ++a)
                    wire.push_back(AsBytes(ReadRequest(a)));
            }
            EXPECT_EQ(bench.module.SentBytes(), wire);
        }
        {
            Bench bench(true);
            bench.module.latencyMs = latencyMs;
            bench.config.SetImage(Pattern<ImageSize>(9));
            ASSERT_EQ(bench.engine.StartStore(StoreScopeValue::Route, 3), StoreStart::Started);
            bench.module.Run(bench.engine);
            EXPECT_EQ(bench.listener.flowsEnded, (Ends{{Flow::Store, true}}));
            std::vector<Bytes> wire;
            for (int a = first; a <= last; ++a)
                wire.push_back(AsBytes(WriteRequest(a, bench.config.ModuleImage()[static_cast<std::size_t>(a)])));
            for (int pass = 0; pass < (tooSoon ? 2 : 0); ++pass) {
                for (int a = first; a <= last; ++a)
                    wire.push_back(AsBytes(ReadRequest(a)));
            }
            EXPECT_EQ(bench.module.SentBytes(), wire);
            for (int a = first; a <= last; ++a)
                EXPECT_EQ(bench.module.sound.memory[static_cast<std::size_t>(a)],
                          bench.config.ModuleImage()[static_cast<std::size_t>(a)]);
        }
    }
}

// A module that stops answering: each of the three sends of the address gets at least the written
// three ticks, and the third time-out ends the flow with the written error, as at the tick.
struct SilenceCase {
    std::string name;
    Job job;
    std::string error;
    friend void PrintTo(const SilenceCase& c, std::ostream* os) { *os << c.name; }
};

class ReplyPacingSilence : public ::testing::TestWithParam<SilenceCase> {};

TEST_P(ReplyPacingSilence, ThreeTimeoutsEndWithTheWrittenError)
{
    const SilenceCase& c = GetParam();
    std::vector<Bytes> wire[2];
    for (const bool paced : {false, true}) {
        SCOPED_TRACE(paced ? "reply-paced" : "at the tick");
        Bench bench(paced);
        const auto imageBefore = bench.config.ModuleImage();
        bench.module.script = [&bench](const Bytes& request, int number) {
            return number <= 30 ? bench.module.Sound(request, 13) : Pieces{};
        };
        if (c.job == Job::Read) {
            ASSERT_TRUE(bench.engine.StartRead());
        } else {
            ASSERT_EQ(bench.engine.StartStore(StoreScopeValue::All, 0), StoreStart::Started);
        }
        bench.module.Run(bench.engine, 60'000);
        ASSERT_FALSE(bench.engine.Busy());
        EXPECT_EQ(bench.listener.notices, OneNotice(NoticeKind::Warning, c.error));
        EXPECT_EQ(bench.listener.flowsEnded, (Ends{{c.job == Job::Read ? Flow::Read : Flow::Store, false}}));
        if (c.job == Job::Read) {
            EXPECT_TRUE(bench.config.ModuleImage() == imageBefore) << "a failed read changes nothing";
        }

        const auto& sent = bench.module.Sent();
        ASSERT_EQ(sent.size(), 33u) << "30 answered requests, then three sends of the next";
        EXPECT_EQ(sent[30].bytes, sent[31].bytes);
        EXPECT_EQ(sent[31].bytes, sent[32].bytes);
        const long long endedAt = bench.module.Now();
        for (const long long gap : {sent[31].ms - sent[30].ms, sent[32].ms - sent[31].ms, endedAt - sent[32].ms})
            EXPECT_GE(gap, 300) << "a send got less than three ticks";
        wire[paced] = bench.module.SentBytes();
    }
    EXPECT_EQ(wire[0], wire[1]);
}

INSTANTIATE_TEST_SUITE_P(Engine, ReplyPacingSilence,
                         ::testing::Values(SilenceCase{"Read", Job::Read, ReadErrorText},
                                           SilenceCase{"Store", Job::StoreThenVerifyStored, WriteErrorText}),
                         [](const auto& info) { return info.param.name; });

// Identify and the status poll take their replies at the tick, as written, whatever the mode.
TEST(ReplyPacing, IdentifyAndTheStatusPollKeepTheTick)
{
    Bench bench(true);
    ASSERT_TRUE(bench.engine.StartIdentify());
    bench.module.Run(bench.engine);
    EXPECT_EQ(bench.listener.flowsEnded, (Ends{{Flow::Identify, true}}));
    ASSERT_TRUE(bench.engine.StartStatusPoll());
    bench.module.Run(bench.engine, 2000);
    bench.engine.StopStatusPoll();

    const auto& sent = bench.module.Sent();
    ASSERT_GE(sent.size(), 6u);
    EXPECT_EQ(sent[1].ms, 100) << "the capacity request goes out at the tick that takes the identify reply";
    for (std::size_t i = 2; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].ms % TimedModule::TickMs, 0) << "message " << i;
        if (i > 2) {
            EXPECT_EQ(sent[i].ms - sent[i - 1].ms, 400) << "the poll asks every fourth tick";
        }
    }
}

}  // namespace
}  // namespace voskar::test
