#pragma once

// A module on a clock of milliseconds, behind a fake serial line, for timing that falls between
// ticks: the engine is ticked every TickMs, and told at once whenever bytes arrive, as the owner
// of a real port does from its ready-read signal (without reply pacing the engine ignores that).

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

#include "protocol.h"
#include "scripted_module.h"
#include "serial_line.h"
#include "transfer_engine.h"

namespace voskar::test {

// Part of a reply, arriving afterMs after the request was written.
struct Piece {
    int afterMs = 0;
    Bytes bytes;
};
using Pieces = std::vector<Piece>;  // empty: no reply

struct SentMessage {
    Bytes bytes;
    long long ms = 0;  // when it was written
};

class TimedModule : public SerialLine {
public:
    static constexpr int TickMs = 100;

    ScriptedModule sound;  // what the module holds, and how a sound module answers (Answer)
    int latencyMs = 13;    // a sound module's reply time, a little more than the line's 9.4 ms

    // How each request is answered, the requests counted from 1; unset: the sound reply after
    // latencyMs. Sound() gives that reply, for a script to delay, cut or split.
    std::function<Pieces(const Bytes& request, int number)> script;
    Pieces Sound(const Bytes& request, int afterMs);

    // Runs the engine from now until it is idle, or for at most limitMs; returns the milliseconds
    // taken.
    long long Run(TransferEngine& engine, long long limitMs = 3'600'000);

    const std::vector<SentMessage>& Sent() const { return sent_; }
    std::vector<Bytes> SentBytes() const;
    long long Now() const { return now_; }
    // The engine's clock: this module's milliseconds.
    EngineClock Clock() const
    {
        return [this] { return std::chrono::steady_clock::time_point(std::chrono::milliseconds(now_)); };
    }

    int QueuedCount() override { return static_cast<int>(queue_.size()); }
    void DiscardInput() override { queue_.clear(); }
    Bytes Read(int count) override;
    void Write(const Bytes& message) override;

private:
    long long now_ = 0;
    long long nextTick_ = TickMs;
    int requests_ = 0;
    std::vector<std::pair<long long, Bytes>> pending_;  // (ms of arrival, bytes), in order of writing
    Bytes queue_;
    std::vector<SentMessage> sent_;
};

}  // namespace voskar::test
