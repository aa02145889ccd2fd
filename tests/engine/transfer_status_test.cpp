// The status line's texts for each flow while it runs and when it ends.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine_fixture.h"
#include "transfer_status.h"

namespace voskar {
namespace {

TEST(TransferStatus, TitlesNameTheFlowAndTheStoreScope)
{
    EXPECT_EQ(TransferTitle({Flow::Read}), "Čtení z modulu");
    EXPECT_EQ(TransferTitle({Flow::Verify}), "Verifikace");
    EXPECT_EQ(TransferTitle({Flow::Verify, StoreScopeValue::None, 0, true}), "Ověření uložených dat");
    EXPECT_EQ(TransferTitle({Flow::Store, StoreScopeValue::Peripherals}), "Ukládání do modulu: periferie");
    EXPECT_EQ(TransferTitle({Flow::Store, StoreScopeValue::All}), "Ukládání do modulu: vše");
    EXPECT_EQ(TransferTitle({Flow::Store, StoreScopeValue::Route, 5}), "Ukládání do modulu: cesta 5");
    EXPECT_EQ(TransferTitle({Flow::Store, StoreScopeValue::Changes}), "Ukládání do modulu: změny");
}

TEST(TransferStatus, RunningTextEstimatesTheTimeLeft)
{
    const TransferRun store{Flow::Store, StoreScopeValue::All};
    // Before the first byte: one tick a byte.
    EXPECT_EQ(TransferRunningText(store, 1, 1, 816, 0.0, 0.1),
              "Ukládání do modulu: vše: 0 %, uplynulo 0:00, zbývá 1:22");
    // Halfway at a slower pace than the tick: the pace counts.
    EXPECT_EQ(TransferRunningText(store, 1, 409, 816, 61.2, 0.1),
              "Ukládání do modulu: vše: 50 %, uplynulo 1:01, zbývá 1:01");
    // A read counts from address 0, and a current address one past the last one (817 > 816) reads
    // as done: 100 % and nothing left.
    EXPECT_EQ(TransferRunningText({Flow::Read}, 0, 817, 816, 81.7, 0.1),
              "Čtení z modulu: 100 %, uplynulo 1:22, zbývá 0:00");
}

TEST(TransferStatus, TimeLeftFollowsTheMode)
{
    // Without reply pacing, a byte costs one tick, so the tick is returned unchanged.
    EXPECT_DOUBLE_EQ(SecondsPerByte(false, 0.1), 0.1);
    // Reply pacing: a byte takes the line's 9 bytes of 10 bits at 9600 bit/s, whatever the tick.
    EXPECT_DOUBLE_EQ(SecondsPerByte(true, 0.1), 0.009375);
    // With pacing, the cost is 9 × 10 bits / 9600 bit/s = 0.009375 s, so a tick of 0.01 gives the
    // same value as a tick of 0.1.
    EXPECT_DOUBLE_EQ(SecondsPerByte(true, 0.01), 0.009375);
    // A whole read covers 817 bytes (0 to 816). At 0.009375 s a byte that is about 7.7 s, shown as
    // 0:08. At a tick a byte it is 81.7 s, shown as 1:22.
    EXPECT_EQ(TransferRunningText({Flow::Read}, 0, 0, 816, 0.0, SecondsPerByte(true, 0.1)),
              "Čtení z modulu: 0 %, uplynulo 0:00, zbývá 0:08");
    EXPECT_EQ(TransferRunningText({Flow::Read}, 0, 0, 816, 0.0, SecondsPerByte(false, 0.1)),
              "Čtení z modulu: 0 %, uplynulo 0:00, zbývá 1:22");
}

// Each case carries a name that labels a failing comparison, the run as it started, how it ended,
// and the exact text expected.
struct EndCase {
    const char* name;
    TransferRun run;
    TransferEnd end;
    std::string text;
};

TEST(TransferStatus, EndedTextSaysHowItEnded)
{
    // The byte count is the end position minus the first address: 817 − 1 = 816, 108 − 96 = 12,
    // and 817 − 0 = 817 for a read. A store of changes instead uses its own count, the last field.
    // Failures and cancellations give the address in four hex digits. A store that stopped part
    // way also warns that the module holds part of the new configuration.
    const EndCase cases[] = {
        {"store done",
         {Flow::Store, StoreScopeValue::All},
         {FlowOutcome::Succeeded, 1, 817, 816, 81.72},
         "Uloženo 816 bajtů za 81,7 s"},
        {"one route stored",
         {Flow::Store, StoreScopeValue::Route, 5},
         {FlowOutcome::Succeeded, 96, 108, 107, 1.2},
         "Uloženo 12 bajtů za 1,2 s"},
        // A store of changes skips addresses: its bytes, not its range, are counted.
        {"changes stored",
         {Flow::Store, StoreScopeValue::Changes},
         {FlowOutcome::Succeeded, 6, 84, 83, 0.5, true, 0, 4},
         "Uloženo 4 bajty za 0,5 s"},
        {"changes read back",
         {Flow::Verify, StoreScopeValue::None, 0, true},
         {FlowOutcome::Succeeded, 6, 84, 83, 0.5, false, 1, 4},
         "Ověření uložených dat: rozdílná, 1 bajt z 4"},
        {"read done", {Flow::Read}, {FlowOutcome::Succeeded, 0, 817, 816, 82.0}, "Načteno 817 bajtů za 82,0 s"},
        {"read failed", {Flow::Read}, {FlowOutcome::Failed, 0, 0x123, 816, 30}, "Čtení přerušeno na adrese 0x0123"},
        {"read cancelled", {Flow::Read}, {FlowOutcome::Cancelled, 0, 0x40, 816, 6}, "Čtení zrušeno na adrese 0x0040"},
        {"verify equal",
         {Flow::Verify},
         {FlowOutcome::Succeeded, 0, 817, 816, 81.7, true, 0},
         "Verifikace: shodná, 817 bajtů za 81,7 s"},
        {"verify different",
         {Flow::Verify},
         {FlowOutcome::Succeeded, 0, 817, 816, 81.7, false, 3},
         "Verifikace: rozdílná, 3 bajty z 817"},
        {"verify one difference",
         {Flow::Verify},
         {FlowOutcome::Succeeded, 0, 817, 816, 81.7, false, 1},
         "Verifikace: rozdílná, 1 bajt z 817"},
        {"verify cancelled",
         {Flow::Verify},
         {FlowOutcome::Cancelled, 0, 0x10, 816, 2},
         "Verifikace zrušena na adrese 0x0010"},
        {"stored range verified",
         {Flow::Verify, StoreScopeValue::None, 0, true},
         {FlowOutcome::Succeeded, 1, 48, 47, 4.7},
         "Ověření uložených dat: shodná, 47 bajtů za 4,7 s"},
        {"store failed",
         {Flow::Store, StoreScopeValue::All},
         {FlowOutcome::Failed, 1, 0x200, 816, 51},
         "Ukládání přerušeno na adrese 0x0200 — modul obsahuje část nové konfigurace"},
        {"store cancelled at once",
         {Flow::Store, StoreScopeValue::Peripherals},
         {FlowOutcome::Cancelled, 1, 1, 47, 0.1},
         "Ukládání zrušeno na adrese 0x0001 — modul obsahuje část nové konfigurace"},
        {"identify silent", {Flow::Identify}, {FlowOutcome::Failed}, "Modul neodpovídá"},
    };
    for (const EndCase& c : cases) {
        // The case name goes into the failure message, so a mismatch shows which ending broke.
        EXPECT_EQ(TransferEndedText(c.run, c.end), c.text) << c.name;
    }
}

// Czech counts use "bajt" for 1, "bajty" for 2 to 4, and "bajtů" for 0 and for 5 or more. Seconds
// show one decimal with a comma, so 81.75 becomes 81,8 and 0.04 becomes 0,0.
TEST(TransferStatus, CzechCountsAndDecimalComma)
{
    EXPECT_EQ(ByteCountText(0), "0 bajtů");
    EXPECT_EQ(ByteCountText(1), "1 bajt");
    EXPECT_EQ(ByteCountText(4), "4 bajty");
    EXPECT_EQ(ByteCountText(5), "5 bajtů");
    EXPECT_EQ(SecondsText(0.04), "0,0 s");
    EXPECT_EQ(SecondsText(81.75), "81,8 s");
}

struct BusyCase {
    const char* name;
    std::function<void(TransferEngine&)> start;
    std::string activity;
};

// The fixture supplies the engine, Ticks and RunToIdle.
class BusyTextTest : public test::EngineTest {};

// A refused command names what runs; a stale flow name would send the user looking for the wrong thing.
TEST_F(BusyTextTest, NamesWhatKeepsTheModuleBusy)
{
    const BusyCase cases[] = {
        {"identify", [](TransferEngine& e) { e.StartIdentify(); }, "test spojení"},
        {"read", [](TransferEngine& e) { e.StartRead(); }, "čtení z modulu"},
        {"verify", [](TransferEngine& e) { e.StartVerify(); }, "verifikace"},
        {"store", [](TransferEngine& e) { e.StartStore(StoreScopeValue::All, 1); }, "ukládání do modulu"},
        {"status poll", [](TransferEngine& e) { e.StartStatusPoll(); }, "čtení vstupů"},
        {"send once", [](TransferEngine& e) { e.RequestSendOnce(); }, "odesílání ručního příkazu"},
        {"simulation", [](TransferEngine& e) { e.RequestSimulationFrame(); }, "simulace VOSKAR č.2"},
    };
    for (const BusyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An idle engine names no activity. Each case must leave the engine idle for the next case
        // to pass this check.
        EXPECT_EQ(BusyActivityText(engine), "");
        c.start(engine);
        // This is an assert rather than an expect, because the text checks that follow mean
        // nothing if the start was refused.
        ASSERT_TRUE(engine.Busy());
        EXPECT_EQ(BusyActivityText(engine), c.activity);
        EXPECT_EQ(BusyText(engine), "Modul je zaneprázdněn: " + c.activity);
        // Still named a few ticks on, in the flow's waiting states.
        Ticks(2);
        // A flow may already have ended within the two ticks, and then there is no name left to
        // check.
        if (engine.Busy()) {
            EXPECT_EQ(BusyActivityText(engine), c.activity);
        }
        // All three stops are called because each case starts a different kind of work. RunToIdle
        // then lets the engine settle before the next case begins.
        engine.CancelTransfer();
        engine.StopStatusPoll();
        engine.EndSimulation();
        RunToIdle();
    }
}

}  // namespace
}  // namespace voskar
