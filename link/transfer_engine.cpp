#include "transfer_engine.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <utility>

#include "store_changes.h"

namespace voskar {

std::string CapacityText(int maxRoutes)
{
    return "Max.cest:" + std::to_string(maxRoutes);
}

std::string StoreBeyondImageText(int maxRoutes)
{
    return "Modul hlásí " + std::to_string(maxRoutes) + " cest, uložit lze nejvýše " +
           std::to_string(TransferEngine::MaxCapacity) + " !";
}

std::string StoreRouteOutOfRangeText(int routeNumber)
{
    return "Cesta č. " + std::to_string(routeNumber) + " neexistuje, uložit lze cestu 1 až " +
           std::to_string(TransferEngine::MaxRouteNumber) + " !";
}

namespace {

// The texts of the notices that carry no number.
const char* FixedNoticeText(NoticeId id)
{
    switch (id) {
    case NoticeId::OldVersion:
        return OldVersionText;
    case NoticeId::ReadError:
        return ReadErrorText;
    case NoticeId::WriteError:
        return WriteErrorText;
    case NoticeId::VerifyEqual:
        return VerifyEqualText;
    case NoticeId::VerifyDifferent:
        return VerifyDifferentText;
    case NoticeId::StoreBeyondImage:
    case NoticeId::StoreRouteOutOfRange:
        break;
    }
    return "";
}

// The verify results inform; everything else warns.
NoticeKind KindOf(NoticeId id)
{
    return id == NoticeId::VerifyEqual || id == NoticeId::VerifyDifferent ? NoticeKind::Information
                                                                          : NoticeKind::Warning;
}

// The states of the two kinds of pass: where a request goes out, where its wait begins and where
// the wait runs out.
struct LoopStates {
    int send;
    int firstWait;
    int timedOut;
};
constexpr LoopStates ReadLoop{TransferEngine::ReadSend, TransferEngine::ReadWait1, TransferEngine::ReadTimedOut};
constexpr LoopStates WriteLoop{TransferEngine::WriteSend, TransferEngine::WriteWait1, TransferEngine::WriteTimedOut};

// What a flow that cannot finish says, whichever pass it was in.
NoticeId FailureOf(Flow flow)
{
    return flow == Flow::Store ? NoticeId::WriteError : NoticeId::ReadError;
}

// A read reply, a write acknowledgement and the capacity reply are all two bytes.
constexpr long long LoopReplySize = 2;

// How long the line takes to carry so many bytes, one after another.
constexpr std::chrono::nanoseconds OnLine(long long bytes)
{
    return std::chrono::nanoseconds(bytes * TransferEngine::BitsPerByte * 1'000'000'000LL /
                                    TransferEngine::LineBitRate);
}
// The module cannot answer before the whole request has reached it, nor be heard before the whole
// reply is back: 9.375 ms from handing the request to the line to taking its reply.
constexpr std::chrono::nanoseconds EarliestLoopReply = OnLine(MessageSize + LoopReplySize);

std::vector<int> Range(int first, int last)
{
    std::vector<int> addresses;
    for (int a = first; a <= last; ++a)
        addresses.push_back(a);
    return addresses;
}

}  // namespace

int ProgressPosition(int address, int transferEnd)
{
    if (transferEnd <= 0)
        return 0;
    const long long scaled = 100LL * address;
    long long position = scaled / transferEnd;
    const long long twiceRest = 2 * (scaled % transferEnd);
    if (twiceRest > transferEnd || (twiceRest == transferEnd && position % 2 != 0))
        ++position;
    return static_cast<int>(position);
}

TransferEngine::TransferEngine(ConfigData& config, SerialLine& line, LiveState& live, EngineListener& listener,
                               EngineClock clock)
    : config_(config),
      line_(line),
      live_(live),
      listener_(listener),
      clock_(std::move(clock)),
      knownConnection_(line.Connection())
{}

// ---- The tick ---------------------------------------------------------------------------------
//
// Every handler below sets the next state before it tells the listener anything, and a notice or
// the end of a flow is the last thing it does: the listener may run further ticks, or start the
// next flow, before it returns.

void TransferEngine::Tick()
{
    ++ticks_;
    const bool outer = std::exchange(inTick_, true);
    ReceiveStep();

    switch (commState_) {
    case IdentifyWait1:
    case IdentifyWait2:
        IdentifyReplyStep();
        break;
    case IdentifyCapacityWait1:
    case IdentifyCapacityWait2:
        IdentifyCapacityStep();
        break;
    case ReadStart:
        SendTimed(CapacityRequest());
        commState_ = ReadCapacityWait1;
        break;
    case ReadCapacityWait1:
    case ReadCapacityWait2:
        ReadCapacityStep();
        break;
    case ReadSend:
    case WriteSend:
        SendLoopRequest();
        break;
    case ReadWait1:
    case ReadWait2:
    case ReadWait3:
        ReadReplyStep();
        break;
    case WriteWait1:
    case WriteWait2:
    case WriteWait3:
        WriteAckStep();
        break;
    case LoopQuiet:
        QuietStep();
        break;
    case StatusSend:
        SendAndEmpty(voskar::StatusRequest());
        commState_ = StatusWait1;
        break;
    case StatusWait1:
    case StatusWait2:
        ++commState_;
        break;
    case StatusEvaluate:
        StatusEvaluateStep();
        break;
    case SendOnce:
        // The manual command goes out as the test window built it (an empty one sends nothing);
        // nothing is awaited, so whatever the buffer holds stays.
        if (!live_.PendingCommand.empty())
            line_.Write(live_.PendingCommand);
        commState_ = Idle;
        break;
    case SimulationSend:
        SendAndEmpty(SimulationFrame(live_.SimFrame));
        commState_ = SimulationWait;
        break;
    case SimulationWait:
        SimulationReplyStep();
        break;
    default:
        break;  // idle, and the numbers that do no work
    }
    inTick_ = outer;
}

// Only a byte loop's reply (and the capacity reply before a read or verify) is taken between
// ticks; everything else waits for the tick as written.
void TransferEngine::DataArrived()
{
    if (!replyPaced_)
        return;
    switch (commState_) {
    case ReadCapacityWait1:
    case ReadCapacityWait2:
        ReceiveStep();
        if (RecogniseCapacity(rx_)) {
            ReadCapacityStep();
            if (commState_ == ReadSend)
                SendLoopRequest();
        }
        break;
    case ReadWait1:
    case ReadWait2:
    case ReadWait3:
        ReceiveStep();
        if (settle_)
            SettleStep();
        else
            TakeReadReply();  // without a reply this changes nothing: only ticks time out
        break;
    case WriteWait1:
    case WriteWait2:
    case WriteWait3:
        ReceiveStep();
        if (settle_)
            SettleStep();
        else
            TakeWriteAck();
        break;
    default:
        break;
    }
}

// Takes in what the port has received. The buffer never holds more than RestartLength kept bytes
// plus FloodLimit new ones, whatever the line does.
void TransferEngine::ReceiveStep()
{
    const int waiting = line_.QueuedCount();
    if (waiting <= 0)
        return;
    received_ += waiting;
    if (waiting > FloodLimit) {
        line_.DiscardInput();
        rx_.clear();
        if (commState_ >= ReadStart && commState_ <= WriteTimedOut)
            NoteAnomaly(0);  // a reply may have gone with the flood
        return;
    }
    if (rx_.size() > static_cast<std::size_t>(RestartLength))
        rx_.clear();
    const Bytes received = line_.Read(waiting);
    // A port may hand over fewer bytes than it reported, or (wrongly) more: never take more.
    const auto taken = std::min(received.size(), static_cast<std::size_t>(waiting));
    rx_.insert(rx_.end(), received.begin(), received.begin() + static_cast<std::ptrdiff_t>(taken));
}

void TransferEngine::Send(const Message& message)
{
    line_.Write(Bytes(message.begin(), message.end()));
}

// The reply to a request is counted from the first byte received after it, and the receive step
// runs only at the start of a tick, so emptying after the write loses nothing of the reply.
void TransferEngine::SendAndEmpty(const Message& message)
{
    Send(message);
    rx_.clear();
}

// The clock is read before the request is handed over, and its reply taken only after the bytes
// are in: the time measured is never shorter than the line's.
void TransferEngine::SendTimed(const Message& message)
{
    if (replyPaced_)
        requestSentAt_ = clock_();
    SendAndEmpty(message);
}

bool TransferEngine::TooSoon() const
{
    return replyPaced_ && clock_() - requestSentAt_ < EarliestLoopReply;
}

// ---- Identify: 5, 6 then 8, 9 -------------------------------------------------------------------

void TransferEngine::IdentifyReplyStep()
{
    ++commState_;
    const auto reply = RecogniseIdentify(rx_);
    if (!reply) {
        if (commState_ == IdentifyGiveUp) {
            commState_ = Idle;
            listener_.FlowEnded(Flow::Identify, false);
        }
        return;
    }
    // The capacity request goes out and state 8 is set before the old-version warning, so ticks
    // that run behind the warning cannot take the same identify reply again.
    SendAndEmpty(CapacityRequest());
    commState_ = IdentifyCapacityWait1;
    KnownNow().NoteVersion(*reply);
    listener_.VersionTextChanged(VersionText(*reply));
    if (reply->version < MinimumVersionByte)
        listener_.Notice(NoticeKind::Warning, NoticeId::OldVersion, FixedNoticeText(NoticeId::OldVersion));
}

// Identify takes whatever capacity the module reports; only read and verify check it.
void TransferEngine::IdentifyCapacityStep()
{
    ++commState_;
    if (const auto capacity = RecogniseCapacity(rx_)) {
        config_.MaxRoutes = *capacity;
        KnownNow().NoteCapacity(*capacity);
        commState_ = Idle;
        listener_.CapacityTextChanged(CapacityText(*capacity));
        listener_.FlowEnded(Flow::Identify, true);
        return;
    }
    if (commState_ > IdentifyCapacityWait2) {
        commState_ = Idle;
        listener_.FlowEnded(Flow::Identify, false);
    }
}

// ---- Read and verify: 10..17 ---------------------------------------------------------------------

// The range set-up of every byte loop. Read and verify send nothing here: the first request goes
// out at the next tick.
void TransferEngine::BeginLoop(Flow flow, int first, int last, int firstState, std::vector<int> addresses)
{
    commState_ = firstState;
    loopFlow_ = flow;
    cancelled_ = false;
    transferStart_ = first;
    transferEnd_ = last;
    loopAddresses_ = std::move(addresses);
    phase_ = Phase::Transfer;
    anomalyAt_.reset();
    lateAllowance_ = 0;
    proofSet_.clear();
    proofPasses_ = 0;
    proved_.reset();
    readOnce_.reset();
    writeSends_.fill(0);
    settle_.reset();
    StartPass(FlowAddresses());
    progress_ = 0;
    listener_.ProgressChanged(0);
    listener_.ProgressShown(true);
}

void TransferEngine::CompareWith(const ImageBytes& expected)
{
    verifyAgainst_ = &expected;
    readBytes_ = expected;  // what the verify does not reach stays what it is compared with
    verifyMatch_ = true;
    differences_.clear();
}

bool TransferEngine::BeginReadLoop(bool verify)
{
    if (Busy())
        return false;
    if (verify)
        CompareWith(config_.ModuleImage());
    BeginLoop(verify ? Flow::Verify : Flow::Read, 0, RouteSlotSize * config_.MaxRoutes + RouteRegionStart, ReadStart);
    return true;
}

Message TransferEngine::LoopRequest() const
{
    if (WritingPass())
        return voskar::WriteRequest(transferAddress_, storeBytes_[static_cast<std::size_t>(transferAddress_)]);
    return voskar::ReadRequest(transferAddress_);
}

void TransferEngine::ReadCapacityStep()
{
    ++commState_;
    const auto capacity = RecogniseCapacity(rx_);
    if (capacity) {
        // The module's capacity is taken even when it is refused: the main window shows it.
        config_.MaxRoutes = *capacity;
        KnownNow().NoteCapacity(*capacity);
        transferEnd_ = RouteSlotSize * *capacity + RouteRegionStart;
        commState_ = (*capacity >= MinCapacity && *capacity <= MaxCapacity) ? ReadSend : ReadCapacityRefused;
        if (commState_ == ReadSend)
            StartPass(FlowAddresses());
        // A second reply may be taken for the first read's; one too soon is another request's.
        if (rx_.size() > static_cast<std::size_t>(LoopReplySize) || TooSoon())
            NoteAnomaly(0);
    }
    const bool refused = commState_ == ReadCapacityRefused;  // out of range, or no reply by the second tick
    if (refused)
        commState_ = Idle;
    if (capacity)
        listener_.CapacityTextChanged(CapacityText(*capacity));
    if (refused)
        EndTransfer(loopFlow_, false, NoticeId::ReadError);
}

void TransferEngine::ReadReplyStep()
{
    if (settle_) {
        SettleStep();
        return;
    }
    CountWaitTick();
    TakeReadReply();
}

// A verify compares, and the known image learns, only once the bytes are proved: at the end.
void TransferEngine::TakeReadReply()
{
    const auto data = RecogniseRead(rx_);
    if (data && !proved_.test(static_cast<std::size_t>(transferAddress_)))
        readBytes_[static_cast<std::size_t>(transferAddress_)] = *data;
    LoopReplyStep(data.has_value());
}

void TransferEngine::TakeWriteAck()
{
    LoopReplyStep(RecogniseWriteAck(rx_));
}

void TransferEngine::WriteAckStep()
{
    if (settle_) {
        SettleStep();
        return;
    }
    CountWaitTick();
    TakeWriteAck();
}

// A good reply moves on and sends the next request in the same tick; the third tick without one
// sends the same request again at the next tick, and the third time-out of one address ends the
// flow.
void TransferEngine::LoopReplyStep(bool replied)
{
    const LoopStates& states = WritingPass() ? WriteLoop : ReadLoop;
    if (replied) {
        if (rx_.size() > static_cast<std::size_t>(LoopReplySize))
            Surplus(static_cast<long long>(rx_.size()) - LoopReplySize);
        // Sooner than the line allows: an earlier reply, a copy or one a step behind, and the
        // request's own is still to come.
        if (TooSoon())
            Surplus(LoopReplySize);
        const int sends = retryCount_ + 1;
        sentBetweenTicks_ = false;
        AcceptByte();
        if (sends > 1) {
            BeginSettle(sends);
            return;
        }
        ContinueLoop();
        return;
    }
    if (commState_ < states.timedOut)
        return;
    ++retryCount_;
    // Its reply may still come, and be taken for a later request's.
    NoteAnomaly(passIndex_);
    lateAllowance_ += LoopReplySize;
    // A write's three sends count over the whole store; a read's, within its pass.
    const int sends = WritingPass() ? writeSends_[static_cast<std::size_t>(transferAddress_)] : retryCount_;
    if (sends >= SendsPerAddress) {
        ProveBeforeSilence();
        EndTransfer(loopFlow_, false, FailureOf(loopFlow_));
    } else {
        commState_ = states.send;
    }
}

void TransferEngine::ContinueLoop()
{
    if (passIndex_ >= passAddresses_.size()) {
        BeginQuiet();
        return;
    }
    SendLoopRequest();
}

void TransferEngine::SendLoopRequest()
{
    if (retryCount_ == 0) {
        firstSendTick_ = ticks_;
        receivedAtFirstSend_ = received_;
    }
    // Once a write has gone out, the module may hold the old byte or the new one until the store
    // has proved it.
    if (WritingPass()) {
        KnownNow().Unlearn(transferAddress_);
        ++writeSends_[static_cast<std::size_t>(transferAddress_)];
    }
    SendTimed(LoopRequest());
    commState_ = (WritingPass() ? WriteLoop : ReadLoop).firstWait;
    sentBetweenTicks_ = !inTick_;
}

void TransferEngine::CountWaitTick()
{
    if (std::exchange(sentBetweenTicks_, false))
        return;
    ++commState_;
}

// A late reply to an earlier send would otherwise be taken for the next address's: the byte read
// would be another address's, and an acknowledgement would stand for a write that never arrived.
// A module as slow as this address has shown answers the last send by about as long again after
// it; the two ticks more cover the part of a tick that counting in ticks cannot see, at either end.
void TransferEngine::BeginSettle(int sends)
{
    const long long took = ticks_ - firstSendTick_;
    settle_ = Settle{static_cast<long long>(sends) * LoopReplySize, ticks_ + took + 2};
    commState_ = (WritingPass() ? WriteLoop : ReadLoop).firstWait;
    SettleStep();  // they may all be in already
}

void TransferEngine::SettleStep()
{
    const long long arrived = received_ - receivedAtFirstSend_;
    const bool allIn = arrived >= settle_->expectedBytes;
    if (!allIn && ticks_ < settle_->untilTick)
        return;
    if (allIn) {
        // The late replies are in and go with the input; anything beyond them is a surplus.
        lateAllowance_ = std::max(0LL, lateAllowance_ - (settle_->expectedBytes - LoopReplySize));
        if (arrived > settle_->expectedBytes)
            Surplus(arrived - settle_->expectedBytes);
    }
    settle_.reset();
    line_.DiscardInput();
    rx_.clear();
    ContinueLoop();
}

void TransferEngine::AcceptByte()
{
    ++passIndex_;
    if (phase_ == Phase::Transfer) {
        // Progress runs over the range, or over the bytes of a list; a proof shows none.
        const int position = loopAddresses_.empty() ? ProgressPosition(transferAddress_, transferEnd_)
                                                    : ProgressPosition(static_cast<int>(passIndex_),
                                                                       static_cast<int>(passAddresses_.size()));
        if (position != progress_) {
            progress_ = position;
            listener_.ProgressChanged(position);
        }
    }
    // Past the pass's last address, as a range is past its end.
    transferAddress_ = passIndex_ < passAddresses_.size() ? passAddresses_[passIndex_] : passAddresses_.back() + 1;
    retryCount_ = 0;
}

// ---- The proof ------------------------------------------------------------------------------------

void TransferEngine::StartPass(std::vector<int> addresses)
{
    passAddresses_ = std::move(addresses);
    passIndex_ = 0;
    retryCount_ = 0;
    transferAddress_ = passAddresses_.empty() ? transferStart_ : passAddresses_.front();
}

void TransferEngine::NoteAnomaly(std::size_t position)
{
    // Only the first pass is taken on trust; every later one is proved anyway.
    if (phase_ != Phase::Transfer)
        return;
    anomalyAt_ = anomalyAt_ ? std::min(*anomalyAt_, position) : position;
}

// Bytes beyond the replies. As many as the time-outs left owing are their late replies, which can
// have displaced only replies after them: the anomaly noted at the first time-out covers them.
// Any more, and a reply of the pass, from its first on, may have been another request's.
void TransferEngine::Surplus(long long bytes)
{
    if (bytes <= lateAllowance_) {
        lateAllowance_ -= bytes;
        return;
    }
    lateAllowance_ = 0;
    NoteAnomaly(0);
}

// A reply that stood for another request's leaves the true one still to come: a copy, or the
// reply to the pass's last request. The quiet lets it show.
void TransferEngine::BeginQuiet()
{
    commState_ = LoopQuiet;
    quietUntil_ = ticks_ + QuietTicks;
    receivedAtQuiet_ = received_;
    sentBetweenTicks_ = false;
}

void TransferEngine::QuietStep()
{
    if (received_ != receivedAtQuiet_) {
        Surplus(received_ - receivedAtQuiet_);
        receivedAtQuiet_ = received_;
    }
    if (ticks_ < quietUntil_)
        return;
    // The next pass starts from a line with nothing left of this one.
    line_.DiscardInput();
    rx_.clear();
    EndPass();
}

void TransferEngine::EndPass()
{
    switch (phase_) {
    case Phase::Transfer:
        if (!anomalyAt_) {
            CompleteLoop();
            return;
        }
        // From the first address the anomaly may have touched to the end. A read or verify has
        // read them once already; a store's acknowledgements say nothing of the bytes.
        proofSet_.assign(passAddresses_.begin() + static_cast<std::ptrdiff_t>(*anomalyAt_), passAddresses_.end());
        if (loopFlow_ != Flow::Store) {
            for (const int a : proofSet_)
                readOnce_.set(static_cast<std::size_t>(a));
        }
        proofPasses_ = 0;
        StartProofPass(proofSet_);
        return;
    case Phase::Rewrite:
        proofPasses_ = 0;
        StartProofPass(proofSet_);
        return;
    case Phase::Proof:
        break;
    }
    for (const int a : passAddresses_) {
        const auto at = static_cast<std::size_t>(a);
        if (!proved_.test(at) && readOnce_.test(at) && priorRead_[at] == readBytes_[at])
            proved_.set(at);
        readOnce_.set(at);
    }
    const auto unproved = std::find_if(proofSet_.begin(), proofSet_.end(),
                                       [this](int a) { return !proved_.test(static_cast<std::size_t>(a)); });
    if (unproved == proofSet_.end()) {
        ProofComplete();
        return;
    }
    if (proofPasses_ >= ProofPasses) {
        EndTransfer(loopFlow_, false, FailureOf(loopFlow_));
        return;
    }
    StartProofPass(std::vector<int>(unproved, proofSet_.end()));
}

void TransferEngine::StartProofPass(std::vector<int> addresses)
{
    phase_ = Phase::Proof;
    ++proofPasses_;
    priorRead_ = readBytes_;
    StartPass(std::move(addresses));
    SendLoopRequest();
}

// Every address of the proof is proved: a read or verify is done; a store writes again what the
// module does not hold, within the three sends of each address, and proves that again.
void TransferEngine::ProofComplete()
{
    if (loopFlow_ != Flow::Store) {
        CompleteLoop();
        return;
    }
    std::vector<int> wrong;
    for (const int a : proofSet_) {
        const auto at = static_cast<std::size_t>(a);
        if (readBytes_[at] != storeBytes_[at])
            wrong.push_back(a);
    }
    if (wrong.empty()) {
        CompleteLoop();
        return;
    }
    for (const int a : wrong) {
        const auto at = static_cast<std::size_t>(a);
        if (writeSends_[at] >= SendsPerAddress) {
            transferAddress_ = a;
            EndTransfer(Flow::Store, false, NoticeId::WriteError);
            return;
        }
        proved_.reset(at);
        readOnce_.reset(at);
    }
    proofSet_ = wrong;
    phase_ = Phase::Rewrite;
    StartPass(std::move(wrong));
    SendLoopRequest();
}

// The first pass ends at an address that got no reply at all, nothing unexpected having happened
// before it: all the while its three sends waited, not a byte came, so no reply before it was
// another's, as after a quiet.
void TransferEngine::ProveBeforeSilence()
{
    if (phase_ != Phase::Transfer || anomalyAt_ != passIndex_ || received_ != receivedAtFirstSend_)
        return;
    const ImageBytes& taken = loopFlow_ == Flow::Store ? storeBytes_ : readBytes_;
    for (std::size_t i = 0; i < passIndex_; ++i) {
        const auto at = static_cast<std::size_t>(passAddresses_[i]);
        readBytes_[at] = taken[at];
        proved_.set(at);
    }
}

std::vector<int> TransferEngine::FlowAddresses() const
{
    return loopAddresses_.empty() ? Range(transferStart_, transferEnd_) : loopAddresses_;
}

// Every byte of the loop is proved: the flow has succeeded.
void TransferEngine::CompleteLoop()
{
    const std::vector<int> addresses = FlowAddresses();
    const ImageBytes& proved = loopFlow_ == Flow::Store ? storeBytes_ : readBytes_;
    KnownModuleImage& known = KnownNow();
    for (const int a : addresses)
        known.Learn(a, proved[static_cast<std::size_t>(a)]);

    switch (loopFlow_) {
    case Flow::Store:
        storedRange_ = std::make_pair(transferStart_, transferEnd_);
        storedAddresses_ = loopAddresses_;
        EndTransfer(Flow::Store, true, std::nullopt);  // a completed store shows no message
        return;
    case Flow::Verify:
        verifyMatch_ = true;
        differences_.clear();
        for (const int a : addresses) {
            const auto at = static_cast<std::size_t>(a);
            if (readBytes_[at] != (*verifyAgainst_)[at]) {
                verifyMatch_ = false;
                differences_.push_back({a, readBytes_[at], (*verifyAgainst_)[at]});
            }
        }
        EndTransfer(Flow::Verify, true, verifyMatch_ ? NoticeId::VerifyEqual : NoticeId::VerifyDifferent);
        return;
    default:
        break;
    }
    commState_ = Idle;
    // Only now does the image change: addresses beyond the module's capacity keep their bytes.
    ImageBytes image = config_.ModuleImage();
    std::copy_n(readBytes_.begin(), transferEnd_ + 1, image.begin());
    config_.SetImage(image);
    listener_.ProgressShown(false);
    listener_.ReadCompleted();
    listener_.FlowEnded(Flow::Read, true);
}

// Sets idle before telling anyone, hides the progress bar, then the notice and the end.
void TransferEngine::EndTransfer(Flow flow, bool succeeded, std::optional<NoticeId> notice)
{
    commState_ = Idle;
    settle_.reset();
    sentBetweenTicks_ = false;
    if (!succeeded && flow != Flow::Identify) {
        // What the proof had proved before the end still holds.
        KnownModuleImage& known = KnownNow();
        for (std::size_t a = 0; a < proved_.size(); ++a) {
            if (proved_.test(a))
                known.Learn(static_cast<int>(a), readBytes_[a]);
        }
    }
    listener_.ProgressShown(false);
    if (notice)
        listener_.Notice(KindOf(*notice), *notice, FixedNoticeText(*notice));
    listener_.FlowEnded(flow, succeeded);
}

bool TransferEngine::StartIdentify()
{
    if (Busy())
        return false;
    cancelled_ = false;
    SendAndEmpty(IdentifyRequest());
    commState_ = IdentifyWait1;
    listener_.VersionTextChanged(UnknownVersionText);
    return true;
}

bool TransferEngine::StartRead()
{
    return BeginReadLoop(false);
}
bool TransferEngine::StartVerify()
{
    return BeginReadLoop(true);
}

// ---- Store: 20..23 -------------------------------------------------------------------------------

StoreStart TransferEngine::StartStore(StoreScopeValue scope, int selectedRoute)
{
    storeScope_ = scope;
    if (Busy())
        return StoreStart::Busy;

    int first = 0;
    int last = 0;
    switch (scope) {
    case StoreScopeValue::Peripherals:
        // Address 0 is never written by a store.
        first = 1;
        last = PeripheralBlockSize - 1;
        break;
    case StoreScopeValue::All:
        if (RefuseBeyondImage())
            return StoreStart::BeyondImage;
        first = 1;
        last = RouteSlotSize * config_.MaxRoutes + RouteRegionStart;
        break;
    case StoreScopeValue::Route:
        if (selectedRoute < 1 || selectedRoute > MaxRouteNumber) {
            listener_.Notice(NoticeKind::Warning, NoticeId::StoreRouteOutOfRange,
                             StoreRouteOutOfRangeText(selectedRoute));
            return StoreStart::BeyondImage;
        }
        first = RouteSlotAddress(selectedRoute);
        last = first + RouteSlotSize - 1;
        break;
    case StoreScopeValue::Changes: {
        // The capacity counts as it does for a store of everything.
        if (RefuseBeyondImage())
            return StoreStart::BeyondImage;
        if (Known().Empty())
            return StoreStart::NoKnownImage;
        std::vector<int> addresses = ChangedAddressesNow();
        if (addresses.empty())
            return StoreStart::NothingToStore;
        storeBytes_ = config_.ModuleImage();
        storedRange_.reset();
        const int front = addresses.front();
        const int back = addresses.back();
        BeginLoop(Flow::Store, front, back, WriteSend, std::move(addresses));
        return StoreStart::Started;
    }
    default:
        return StoreStart::NoScope;  // no range is defined without a choice
    }

    storeBytes_ = config_.ModuleImage();
    storedRange_.reset();
    BeginLoop(Flow::Store, first, last, WriteSend);
    return StoreStart::Started;
}

bool TransferEngine::RefuseBeyondImage()
{
    if (config_.MaxRoutes >= 0 && config_.MaxRoutes <= MaxCapacity)
        return false;
    listener_.Notice(NoticeKind::Warning, NoticeId::StoreBeyondImage, StoreBeyondImageText(config_.MaxRoutes));
    return true;
}

bool TransferEngine::StartVerifyStored()
{
    if (Busy() || !storedRange_)
        return false;
    CompareWith(storeBytes_);
    // No capacity exchange: the range is the one the store wrote.
    BeginLoop(Flow::Verify, storedRange_->first, storedRange_->second, ReadSend, storedAddresses_);
    return true;
}

int TransferEngine::LoopLength() const
{
    return loopAddresses_.empty() ? transferEnd_ - transferStart_ + 1 : static_cast<int>(loopAddresses_.size());
}

int TransferEngine::LoopDone() const
{
    return phase_ == Phase::Transfer ? static_cast<int>(passIndex_) : LoopLength();
}

// ---- What the module holds ------------------------------------------------------------------------

const KnownModuleImage& TransferEngine::Known() const
{
    // Whatever was learned over an earlier connection may belong to another module.
    return line_.Connection() == knownConnection_ ? known_ : nothingKnown_;
}

KnownModuleImage& TransferEngine::KnownNow()
{
    if (line_.Connection() != knownConnection_) {
        known_.Forget();
        knownConnection_ = line_.Connection();
    }
    return known_;
}

void TransferEngine::ForgetKnownImage()
{
    KnownNow().Forget();
}

void TransferEngine::AssumeModuleHolds(const ImageBytes& configuration)
{
    KnownModuleImage& known = KnownNow();
    known.Forget();
    known.LearnRange(configuration, 0, ConfigLastAddress);
}

std::vector<int> TransferEngine::ChangedAddressesNow() const
{
    const KnownModuleImage& known = Known();
    return ChangedAddresses(config_.ModuleImage(), known.Values(), known.KnownAddresses(), config_.MaxRoutes);
}

std::optional<int> TransferEngine::ChangedBytes() const
{
    if (Known().Empty())
        return std::nullopt;
    return static_cast<int>(ChangedAddressesNow().size());
}

// ---- Cancel --------------------------------------------------------------------------------------

std::optional<Flow> TransferEngine::RunningFlow() const
{
    if (commState_ >= IdentifyWait1 && commState_ <= IdentifyCapacityWait2)
        return Flow::Identify;
    // A store proves its bytes with reads, so the state alone does not tell the flow.
    if (commState_ >= ReadStart && commState_ <= WriteTimedOut)
        return loopFlow_;
    return std::nullopt;
}

bool TransferEngine::CancelTransfer()
{
    const std::optional<Flow> flow = RunningFlow();
    if (!flow)
        return false;
    cancelled_ = true;
    if (*flow == Flow::Identify) {
        commState_ = Idle;
        listener_.FlowEnded(Flow::Identify, false);
        return true;
    }
    EndTransfer(*flow, false, std::nullopt);
    return true;
}

// ---- Live tools: 30..33, 40, 42..43 -------------------------------------------------------------

bool TransferEngine::StartStatusPoll()
{
    if (Busy())
        return false;
    commState_ = StatusSend;
    unansweredStatus_ = 0;
    return true;
}

void TransferEngine::StopStatusPoll()
{
    if (Polling())
        commState_ = Idle;
}

// A reply looked at only on the third tick after the request; a partial one changes nothing and
// the poll goes on.
void TransferEngine::StatusEvaluateStep()
{
    commState_ = StatusSend;
    const auto status = RecogniseStatus(rx_);
    if (!status) {
        ++unansweredStatus_;
        return;
    }
    unansweredStatus_ = 0;
    live_.SensorInputs = status->SensorInputs;
    live_.ButtonInputs = status->ButtonInputs;
    live_.DetectorInputs = status->DetectorInputs;
    ++live_.StatusReplies;
    listener_.StatusReplyTaken();
}

bool TransferEngine::RequestSendOnce()
{
    if (Busy())
        return false;
    commState_ = SendOnce;
    return true;
}

bool TransferEngine::RequestSimulationFrame()
{
    if (commState_ != Idle && commState_ != SimulationWait)
        return false;
    commState_ = SimulationSend;
    return true;
}

void TransferEngine::EndSimulation()
{
    if (Simulating())
        commState_ = Idle;
}

void TransferEngine::SendSimulationEnd()
{
    Send(SimulationEnd());
}

// The engine stays in 43 until the simulation window asks for the next frame or closes.
void TransferEngine::SimulationReplyStep()
{
    const auto reply = RecogniseSimulation(rx_);
    if (!reply)
        return;
    live_.ReqNavA = reply->ReqNavA;
    live_.ReqNavB = reply->ReqNavB;
    live_.SpeedA = reply->SpeedA;
    ++live_.TikRX;
    rx_.clear();
}

}  // namespace voskar
