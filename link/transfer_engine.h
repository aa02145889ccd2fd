#pragma once

// The transfer engine: the one place that talks to the module. A state machine stepped by the
// caller's 100 ms timer, one Tick() per firing; it counts ticks and never waits, and it reports
// what the main window should show through an EngineListener, never showing anything itself.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config_diff.h"
#include "known_image.h"
#include "live_state.h"
#include "protocol.h"
#include "serial_line.h"
#include "store_changes.h"
#include "vsk_var1.h"

namespace voskar {

enum class NoticeKind { Warning, Information };
// Which notice it is, so that a receiver can act on one without comparing texts.
enum class NoticeId {
    OldVersion,
    ReadError,
    WriteError,
    VerifyEqual,
    VerifyDifferent,
    StoreBeyondImage,
    StoreRouteOutOfRange,
};
enum class Flow { Identify, Read, Verify, Store };

// The texts the engine reports.
inline constexpr const char* ReadErrorText = "Chyba čtení dat !";
inline constexpr const char* WriteErrorText = "Chyba zapisu dat !";
inline constexpr const char* VerifyEqualText = "Data v modulu jsou shodná";
inline constexpr const char* VerifyDifferentText = "Data v modulu jsou rozdílná !";
inline constexpr const char* OldVersionText = "Tento SW nelze použít pro konfiguraci, aktualizujte  Voskara na V2.4!";
inline constexpr const char* UnknownVersionText = "??";
// A store of only the changes found nothing to write.
inline constexpr const char* NothingToStoreText = "Modul již obsahuje tuto konfiguraci";

std::string CapacityText(int maxRoutes);  // "Max.cest:64"
// Why a store was refused: the store-all range would leave the image, or no such route.
std::string StoreBeyondImageText(int maxRoutes);
std::string StoreRouteOutOfRangeText(int routeNumber);

// PBar1's position for an address of a loop ending at transferEnd: address * 100 / transferEnd,
// rounded to the nearest integer with halves to the even neighbour.
int ProgressPosition(int address, int transferEnd);

class EngineListener {
public:
    virtual ~EngineListener() = default;
    virtual void VersionTextChanged(const std::string& text) = 0;   // LBverze1
    virtual void CapacityTextChanged(const std::string& text) = 0;  // LBcestMax1
    virtual void ProgressShown(bool shown) = 0;                     // PBar1 and LBbar1
    virtual void ProgressChanged(int position) = 0;                 // 0..100
    // A message box to show. Called inside Tick() (or StartStore() when it refuses) once the
    // engine's next state is set; the receiver should show it after the tick has returned (the
    // timer that drives the engine must keep firing behind the box).
    virtual void Notice(NoticeKind kind, NoticeId id, const std::string& text) = 0;
    virtual void ReadCompleted() = 0;  // the image holds what was read and Routes is rebuilt
    // Every flow that a Start* call began ends here exactly once, as the last thing the engine
    // does for it (after its notice, if any). For a verify, succeeded means every address was
    // compared; VerifyMatch() tells whether they were equal.
    virtual void FlowEnded(Flow /*flow*/, bool /*succeeded*/) {}
    // The status poll took a reply: LiveState holds the module's inputs as they are now.
    virtual void StatusReplyTaken() {}
};

// The clock that reply pacing times each reply against: whoever creates the engine passes
// SteadyClock() (a test, a clock it advances itself).
using EngineClock = std::function<std::chrono::steady_clock::time_point()>;
inline EngineClock SteadyClock()
{
    return [] { return std::chrono::steady_clock::now(); };
}

// Store scopes; the values are the store dialog's item numbers.
enum class StoreScopeValue : int {
    None = -1,  // no item was ever chosen: no range exists
    Peripherals = 0,
    All = 1,
    Route = 2,
    Changes = 3,  // only the bytes where the configuration differs from the known module image
};

// NothingToStore: the module is known to hold the configuration already, so nothing was sent.
// NoKnownImage: a store of changes needs to know what the module holds.
enum class StoreStart { Started, Busy, NoScope, BeyondImage, NothingToStore, NoKnownImage };

class TransferEngine {
public:
    // CommState numbers. The ranges are the flows: 5..9 identify, 10..19 read and verify,
    // 20..23 store, 30..33 status poll, 40 send-once, 42..43 partner simulation. Numbers not
    // named here do no work; 7, 13, 18 and 24 exist only inside the tick that reaches them.
    //
    // The transitions, one tick each ("->" the next state; a reply is looked at on the ticks
    // of the states that wait for it):
    //
    //   state   sends                 on a good reply                     on silence
    //   5, 6    @G (from Start)       @M, -> 8 (version shown)            -> 6, then 0 (flow fails)
    //   8, 9    @M (sent at 5/6)      capacity taken, -> 0                -> 9, then 0 (flow fails)
    //   10      @M                    -                                   -> 11
    //   11, 12  -                     20..70: -> 14; else -> 0 + warning  -> 12, then 0 + warning
    //   14      @R address            -                                   -> 15
    //   15..17  -                     byte kept, next @R, -> 15;          -> 16, 17, then 14 again;
    //                                 after the last: -> 19               third send: 0 + warning
    //   19      -                     (quiet: nothing is awaited)         -> 19; at its end: 0 (done),
    //                                                                     or the next pass's first
    //                                                                     request (-> 15 or 21)
    //   20      @W address data       -                                   -> 21
    //   21..23  -                     Y*: next @W, -> 21;                 -> 22, 23, then 20 again;
    //                                 after the last: -> 19               third send: 0 + warning
    //   30      @S0000*               -                                   -> 31
    //   31, 32  -                     -                                   -> 32, 33
    //   33      -                     inputs taken, -> 30                 -> 30 (inputs kept)
    //   40      the pending command   -                                   -> 0 (no reply awaited)
    //   42      the partner frame     -                                   -> 43
    //   43      -                     requests taken, stays 43            stays 43 until the window
    //                                                                     asks again (-> 42) or closes
    //
    // Replies carry no address, so a reply can stand for another request's: a late one, one sent
    // twice, one that answers a request that never arrived. The bytes of a read, verify or store
    // therefore count only once proved. A pass over the loop's addresses ends in 19: for
    // QuietTicks ticks nothing is awaited, and whatever arrives then is a surplus. With reply
    // pacing, a reply taken sooner after its request was handed to the line than the line carries
    // the request and the reply (9.375 ms) is an earlier reply, a copy or one a step behind, and
    // counts as bytes beyond a reply. A pass in which nothing unexpected happened (no time-out, no
    // byte beyond a reply, no reply too soon, nothing in the quiet) proves its bytes, and the flow
    // ends there: the wire carries exactly the written requests. Otherwise the flow goes on with
    // its proof phase:
    //
    //   - It reads again (14..17, whatever the flow) the addresses from the first one that the
    //     anomaly may have touched to the end of the loop: from the first address that timed out,
    //     or from the first address of the pass when bytes came beyond the replies (any reply of
    //     the pass may then have been another's), unless they are no more than the late replies
    //     that the time-outs still owe. An address is proved when two reads of it agree; each
    //     further pass reads from the first address not yet proved to the end. A read or verify
    //     takes its own pass as the first read. After ProofPasses passes without proof, or at
    //     the third time-out of one address, the flow fails with its written error (a store's
    //     too is "Chyba zapisu dat !").
    //   - A store then writes again (20..23) each address that its proved bytes show wrong, and
    //     proves those addresses again; every address keeps the written three sends in all, and
    //     one still wrong after its third fails the store with "Chyba zapisu dat !".
    //
    // What the proof cannot see: a stray reply taken alone in place of the reply to a request that
    // never arrived, which leaves the replies in step again with nothing unexpected on the way.
    // At the tick: a copy that arrives after the tick that took its original. With reply pacing a
    // reply a step behind comes too soon, at the latest at the second request it is taken for,
    // from a module that answers within twice the line's time; what stays unseen is a stray reply
    // that comes at least 9.375 ms after the request it is taken for and, from a slower module, a
    // step behind over several requests before the one that never arrived.
    //
    // After a reply that followed a resend, the loop also stays in 15 or 21 until the replies to
    // the earlier sends are in (or overdue) and thrown away, and only then sends the next request
    // or ends the pass: fewer stray replies, fewer passes.
    enum State : int {
        Idle = 0,
        IdentifyWait1 = 5,  // identify reply looked for at the first and second tick
        IdentifyWait2 = 6,
        IdentifyGiveUp = 7,
        IdentifyCapacityWait1 = 8,  // capacity reply of the identify flow, two ticks
        IdentifyCapacityWait2 = 9,
        ReadStart = 10,  // sends "@M0000*"; also where identify's capacity wait runs out
        ReadCapacityWait1 = 11,
        ReadCapacityWait2 = 12,
        ReadCapacityRefused = 13,
        ReadSend = 14,  // (re)sends the read request for TransferAddress
        ReadWait1 = 15,
        ReadWait2 = 16,
        ReadWait3 = 17,
        ReadTimedOut = 18,
        LoopQuiet = 19,  // after a pass of a read, verify or store: nothing awaited, surplus watched
        WriteSend = 20,  // (re)sends the write request for TransferAddress
        WriteWait1 = 21,
        WriteWait2 = 22,
        WriteWait3 = 23,
        WriteTimedOut = 24,
        StatusSend = 30,
        StatusWait1 = 31,
        StatusWait2 = 32,
        StatusEvaluate = 33,
        StatusLast = 34,  // the live tool stops the poll from anywhere in 30..34
        SendOnce = 40,
        SimulationSend = 42,
        SimulationWait = 43,
    };

