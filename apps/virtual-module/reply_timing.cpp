// The stand-in module's reply times: immediate, fixed delay, line pace, late and doubled replies.

#include "reply_timing.h"

#include <algorithm>

#include "protocol.h"

namespace voskar::vm {

// The time the bytes take on the line, zero without a positive speed. With 10 bits a byte, 7 bytes
// at 9600 bit/s take 70/9600 s, about 7.29 ms.
ReplyTiming::Clock::duration ReplyTiming::OnLine(std::size_t bytes) const
{
    if (!settings_.lineSpeed || *settings_.lineSpeed <= 0) {
        return Clock::duration::zero();
    }
    const auto bits = static_cast<long long>(bytes) * BitsPerByte;
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::nanoseconds(bits * 1'000'000'000LL / *settings_.lineSpeed));
}

// Requests queue on inputFree_ and replies on outputFree_, so each reply is due after its request
// has crossed, OwnDelay has passed and earlier replies have been sent. delayMs and lateMs are
// added afterwards and never move either queue.
ReplyTiming::Clock::time_point ReplyTiming::Due(Clock::time_point received, std::size_t replyBytes)
{
    ++count_;
    Clock::time_point due = received;
    if (settings_.lineSpeed) {
        const auto arrived = std::max(received, inputFree_) + OnLine(MessageSize);
        inputFree_ = arrived;
        const auto handled = arrived + OwnDelay;
        due = handled;
        if (replyBytes > 0) {
            due = std::max(handled, outputFree_) + OnLine(replyBytes);
            outputFree_ = due;
        }
    }
    due += std::chrono::milliseconds(settings_.delayMs);
    if (LastWasLate()) {
        due += std::chrono::milliseconds(settings_.lateMs);
    }
    return due;
}

// Without pacing the copy goes with the first reply; with it, the copy follows on the output line.
ReplyTiming::Clock::time_point ReplyTiming::CopyDue(Clock::time_point first, std::size_t replyBytes)
{
    if (!settings_.lineSpeed) {
        return first;
    }
    const auto due = std::max(first, outputFree_) + OnLine(replyBytes);
    if (!LastWasLate()) {  // a late reply, copy and all, holds no other reply back
        outputFree_ = due;
    }
    return due;
}

}  // namespace voskar::vm
