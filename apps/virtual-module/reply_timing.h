#pragma once

// When the stand-in module writes each reply: at once (or a fixed delay later), or at the pace of
// a real serial line; and the replies that a fault asks to come late or twice.

#include <chrono>
#include <cstddef>
#include <optional>
#include <set>

namespace voskar::vm {

struct ReplyTimingSettings {
    // A module's own line. A reply sooner than the line could carry its request is another's to
    // the tool's reply pacing, so the stand-in keeps the pace unless asked to answer at once.
    static constexpr long ModuleLineSpeed = 9600;

    int delayMs = 0;                                  // every reply this much later
    std::optional<long> lineSpeed = ModuleLineSpeed;  // bit/s; none: every reply at once
    std::set<long> lateAt;                            // request numbers whose reply comes lateMs later
    int lateMs = 0;
    std::set<long> doubleAt;  // request numbers whose reply is sent twice
};

class ReplyTiming {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int BitsPerByte = 10;  // start bit, 8 data bits, stop bit
    // What the module itself needs to handle one request, at the line's pace.
    static constexpr std::chrono::milliseconds OwnDelay{1};

    explicit ReplyTiming(ReplyTimingSettings settings) : settings_(settings) {}

    // Counts one more request (every kind, from 1), taken from the device at received and
    // needing a reply of replyBytes (0: none), and tells when its reply is due.
    //
    // At a line speed, the request's bytes arrive one after another on the line and only after
    // those of the request before; the module then takes OwnDelay, and the reply's bytes follow
    // those of the reply before on the way back, the reply being due when its last byte is through.
    // Without one, the reply is due at received. Either way delayMs is added, and for a late
    // request lateMs on top; a late reply holds no other reply back.
    Clock::time_point Due(Clock::time_point received, std::size_t replyBytes);

    // The number of the request Due() counted last; 0 before the first.
    long Count() const { return count_; }
    bool LastWasLate() const { return settings_.lateAt.count(count_) != 0; }
    bool LastIsDoubled() const { return settings_.doubleAt.count(count_) != 0; }
    // When the copy of the reply that Due() was asked about last is due, the reply being due at
    // first: right after it, its bytes following on the line at a line speed.
    Clock::time_point CopyDue(Clock::time_point first, std::size_t replyBytes);

    // How long bytes take on the line at its speed (zero without one).
    Clock::duration OnLine(std::size_t bytes) const;

private:
    ReplyTimingSettings settings_;
    long count_ = 0;
    Clock::time_point inputFree_{};   // the last request's last byte arrived here
    Clock::time_point outputFree_{};  // the last reply's last byte left here
};

}  // namespace voskar::vm
