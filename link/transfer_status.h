#pragma once

// What the status line says about a transfer: which flow runs, how far it is, how long it has
// taken and how long it will still take, and, once it has ended, how it ended.

#include <optional>
#include <string>

#include "transfer_engine.h"

namespace voskar {

enum class FlowOutcome { Succeeded, Failed, Cancelled };

struct TransferRun {
    Flow flow = Flow::Read;
    StoreScopeValue storeScope = StoreScopeValue::None;  // for a store
    int route = 0;                                       // for a store of one route
    bool storedRangeVerify = false;                      // a verify of what the last store wrote
};

// "Čtení z modulu", "Verifikace", "Ukládání do modulu: periferie" / "vše" / "cesta 5" / "změny", ...
std::string TransferTitle(const TransferRun& run);

// One byte exchange on the line at 9600 bit/s: a 7-byte request and a 2-byte reply, 10 bits a byte.
inline constexpr double LineSecondsPerExchange = 9.0 * 10.0 / 9600.0;

// What one byte of a transfer takes at best: a tick, or with reply pacing the line's own time.
double SecondsPerByte(bool replyPaced, double secondsPerTick);

// "Čtení z modulu: 45 %, uplynulo 0:37, zbývá 0:45". address is the next address to transfer of
// first..last; until a byte is done the time left is estimated from secondsPerByte (SecondsPerByte).
std::string TransferRunningText(const TransferRun& run, int first, int address, int last, double elapsedSeconds,
                                double secondsPerByte);

struct TransferEnd {
    FlowOutcome outcome = FlowOutcome::Succeeded;
    int first = 0;
    int address = 0;  // where it stopped, for one that did not succeed
    int last = 0;
    double elapsedSeconds = 0;
    bool verifyMatch = true;
    int differences = 0;
    // The bytes of a loop that skipped addresses (a store of changes and its read-back); unset,
    // every address of first..last.
    std::optional<int> bytes = std::nullopt;
};

// "Uloženo 816 bajtů za 81,7 s", "Čtení přerušeno na adrese 0x0123", ...
std::string TransferEndedText(const TransferRun& run, const TransferEnd& end);

// What keeps the module busy, in the words a refused command gives: "čtení z modulu",
// "ukládání do modulu", "čtení vstupů", ... Empty when the engine is idle.
std::string BusyActivityText(const TransferEngine& engine);
// "Modul je zaneprázdněn: čtení z modulu": why a command that talks to the module did nothing.
std::string BusyText(const TransferEngine& engine);

// "1 bajt", "3 bajty", "816 bajtů".
std::string ByteCountText(int count);
// "81,7 s" with a decimal comma.
std::string SecondsText(double seconds);

}  // namespace voskar
