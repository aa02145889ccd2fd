#pragma once

// A module in the test process, behind a fake serial line. It answers each request as a module
// would, unless a test's script says otherwise (late, wrong, missing), and bytes can be made to
// arrive at any tick (noise, floods). The engine's QueuedCount() at the start of each tick is the
// module's clock: a reply to a request written during tick t arrives at tick t + 1 + delay.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "protocol.h"
#include "serial_line.h"
#include "transfer_engine.h"

namespace voskar::test {

struct Reply {
    Bytes bytes;
    int delay = 0;  // extra ticks before the bytes arrive
};

struct WrittenMessage {
    Bytes bytes;
    int tick = 0;  // the tick during which it was written
};

class ScriptedModule : public SerialLine {
public:
    // What the module holds and says about itself.
    std::array<std::uint8_t, 1024> memory{};
    std::uint8_t version = 0x24;
    std::optional<std::uint8_t> suffix;
    std::uint8_t capacity = 64;
    Bytes status = {0x00, 0x00, 0x00, 0x00, '*'};
    bool partner = false;  // answers every frame with partnerReply, as a partner module would
    Bytes partnerReply = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, '*'};

    // Decides the reply to each request; empty means the module's own (Answer). A script that
    // returns nullopt leaves the request unanswered.
    std::function<std::optional<Reply>(const Bytes& request)> script;

    // A faulty port: Read() hands over this many bytes more than asked (invented if need be).
    int readExtra = 0;
    // A faulty port: Read() hands over at most this many bytes (negative: no limit).
    int readLimit = -1;
    // The line's connection number: a test changes it as a reopened or lost port would.
    unsigned long connection = 0;

    std::optional<Reply> Answer(const Bytes& request);  // what a sound module replies
    void Arrive(Bytes bytes, int delay = 0);            // bytes reaching the port at the next tick (+ delay)

    const std::vector<WrittenMessage>& Written() const { return written_; }
    int DiscardCount() const { return discards_; }
    int Tick() const { return tick_; }
    // The engine's clock: the module's ticks, 100 ms each.
    EngineClock Clock() const
    {
        return [this] { return std::chrono::steady_clock::time_point(std::chrono::milliseconds(100LL * tick_)); };
    }
    int CountOf(const Message& message) const;
    std::vector<int> ReadAddresses() const;   // of the read requests, in order
    std::vector<int> WriteAddresses() const;  // of the write requests, in order
    std::vector<int> TicksOf(const Message& message) const;

    void Close();  // the module goes: it answers nothing more
    bool IsOpen() const;
    int QueuedCount() override;
    void DiscardInput() override;
    Bytes Read(int count) override;
    void Write(const Bytes& message) override;
    unsigned long Connection() const override { return connection; }

private:
    bool open_ = true;
    int tick_ = 0;
    int discards_ = 0;
    std::vector<std::pair<int, Bytes>> pending_;  // (tick of arrival, bytes)
    Bytes queue_;
    std::vector<WrittenMessage> written_;
};

Bytes AsBytes(const Message& message);
bool IsReadOf(const Bytes& request, int address);
bool IsWriteOf(const Bytes& request, int address);

}  // namespace voskar::test
