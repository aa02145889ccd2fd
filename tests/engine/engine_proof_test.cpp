// Replies carry no address, so a reply that comes late, twice or not at all can be taken for
// another request's. Whatever the line does, a read, verify or store either ends with exactly the
// module's bytes (or exactly the bytes stored) or fails with the written error: it never
// succeeds over bytes it has not proved. Both timings, on a clock of milliseconds.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "timed_module.h"

namespace voskar::test {
namespace {

using Ends = std::vector<std::pair<Flow, bool>>;

enum class Kind {
    Late,     // the reply comes ms later than the module's own time
    Doubled,  // the reply comes, and a copy of it ms after it
    Lost,     // the module does what was asked; its reply never comes
    Unheard,  // the request never reaches the module
};

// One fault, on the n-th request the engine writes (counted from 1, every kind).
struct Fault {
    Kind kind;
    int request;
    int ms = 0;
};

constexpr int Capacity = 20;
constexpr int ReadEnd = RouteRegionStart + RouteSlotSize * Capacity;  // 288
constexpr int Route = 5;

enum class Job { Read, Verify, VerifyDifferent, StoreRoute, StorePeripherals };

// Where the image of VerifyDifferent differs from the module.
constexpr int Differs = 150;

const char* JobName(Job job)
{
    switch (job) {
    case Job::Read:
        return "read";
    case Job::Verify:
        return "verify";
    case Job::VerifyDifferent:
        return "verify of another image";
    case Job::StoreRoute:
        return "store of a route";
    case Job::StorePeripherals:
        return "store of the peripherals";
    }
    return "";
}

std::pair<int, int> StoreRange(Job job)
{
    if (job == Job::StoreRoute)
        return {RouteSlotAddress(Route), RouteSlotAddress(Route) + RouteSlotSize - 1};
    return {1, PeripheralBlockSize - 1};
}

enum class Outcome {
    Exact,   // the flow must succeed, with exact bytes
    Failed,  // the flow must fail with the written error
};

struct ProofCase {
    std::string name;
    std::vector<Fault> faults;
    Outcome outcome = Outcome::Exact;
    // Addresses the module misbehaves at, whatever the request number: every read of one answers
    // another byte, and a write of one is acknowledged but not carried out.
    std::vector<int> stubborn = {};
    friend void PrintTo(const ProofCase& c, std::ostream* os) { *os << c.name; }
};

int AddressOf(const Bytes& request)
{
    return request[2] + 256 * request[3];
}

struct Bench {
    Bench(const ProofCase& c, bool paced)
    {
        listener.engine = &engine;
        engine.SetReplyPaced(paced);
        module.sound.memory = Pattern<1024>(3);
        module.sound.capacity = Capacity;
        auto stubbornReads = std::make_shared<int>(0);
        module.script = [this, c, stubbornReads](const Bytes& request, int number) -> Pieces {
            const int latency = module.latencyMs;
            const bool stubborn =
                std::find(c.stubborn.begin(), c.stubborn.end(), AddressOf(request)) != c.stubborn.end();
            if (stubborn && (request[1] == 'R' || request[1] == 'W')) {
                if (request[1] == 'W')
                    return {Piece{latency, WriteAckBytes()}};
                return {Piece{latency, ReadReplyBytes(static_cast<std::uint8_t>(0x40 + ++*stubbornReads))}};
            }
            for (const Fault& fault : c.faults) {
                if (fault.request != number)
                    continue;
                switch (fault.kind) {
                case Kind::Unheard:
                    return {};
                case Kind::Lost:
                    module.sound.Answer(request);
                    return {};
                case Kind::Late:
                    return module.Sound(request, latency + fault.ms);
                case Kind::Doubled: {
                    Pieces reply = module.Sound(request, latency);
                    if (!reply.empty())
                        reply.push_back(Piece{latency + fault.ms, reply.front().bytes});
                    return reply;
                }
                }
            }
            return module.Sound(request, latency);
        };
    }