    static constexpr int FloodLimit = 100;     // more bytes waiting at one tick: all are discarded
    static constexpr int RestartLength = 200;  // a longer buffer starts again from empty
    static constexpr int RxBufferLimit = RestartLength + FloodLimit;
    static constexpr int SendsPerAddress = 3;  // the third time-out of one address ends the loop
    static constexpr int MinCapacity = 20;     // route capacities a read or verify accepts
    static constexpr int MaxCapacity = 70;     // 48 + 12 * 70 = 888, the image's last address
    static constexpr int MaxRouteNumber = RouteCount;
    static constexpr int QuietTicks = 2;   // after a pass's last reply, before its bytes count
    static constexpr int ProofPasses = 4;  // reads of the same addresses that one proof may take

    // The line's pace: 10 bits a byte (start, 8 data, stop) at 9600 bit/s.
    static constexpr long long LineBitRate = 9600;
    static constexpr long long BitsPerByte = 10;

    TransferEngine(ConfigData& config, SerialLine& line, LiveState& live, EngineListener& listener, EngineClock clock);

    void Tick();  // one firing of the 100 ms timer

    // Reply pacing ("Rychlý přenos"), off unless switched on: read, verify and store take each
    // reply as soon as it has fully arrived and send the next request at once, instead of at the
    // next tick. Replies are recognised as always, and time-outs and resends are still counted in
    // ticks. Identify, the status poll and the simulation keep the tick's timing. A reply taken
    // sooner after its request was handed to the line than the line carries the two of them
    // cannot be that request's answer: it counts as bytes beyond a reply do.
    void SetReplyPaced(bool paced) { replyPaced_ = paced; }
    bool ReplyPaced() const { return replyPaced_; }
    // Bytes have reached the port: its owner calls this from the port's ready-read signal. With
    // reply pacing a waiting read, verify or store takes them in at once; otherwise it does
    // nothing and the next tick takes them in.
    void DataArrived();

