#pragma once

// The transfer engine: the one place that talks to the module. A state machine stepped by the
// caller's 100 ms timer, one Tick() per firing; it counts ticks and never waits, and it reports
// what the main window should show through an EngineListener, never showing anything itself.

#include <cstdint>
#include <string>
#include <vector>

#include "vsk_var1.h"
#include "live_state.h"
#include "protocol.h"
#include "serial_line.h"

namespace voskar {

enum class NoticeKind { Warning, Information };
enum class Flow { Identify, Read, Verify, Store };

// The texts the engine reports.
inline constexpr const char* ReadErrorText = "Chyba čtení dat !";
inline constexpr const char* WriteErrorText = "Chyba zapisu dat !";
inline constexpr const char* VerifyEqualText = "Data v modulu jsou shodná";
inline constexpr const char* VerifyDifferentText = "Data v modulu jsou rozdílná !";
inline constexpr const char* OldVersionText = "Tento SW nelze použít pro konfiguraci, aktualizujte  Voskara na V2.4!";

class EngineListener {
public:
    virtual ~EngineListener() = default;
    virtual void VersionTextChanged(const std::string& text) = 0;   // LBverze1
    virtual void CapacityTextChanged(const std::string& text) = 0;  // LBcestMax1
    virtual void ProgressShown(bool shown) = 0;                     // PBar1 and LBbar1
    virtual void ProgressChanged(int position) = 0;                 // 0..100
    // A message box to show. Called inside Tick(); the receiver must show it after the tick has
    // returned (the timer that drives the engine must keep firing behind the box).
    virtual void Notice(NoticeKind kind, const std::string& text) = 0;
    virtual void ReadCompleted() = 0;  // the image holds what was read and Routes is rebuilt
    // Every flow that a Start* call began ends here exactly once.
    virtual void FlowEnded(Flow /*flow*/, bool /*succeeded*/) {}
};

// Store scopes as the store dialog numbers them.
enum StoreScopeValue : int {
    StoreScopeNone = -1,
    StoreScopePeripherals = 0,
    StoreScopeAll = 1,
    StoreScopeRoute = 2,
};

enum class StoreStart { Started, Busy, NoScope, BeyondImage };

struct VerifyDifference {
    int address = 0;
    std::uint8_t module = 0;
    std::uint8_t image = 0;
};

class TransferEngine {
public:
    TransferEngine(ConfigData& config, SerialLine& line, LiveState& live, EngineListener& listener);

    void Tick();  // one firing of the 100 ms timer

    // Commands of the main window. Each obeys the busy rule: it starts only while CommState is 0
    // and returns whether it did.
    bool StartIdentify();
    bool StartRead();
    bool StartVerify();
    // scope is a StoreScopeValue; selectedRoute (1..64) counts for StoreScopeRoute only.
    StoreStart StartStore(int scope, int selectedRoute);

    // Live tools.
    bool StartStatusPoll();    // 0 -> 30
    void StopStatusPoll();     // 30..34 -> 0
    bool RequestSendOnce();    // sends LiveState::PendingCommand at the next tick if idle
    bool RequestSimulationFrame();  // 0 or 43 -> 42, sends LiveState::SimFrame at the next tick
    void EndSimulation();      // 42..43 -> 0

    int CommState() const { return commState_; }
    bool Busy() const { return commState_ != 0; }
    long long TickCount() const { return ticks_; }
    int TransferAddress() const { return transferAddress_; }
    int TransferEnd() const { return transferEnd_; }
    int RetryCount() const { return retryCount_; }
    bool VerifyMode() const { return verifyMode_; }
    bool VerifyMatch() const { return verifyMatch_; }
    const std::vector<VerifyDifference>& VerifyDifferences() const { return differences_; }
    const Bytes& RxBuffer() const { return rx_; }

private:
    // ... state handlers and members are the implementation's own.
    ConfigData& config_;
    SerialLine& line_;
    LiveState& live_;
    EngineListener& listener_;

    int commState_ = 0;
    Bytes rx_;
    int transferAddress_ = 0;
    int transferEnd_ = 0;
    int retryCount_ = 0;
    bool verifyMode_ = false;
    bool verifyMatch_ = true;
    long long ticks_ = 0;
    std::vector<VerifyDifference> differences_;
};

}  // namespace voskar
