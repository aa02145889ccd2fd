#include "transfer_engine.h"

#include <algorithm>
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

// The states of the two byte loops: where a request goes out, where its wait begins, where the
// wait runs out, and what a third time-out of one address says.
struct LoopStates {
    int send;
    int firstWait;
    int timedOut;
    NoticeId failure;
};
constexpr LoopStates ReadLoop{TransferEngine::ReadSend, TransferEngine::ReadWait1, TransferEngine::ReadTimedOut,
                              NoticeId::ReadError};
constexpr LoopStates StoreLoop{TransferEngine::WriteSend, TransferEngine::WriteWait1, TransferEngine::WriteTimedOut,
                               NoticeId::WriteError};

const LoopStates& StatesOf(Flow flow)
{
    return flow == Flow::Store ? StoreLoop : ReadLoop;
}

// A read reply and a write acknowledgement are both two bytes.
constexpr long long LoopReplySize = 2;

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

TransferEngine::TransferEngine(ConfigData& config, SerialLine& line, LiveState& live, EngineListener& listener)
    : config_(config), line_(line), live_(live), listener_(listener), knownConnection_(line.Connection())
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
        SendAndEmpty(CapacityRequest());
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
    transferAddress_ = first;
    transferEnd_ = last;
    loopAddresses_ = std::move(addresses);
    loopIndex_ = 0;
    retryCount_ = 0;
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
    if (loopFlow_ == Flow::Store)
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

void TransferEngine::TakeReadReply()
{
    const auto data = RecogniseRead(rx_);
    if (data) {
        const auto at = static_cast<std::size_t>(transferAddress_);
        KnownNow().Learn(transferAddress_, *data);
        if (loopFlow_ == Flow::Verify) {
            const std::uint8_t expected = (*verifyAgainst_)[at];
            if (*data != expected) {
                verifyMatch_ = false;
                differences_.push_back({transferAddress_, *data, expected});
            }
        }
        readBytes_[at] = *data;
    }
    LoopReplyStep(data.has_value());
}

void TransferEngine::TakeWriteAck()
{
    const bool acknowledged = RecogniseWriteAck(rx_);
    if (acknowledged)
        KnownNow().Learn(transferAddress_, storeBytes_[static_cast<std::size_t>(transferAddress_)]);
    LoopReplyStep(acknowledged);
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
    const LoopStates& states = StatesOf(loopFlow_);
    if (replied) {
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
    if (retryCount_ >= SendsPerAddress) {
        EndTransfer(loopFlow_, false, states.failure);
    } else {
        commState_ = states.send;
    }
}

void TransferEngine::ContinueLoop()
{
    if (transferAddress_ > transferEnd_) {
        CompleteLoop();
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
    // Once a write has gone out, the module may hold the old byte or the new one until it
    // acknowledges.
    if (loopFlow_ == Flow::Store)
        KnownNow().Unlearn(transferAddress_);
    SendAndEmpty(LoopRequest());
    commState_ = StatesOf(loopFlow_).firstWait;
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
    commState_ = StatesOf(loopFlow_).firstWait;
    SettleStep();  // they may all be in already
}

void TransferEngine::SettleStep()
{
    const bool allIn = received_ - receivedAtFirstSend_ >= settle_->expectedBytes;
    if (!allIn && ticks_ < settle_->untilTick)
        return;
    settle_.reset();
    line_.DiscardInput();
    rx_.clear();
    ContinueLoop();
}

void TransferEngine::AcceptByte()
{
    int position = 0;
    if (loopAddresses_.empty()) {
        position = ProgressPosition(transferAddress_, transferEnd_);
        ++transferAddress_;
    } else {
        // Progress runs over the bytes of the list; past its last the loop is complete, as a
        // range is past its end.
        ++loopIndex_;
        const int count = static_cast<int>(loopAddresses_.size());
        position = ProgressPosition(static_cast<int>(loopIndex_), count);
        transferAddress_ = loopIndex_ < loopAddresses_.size() ? loopAddresses_[loopIndex_] : transferEnd_ + 1;
    }
    retryCount_ = 0;
    if (position != progress_) {
        progress_ = position;
        listener_.ProgressChanged(position);
    }
}

void TransferEngine::CompleteLoop()
{
    switch (loopFlow_) {
    case Flow::Store:
        storedRange_ = std::make_pair(transferStart_, transferEnd_);
        storedAddresses_ = loopAddresses_;
        EndTransfer(Flow::Store, true, std::nullopt);  // a completed store shows no message
        return;
    case Flow::Verify:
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
    return loopAddresses_.empty() ? transferAddress_ - transferStart_ : static_cast<int>(loopIndex_);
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
    if (commState_ >= ReadStart && commState_ <= ReadTimedOut)
        return loopFlow_;
    if (commState_ >= WriteSend && commState_ <= WriteTimedOut)
        return Flow::Store;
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