    // Commands of the main window. Each obeys the busy rule: it starts only while CommState is 0
    // and returns whether it did.
    bool StartIdentify();
    bool StartRead();
    bool StartVerify();
    // selectedRoute (1..64) counts for StoreScopeValue::Route only.
    // The store sends the image as it is now, whatever happens to ModuleImage meanwhile.
    // StoreScopeValue::Changes writes, in ascending order, the addresses of the store-all range
    // (within the configuration) where the image differs from Known(), each as a store writes a
    // byte; bytes not known count as differing.
    StoreStart StartStore(StoreScopeValue scope, int selectedRoute);

    // What the module is known to hold: every byte that a read or verify proved, every byte that
    // a store proved written, with the version and capacity it reported. A flow that fails or is
    // cancelled adds only what it proved: the bytes its proof agreed on, and those before an
    // address whose three sends met silence. A write that went out takes its byte away. Forgotten when the
    // module on the other end may have changed: the line was reopened or lost, or the module
    // reports another version or capacity. Empty as long as nothing is known.
    const KnownModuleImage& Known() const;
    void ForgetKnownImage();
    // Takes it that the module holds configuration (addresses 0..815), and knows nothing else of
    // it: a file that the module is known to hold, so that a store of changes writes only what
    // differs from it.
    void AssumeModuleHolds(const ImageBytes& configuration);
    // The number of bytes a store of changes would write now; nothing when nothing is known.
    std::optional<int> ChangedBytes() const;

    // Live tools.
    bool StartStatusPoll();         // 0 -> 30
    void StopStatusPoll();          // 30..34 -> 0
    bool RequestSendOnce();         // sends LiveState::PendingCommand at the next tick if idle
    bool RequestSimulationFrame();  // 0 or 43 -> 42, sends LiveState::SimFrame at the next tick
    void EndSimulation();           // 42..43 -> 0
    // Tells the module that its partner has gone: written at once, whatever runs, and no reply is
    // awaited (the buffer keeps what it holds).
    void SendSimulationEnd();