    ConfigData config;
    TimedModule module;
    LiveState live;
    RecordingListener listener;
    TransferEngine engine{config, module, live, listener, module.Clock()};
};

// The requests a flow sends when nothing goes wrong.
std::vector<Bytes> CleanWire(Job job)
{
    std::vector<Bytes> wire;
    if (job == Job::Read || job == Job::Verify || job == Job::VerifyDifferent) {
        wire.push_back(AsBytes(CapacityRequest()));
        for (int a = 0; a <= ReadEnd; ++a)
            wire.push_back(AsBytes(ReadRequest(a)));
        return wire;
    }
    const ImageBytes image = Pattern<ImageSize>(9);
    const auto [first, last] = StoreRange(job);
    for (int a = first; a <= last; ++a)
        wire.push_back(AsBytes(WriteRequest(a, image[static_cast<std::size_t>(a)])));
    return wire;
}

class ProvedTransfers : public ::testing::TestWithParam<ProofCase> {};

TEST_P(ProvedTransfers, EndExactOrFail)
{
    const ProofCase& c = GetParam();
    for (const Job job : {Job::Read, Job::Verify, Job::VerifyDifferent, Job::StoreRoute, Job::StorePeripherals}) {
        for (const bool paced : {false, true}) {
            SCOPED_TRACE(std::string(JobName(job)) + (paced ? ", reply-paced" : ", at the tick"));
            Bench bench(c, paced);
            const auto moduleBefore = bench.module.sound.memory;
            const bool store = job == Job::StoreRoute || job == Job::StorePeripherals;
            Flow flow = Flow::Read;
            if (job == Job::Read) {
                ASSERT_TRUE(bench.engine.StartRead());
            } else if (job == Job::Verify || job == Job::VerifyDifferent) {
                flow = Flow::Verify;
                ImageBytes image{};
                std::copy_n(moduleBefore.begin(), ImageSize, image.begin());
                if (job == Job::VerifyDifferent)
                    image[Differs] ^= 0x11;
                bench.config.SetImage(image);
                ASSERT_TRUE(bench.engine.StartVerify());
            } else {
                flow = Flow::Store;
                bench.config.SetImage(Pattern<ImageSize>(9));
                const StoreScopeValue scope =
                    job == Job::StoreRoute ? StoreScopeValue::Route : StoreScopeValue::Peripherals;
                ASSERT_EQ(bench.engine.StartStore(scope, Route), StoreStart::Started);
            }
            const auto imageBefore = bench.config.ModuleImage();
            bench.module.Run(bench.engine);
            ASSERT_FALSE(bench.engine.Busy());
            ASSERT_EQ(bench.listener.flowsEnded.size(), 1u);
            const bool succeeded = bench.listener.flowsEnded[0].second;
            EXPECT_EQ(bench.listener.flowsEnded[0].first, flow);
            EXPECT_EQ(succeeded, c.outcome == Outcome::Exact);

            if (succeeded) {
                if (job == Job::Read) {
                    EXPECT_TRUE(std::equal(bench.config.ModuleImage().begin(),
                                           bench.config.ModuleImage().begin() + ReadEnd + 1, moduleBefore.begin()))
                        << "a read succeeded with bytes the module does not hold";
                    EXPECT_TRUE(bench.listener.notices.empty());
                } else if (job == Job::Verify) {
                    EXPECT_EQ(bench.listener.notices, OneNotice(NoticeKind::Information, VerifyEqualText));
                    EXPECT_TRUE(bench.engine.VerifyDifferences().empty());
                } else if (job == Job::VerifyDifferent) {
                    EXPECT_EQ(bench.listener.notices, OneNotice(NoticeKind::Information, VerifyDifferentText));
                    EXPECT_EQ(bench.engine.VerifyDifferences(),
                              (std::vector<ByteDifference>{{Differs, moduleBefore[Differs], imageBefore[Differs]}}));
                } else {
                    const auto [first, last] = StoreRange(job);
                    for (int a = 0; a < 1024; ++a) {
                        const auto at = static_cast<std::size_t>(a);
                        const bool stored = a >= first && a <= last;
                        ASSERT_EQ(bench.module.sound.memory[at], stored ? imageBefore[at] : moduleBefore[at])
                            << "a store succeeded, but the module holds another byte at " << a;
                    }
                    EXPECT_TRUE(bench.listener.notices.empty());
                }
            } else {
                EXPECT_EQ(bench.listener.notices,
                          OneNotice(NoticeKind::Warning, store ? WriteErrorText : ReadErrorText));
                EXPECT_TRUE(bench.config.ModuleImage() == imageBefore) << "a failed flow changed the image";
            }
            // Only proved bytes are known, whatever the end.
            const KnownModuleImage& known = bench.engine.Known();
            for (int a = 0; a <= ImageLastAddress; ++a) {
                if (known.Knows(a)) {
                    ASSERT_EQ(known.At(a), bench.module.sound.memory[static_cast<std::size_t>(a)])
                        << "the known image holds an unproved byte at " << a;
                }
            }
            if (store) {
                std::map<int, int> writes;
                for (const Bytes& request : bench.module.SentBytes())
                    writes[AddressOf(request)] += request[1] == 'W';
                for (const auto& [address, count] : writes)
                    EXPECT_LE(count, TransferEngine::SendsPerAddress) << "address " << address << " written too often";
            }
            if (c.faults.empty() && c.stubborn.empty()) {
                EXPECT_EQ(bench.module.SentBytes(), CleanWire(job)) << "a clean transfer sent more than written";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Engine, ProvedTransfers,
    ::testing::Values(ProofCase{"Clean", {}},
                      // The reply comes after the resend's own: the loop has moved on by then.
                      ProofCase{"LateReply", {{Kind::Late, 8, 520}}},
                      // Later than the three sends of the address take together.
                      ProofCase{"VeryLateReply", {{Kind::Late, 8, 1200}}},
                      ProofCase{"TwoLateReplies", {{Kind::Late, 4, 700}, {Kind::Late, 9, 350}}},
                      // The copy comes with the next reply, or alone before it.
                      ProofCase{"DoubledReply", {{Kind::Doubled, 8, 2}}},
                      ProofCase{"DoubledReplyACopyATickLater", {{Kind::Doubled, 8, 120}}},
                      ProofCase{"DoubledFirstReply", {{Kind::Doubled, 1, 2}}},
                      // The twelfth is the last write of a route.
                      ProofCase{"DoubledTwelfthReply", {{Kind::Doubled, 12, 2}}},
                      ProofCase{"LostReply", {{Kind::Lost, 8}}}, ProofCase{"UnheardRequest", {{Kind::Unheard, 8}}},
                      // A copy, and later a request that never arrives: the replies are in step again.
                      // At the tick the copy comes with the next reply; with reply pacing it is taken
                      // for the next request sooner than the line could have carried that request.
                      ProofCase{"DoubledThenUnheard", {{Kind::Doubled, 5, 2}, {Kind::Unheard, 8}}},
                      // A copy, and a reply that comes only after the resend.
                      ProofCase{"DoubledThenLate", {{Kind::Doubled, 5, 2}, {Kind::Late, 7, 450}}},
                      // A late acknowledgement stands for a write that never arrived.
                      ProofCase{"LateThenUnheard", {{Kind::Late, 3, 1750}, {Kind::Unheard, 8}}},
                      ProofCase{"LateAndDoubledAndLost",
                                {{Kind::Late, 3, 900}, {Kind::Doubled, 9, 2}, {Kind::Lost, 11}}},
                      // Something went wrong, and one address never reads the same twice, or never keeps what
                      // is written: the proof cannot be had and the flow fails.
                      ProofCase{"NoProofForAnAddress", {{Kind::Doubled, 2, 2}}, Outcome::Failed, {40, 100}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace voskar::test
