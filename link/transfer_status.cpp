/*
 * Builds the Czech status-line texts for a transfer: its title, its progress with elapsed and
 * remaining time, how it ended, and what keeps the engine busy. TransferTitle is shared: the
 * running and ended texts, and the verify result, all open with it or with a noun chosen from the
 * same run. Counts and times are worded with Czech plural forms and a decimal comma.
 */
#include "transfer_status.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "config_file.h"

namespace voskar {

namespace {

// Appended to every store that failed or was cancelled, whatever address it stopped at.
constexpr const char* PartialStoreText = " — modul obsahuje část nové konfigurace";

std::string MinutesText(double seconds)
{
    // Clamps a negative time to zero and rounds to whole seconds, so 97.6 s becomes 98 and reads
    // "1:38".
    const long total = std::lround(std::max(0.0, seconds));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}

std::string AddressText(int address)
{
    // Four hex digits after the prefix, as in "0x0123".
    return "0x" + FormatHex(static_cast<std::uint32_t>(address), 4);
}

// The noun of a flow that stopped, in its gender: "Čtení přerušeno", "Verifikace přerušena".
std::string StoppedText(const TransferRun& run, FlowOutcome outcome)
{
    const bool cancelled = outcome == FlowOutcome::Cancelled;
    switch (run.flow) {
    case Flow::Identify:
        return cancelled ? "Test spojení zrušen" : "Modul neodpovídá";
    case Flow::Read:
        return cancelled ? "Čtení zrušeno" : "Čtení přerušeno";
    case Flow::Verify:
        return cancelled ? "Verifikace zrušena" : "Verifikace přerušena";
    case Flow::Store:
        break;
    }
    // A store, and any flow value the cases do not name, gets the store wording.
    return cancelled ? "Ukládání zrušeno" : "Ukládání přerušeno";
}

}  // namespace

std::string ByteCountText(int count)
{
    // Czech plural: 1 takes "bajt", 2 to 4 take "bajty", and everything else takes "bajtů",
    // including 0 and negative counts.
    const char* noun = "bajtů";
    if (count == 1) {
        noun = "bajt";
    } else if (count >= 2 && count <= 4) {
        noun = "bajty";
    }
    return std::to_string(count) + " " + noun;
}

std::string SecondsText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", std::max(0.0, seconds));
    std::string result = text;
    // Turns "81.7 s" into "81,7 s".
    std::replace(result.begin(), result.end(), '.', ',');
    return result;
}

std::string TransferTitle(const TransferRun& run)
{
    switch (run.flow) {
    case Flow::Identify:
        return "Test spojení";
    case Flow::Read:
        return "Čtení z modulu";
    case Flow::Verify:
        return run.storedRangeVerify ? "Ověření uložených dat" : "Verifikace";
    case Flow::Store:
        break;
    }
    // Only a store reaches here, and a store with scope None gets the bare title.
    switch (run.storeScope) {
    case StoreScopeValue::Peripherals:
        return "Ukládání do modulu: periferie";
    case StoreScopeValue::All:
        return "Ukládání do modulu: vše";
    case StoreScopeValue::Route:
        return "Ukládání do modulu: cesta " + std::to_string(run.route);
    case StoreScopeValue::Changes:
        return "Ukládání do modulu: změny";
    case StoreScopeValue::None:
        break;
    }
    return "Ukládání do modulu";
}

double SecondsPerByte(bool replyPaced, double secondsPerTick)
{
    return replyPaced ? LineSecondsPerExchange : secondsPerTick;
}

std::string TransferRunningText(const TransferRun& run, int first, int address, int last, double elapsedSeconds,
                                double secondsPerByte)
{
    // At least 1, so an empty or reversed range cannot divide by zero.
    const int total = std::max(1, last - first + 1);
    // For example, with first 0, last 99 and address 45: total is 100, done is 45 and percent is
    // 45. With 37 s elapsed, perByte is 0.822, and the 55 bytes left give about 45 s, shown as
    // "0:45".
    const int done = std::clamp(address - first, 0, total);
    const int percent = done * 100 / total;
    // Once bytes have gone, their pace tells better than the best a byte can take.
    const double perByte = done > 0 ? elapsedSeconds / done : secondsPerByte;
    const double left = perByte * (total - done);
    return TransferTitle(run) + ": " + std::to_string(percent) + " %, uplynulo " + MinutesText(elapsedSeconds) +
           ", zbývá " + MinutesText(left);
}

std::string BusyActivityText(const TransferEngine& engine)
{
    // A running flow wins over polling, simulation and a manual send.
    if (const std::optional<Flow> flow = engine.RunningFlow()) {
        switch (*flow) {
        case Flow::Identify:
            return "test spojení";
        case Flow::Read:
            return "čtení z modulu";
        case Flow::Verify:
            return "verifikace";
        case Flow::Store:
            return "ukládání do modulu";
        }
    }
    if (engine.Polling()) {
        return "čtení vstupů";
    }
    if (engine.Simulating()) {
        return "simulace VOSKAR č.2";
    }
    if (engine.CommState() == TransferEngine::SendOnce) {
        return "odesílání ručního příkazu";
    }
    // Empty only when nothing above applies and the engine is not busy.
    return engine.Busy() ? "přenos dat" : "";
}

std::string BusyText(const TransferEngine& engine)
{
    return "Modul je zaneprázdněn: " + BusyActivityText(engine);
}

std::string TransferEndedText(const TransferRun& run, const TransferEnd& end)
{
    // Uses the skipped-address loop's byte count when it is set, otherwise the size of the
    // inclusive range first..last. A negative result is clamped to zero.
    const int count = std::max(0, end.bytes.value_or(end.last - end.first + 1));
    if (end.outcome != FlowOutcome::Succeeded) {
        std::string text = StoppedText(run, end.outcome);
        // A connection test has no address to report.
        if (run.flow != Flow::Identify) {
            text += " na adrese " + AddressText(end.address);
        }
        if (run.flow == Flow::Store) {  // even the first byte may have been written
            text += PartialStoreText;
        }
        return text;
    }
    const std::string took = ByteCountText(count) + " za " + SecondsText(end.elapsedSeconds);
    switch (run.flow) {
    case Flow::Identify:
        return "Modul odpověděl";
    case Flow::Read:
        return "Načteno " + took;
    case Flow::Verify:
        if (end.verifyMatch) {
            return TransferTitle(run) + ": shodná, " + took;
        }
        // On a mismatch, reports how many bytes differ out of the count, with no time.
        return TransferTitle(run) + ": rozdílná, " + ByteCountText(end.differences) + " z " + std::to_string(count);
    case Flow::Store:
        break;
    }
    return "Uloženo " + took;
}

}  // namespace voskar