    // Ends a running identify, read, verify or store at once, as a failure would but without a
    // warning: the flow ends unsucceeded and Cancelled() tells why. A cancelled read leaves the
    // image as it was; a cancelled store leaves the module with part of the new configuration.
    // Returns whether a flow was running.
    bool CancelTransfer();
    // Whether the flow that ended last was ended by CancelTransfer().
    bool Cancelled() const { return cancelled_; }
    // The identify, read, verify or store that is running, if any.
    std::optional<Flow> RunningFlow() const;

    // Reads back the range (or, for a store of changes, the addresses) that the last succeeded
    // store wrote and compares it with the bytes that store sent: the protocol has no checksum,
    // so this is the proof that a store worked. It runs as a verify (notices, VerifyMatch,
    // VerifyDifferences) without the capacity exchange. False when busy or when no store has
    // completed.
    bool StartVerifyStored();

    // What runs. Busy() is the busy rule: no command that talks to the module may start.
    bool Busy() const { return commState_ != Idle; }
    bool Polling() const { return commState_ >= StatusSend && commState_ <= StatusLast; }
    bool Simulating() const { return commState_ == SimulationSend || commState_ == SimulationWait; }
    // Status requests in a row that found no reply, since the poll started or last took one.
    int UnansweredStatusRequests() const { return unansweredStatus_; }

    // The state number and the engine's variables as they are, for a transition to be checked
    // against the table above; the windows and the command line ask the queries instead.
    int CommState() const { return commState_; }
    long long TickCount() const { return ticks_; }
    int TransferAddress() const { return transferAddress_; }
    int TransferStart() const { return transferStart_; }  // the first address of the running range
    int TransferEnd() const { return transferEnd_; }
    // The bytes of the running (or last) loop and how many of them are done: a store of changes
    // skips addresses, so the range alone does not tell. Once the first pass is over, all are
    // done, while a proof may still run.
    int LoopLength() const;
    int LoopDone() const;
    int RetryCount() const { return retryCount_; }
    bool VerifyMode() const { return loopFlow_ == Flow::Verify; }
    bool VerifyMatch() const { return verifyMatch_; }
    StoreScopeValue StoreScope() const { return storeScope_; }
    const std::vector<ByteDifference>& VerifyDifferences() const { return differences_; }
    // The module's bytes as the last verify read them (where it did not reach: what it compared
    // with; a store's proof reads here too), and the bytes the last store sent.
    const ImageBytes& VerifiedBytes() const { return readBytes_; }
    // Whether the last verify was that of a store (StartVerifyStored), which read back only what
    // the store wrote.
    bool VerifiedStore() const { return verifyAgainst_ == &storeBytes_; }
    const ImageBytes& StoredBytes() const { return storeBytes_; }
    const Bytes& RxBuffer() const { return rx_; }

private:
    void ReceiveStep();
    void Send(const Message& message);
    void SendAndEmpty(const Message& message);
    // Sends a request of a read, verify or store, noting when it went for TooSoon().
    void SendTimed(const Message& message);
    // With reply pacing: the reply in the buffer was taken sooner after the request than the line
    // can carry the request and a two-byte reply, so it cannot be that request's.
    bool TooSoon() const;

    void IdentifyReplyStep();
    void IdentifyCapacityStep();
    void ReadCapacityStep();
    void ReadReplyStep();
    void TakeReadReply();
    void TakeWriteAck();
    void WriteAckStep();
    void StatusEvaluateStep();
    void SimulationReplyStep();

    // The set-up that every byte loop (read, verify, store, verify of a store) shares: the range
    // first..last, counters and progress from zero, then firstState. With addresses, the loop runs
    // over them (ascending, first and last being the first and last of them) instead of the range.
    void BeginLoop(Flow flow, int first, int last, int firstState, std::vector<int> addresses = {});
    void CompareWith(const ImageBytes& expected);  // the loop compares instead of keeping bytes
    bool BeginReadLoop(bool verify);
    Message LoopRequest() const;  // the running loop's request for TransferAddress
    // One tick of the wait for the loop's reply; replied: a good one is in the buffer.
    void LoopReplyStep(bool replied);
    // Sends the loop's request for TransferAddress and waits for its reply.
    void SendLoopRequest();
    // After a good reply: the next request, or the quiet after the pass's last address.
    void ContinueLoop();
    // Counts a tick of the wait for a loop reply, except the first tick after a request that
    // reply pacing sent between ticks: that tick has not yet given the reply a whole tick.
    void CountWaitTick();
    // After a reply that followed a resend: the replies to the earlier sends of that address may
    // still be on their way. The loop goes on once they have arrived, or once it has waited as
    // long again as the address took (and two ticks), and not before the input has been thrown away.
    void BeginSettle(int sends);
    void SettleStep();
    void AcceptByte();  // after a good read reply or acknowledgement
    // The proof: passes over addresses, what may have gone wrong in the first, and what each
    // pass leaves to do.
    bool WritingPass() const { return loopFlow_ == Flow::Store && phase_ != Phase::Proof; }
    void StartPass(std::vector<int> addresses);
    void NoteAnomaly(std::size_t position);  // something unexpected touched the first pass from here on
    void Surplus(long long bytes);           // bytes beyond the replies of the first pass
    void BeginQuiet();
    void QuietStep();
    void EndPass();
    void StartProofPass(std::vector<int> addresses);
    void ProofComplete();
    void ProveBeforeSilence();
    void CompleteLoop();
    std::vector<int> FlowAddresses() const;
    // notice: the notice to give, if any.
    void EndTransfer(Flow flow, bool succeeded, std::optional<NoticeId> notice);
    // Identify takes any capacity; one above 70 would carry the store-all range past the image.
    bool RefuseBeyondImage();
    // The known image, forgotten first if the line has been reopened or lost since it was learned.
    KnownModuleImage& KnownNow();
    std::vector<int> ChangedAddressesNow() const;

