/*
 * A fake line timed in milliseconds. Write logs each message and schedules its reply pieces, taken
 * from the script or from sound.Answer, at now_ plus each piece's offset. Run drives the engine by
 * jumping straight to the next arrival or tick.
 */
#include "timed_module.h"

#include <algorithm>
#include <cstddef>

namespace voskar::test {

Pieces TimedModule::Sound(const Bytes& request, int afterMs)
{
    const auto reply = sound.Answer(request);
    if (!reply)
        return {};
    return {Piece{afterMs, reply->bytes}};
}

long long TimedModule::Run(TransferEngine& engine, long long limitMs)
{
    const long long start = now_;
    // Stops when the engine is idle or limitMs has passed. Time jumps to whichever comes first:
    // the next tick or the earliest pending arrival.
    while (engine.Busy() && now_ - start < limitMs) {
        long long next = nextTick_;
        for (const auto& [at, bytes] : pending_)
            next = std::min(next, at);
        now_ = next;
        // Arrivals keep their order: pending_ is in the order the bytes were written.
        bool arrived = false;
        auto due =
            std::stable_partition(pending_.begin(), pending_.end(), [&](const auto& p) { return p.first <= now_; });
        for (auto it = pending_.begin(); it != due; ++it) {
            queue_.insert(queue_.end(), it->second.begin(), it->second.end());
            arrived = arrived || !it->second.empty();
        }
        pending_.erase(pending_.begin(), due);
        // Arrivals at the same millisecond as a tick reach DataArrived before Tick, and pieces
        // with no bytes trigger nothing.
        if (arrived)
            engine.DataArrived();
        if (now_ == nextTick_) {
            engine.Tick();
            nextTick_ += TickMs;
        }
    }
    return now_ - start;
}

std::vector<Bytes> TimedModule::SentBytes() const
{
    std::vector<Bytes> bytes;
    for (const auto& message : sent_)
        bytes.push_back(message.bytes);
    return bytes;
}

Bytes TimedModule::Read(int count)
{
    const auto n = std::min(static_cast<std::size_t>(std::max(count, 0)), queue_.size());
    Bytes out(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
    return out;
}

void TimedModule::Write(const Bytes& message)
{
    sent_.push_back({message, now_});
    // The count goes up before the script runs, so the script sees 1 for the first request.
    ++requests_;
    const Pieces pieces = script ? script(message, requests_) : Sound(message, latencyMs);
    for (const auto& piece : pieces)
        pending_.emplace_back(now_ + piece.afterMs, piece.bytes);
}

}  // namespace voskar::test