    ConfigData& config_;
    SerialLine& line_;
    LiveState& live_;
    EngineListener& listener_;
    EngineClock clock_;

    int commState_ = Idle;
    Bytes rx_;
    Flow loopFlow_ = Flow::Read;  // what the byte loop in 10..24 does
    int unansweredStatus_ = 0;
    int transferAddress_ = 0;
    int transferStart_ = 0;
    int transferEnd_ = 0;
    bool cancelled_ = false;
    // The range and bytes of the last store that completed, for a verify of what it wrote; the
    // addresses too when that store wrote only the changes.
    std::optional<std::pair<int, int>> storedRange_;
    std::vector<int> storedAddresses_;
    // The addresses of a loop that skips some (empty: every address of the range).
    std::vector<int> loopAddresses_;
    // The first pass writes or reads the loop's addresses; the proof reads them again until two
    // reads agree; a store's rewrite writes again what its proved bytes show wrong.
    enum class Phase { Transfer, Proof, Rewrite };
    Phase phase_ = Phase::Transfer;
    std::vector<int> passAddresses_;  // of the running pass, ascending
    std::size_t passIndex_ = 0;       // how many of them are done
    // The position in the first pass from which something unexpected may have touched its bytes.
    std::optional<std::size_t> anomalyAt_;
    long long lateAllowance_ = 0;              // bytes of late replies that the first pass's time-outs may still bring
    std::vector<int> proofSet_;                // what the running proof must prove, ascending
    int proofPasses_ = 0;                      // its read passes so far
    AddressSet proved_;                        // two reads agreed; the byte is in readBytes_
    AddressSet readOnce_;                      // read at least once since last written
    ImageBytes priorRead_{};                   // readBytes_ as the pass before the running one left them
    std::array<int, ImageSize> writeSends_{};  // per address, in the running store
    long long quietUntil_ = 0;
    long long receivedAtQuiet_ = 0;
    const ImageBytes* verifyAgainst_ = nullptr;
    int retryCount_ = 0;
    bool verifyMatch_ = true;
    StoreScopeValue storeScope_ = StoreScopeValue::None;
    long long ticks_ = 0;
    int progress_ = 0;
    bool replyPaced_ = false;
    bool inTick_ = false;
    bool sentBetweenTicks_ = false;                          // the loop's last request went out outside a tick
    std::chrono::steady_clock::time_point requestSentAt_{};  // with reply pacing: of the last request
    long long received_ = 0;                                 // bytes taken in from the port, ever
    // When the current address of a byte loop was first sent: the tick and the bytes received by then.
    long long firstSendTick_ = 0;
    long long receivedAtFirstSend_ = 0;
    struct Settle {
        long long expectedBytes;  // of replies since the address was first sent: one per send
        long long untilTick;
    };
    std::optional<Settle> settle_;
    std::vector<ByteDifference> differences_;  // from the module's byte to the image's
    // A read lands in the image only when it completes, so a failed read changes nothing. A verify
    // keeps the module's bytes here too.
    ImageBytes readBytes_{};
    // What a store sends, taken when it starts, so that an edit or a file load meanwhile cannot
    // leave the module with half of each configuration.
    ImageBytes storeBytes_{};
    KnownModuleImage known_;
    unsigned long knownConnection_ = 0;  // the line's connection that known_ belongs to
    const KnownModuleImage nothingKnown_;
};

}  // namespace voskar
