/*
 * A fake serial line that plays a module. Write logs each message with the current tick and, while
 * the line is open, schedules a reply from the test's script or from Answer to arrive at a later
 * tick. QueuedCount advances the tick and moves replies that are due into the read queue, and Read
 * hands bytes out from that queue. Answer checks the seven-byte frame and replies according to the
 * letter at index 1, using the module's memory and settings. The query methods search the log of
 * written messages.
 */
#include "scripted_module.h"

#include <algorithm>

namespace voskar::test {

namespace {

bool IsRequest(const Bytes& m, std::uint8_t letter)
{
    return m.size() == MessageSize && m[0] == '@' && m[1] == letter && m[6] == '*';
}
int AddressOf(const Bytes& m)
{
    // Addresses are little-endian: bytes 0x30 and 0x03 give 48 + 768 = 816.
    return m[2] + 256 * m[3];
}

}  // namespace

Bytes AsBytes(const Message& message)
{
    return Bytes(message.begin(), message.end());
}
bool IsReadOf(const Bytes& request, int address)
{
    return IsRequest(request, 'R') && AddressOf(request) == address;
}
bool IsWriteOf(const Bytes& request, int address)
{
    return IsRequest(request, 'W') && AddressOf(request) == address;
}

std::optional<Reply> ScriptedModule::Answer(const Bytes& r)
{
    // Malformed frames get no reply even in partner mode, because partner is checked only after
    // the framing.
    if (r.size() != MessageSize || r[0] != '@' || r[6] != '*')
        return std::nullopt;
    if (partner)
        return Reply{partnerReply};
    switch (r[1]) {
    case 'G':
        return Reply{IdentifyReplyBytes({version, suffix})};
    case 'M':
        return Reply{CapacityReplyBytes(capacity)};
    case 'R':
        // memory.at throws std::out_of_range for an address of 1024 or more.
        return Reply{ReadReplyBytes(memory.at(static_cast<std::size_t>(AddressOf(r))))};
    case 'W':
        // The data byte is at index 4, and the reply is the ack whatever the other bytes hold.
        memory.at(static_cast<std::size_t>(AddressOf(r))) = r[4];
        return Reply{WriteAckBytes()};
    case 'S':
        return Reply{status};
    default:
        return std::nullopt;  // the manual commands and the simulation end are not answered
    }
}

void ScriptedModule::Arrive(Bytes bytes, int delay)
{
    // With delay 0 the bytes become due at tick_ + 1, which is the next QueuedCount call.
    pending_.emplace_back(tick_ + 1 + delay, std::move(bytes));
}

int ScriptedModule::CountOf(const Message& message) const
{
    const Bytes wanted = AsBytes(message);
    return static_cast<int>(
        std::count_if(written_.begin(), written_.end(), [&](const WrittenMessage& w) { return w.bytes == wanted; }));
}

std::vector<int> ScriptedModule::TicksOf(const Message& message) const
{
    const Bytes wanted = AsBytes(message);
    std::vector<int> ticks;
    for (const auto& w : written_)
        if (w.bytes == wanted)
            ticks.push_back(w.tick);
    return ticks;
}

std::vector<int> ScriptedModule::ReadAddresses() const
{
    std::vector<int> addresses;
    for (const auto& w : written_)
        if (IsRequest(w.bytes, 'R'))
            addresses.push_back(AddressOf(w.bytes));
    return addresses;
}

std::vector<int> ScriptedModule::WriteAddresses() const
{
    std::vector<int> addresses;
    for (const auto& w : written_)
        if (IsRequest(w.bytes, 'W'))
            addresses.push_back(AddressOf(w.bytes));
    return addresses;
}

void ScriptedModule::Close()
{
    open_ = false;
}
bool ScriptedModule::IsOpen() const
{
    return open_;
}

int ScriptedModule::QueuedCount()
{
    // The tick advances before the due check, so bytes written during tick t with delay 0 (due at
    // t + 1) are queued by this call.
    ++tick_;
    // Arrivals keep their order: pending_ is in the order the bytes were sent.
    auto due = std::stable_partition(pending_.begin(), pending_.end(), [&](const auto& p) { return p.first <= tick_; });
    for (auto it = pending_.begin(); it != due; ++it)
        queue_.insert(queue_.end(), it->second.begin(), it->second.end());
    pending_.erase(pending_.begin(), due);
    return static_cast<int>(queue_.size());
}

void ScriptedModule::DiscardInput()
{
    ++discards_;
    // Only bytes already queued are dropped; pending bytes still arrive at their tick.
    queue_.clear();
}

Bytes ScriptedModule::Read(int count)
{
    // A negative count reads nothing; readLimit then caps the count, and after that the queue size
    // does.
    std::size_t n = static_cast<std::size_t>(std::max(count, 0));
    if (readLimit >= 0)
        n = std::min(n, static_cast<std::size_t>(readLimit));
    n = std::min(n, queue_.size());
    Bytes out(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
    // The 0xEE padding goes after the real bytes, so the result can be longer than what the queue
    // held.
    out.insert(out.end(), static_cast<std::size_t>(readExtra), 0xEE);
    return out;
}

void ScriptedModule::Write(const Bytes& message)
{
    // Every write is logged under the tick in which it was written, even after Close.
    written_.push_back({message, tick_});
    if (!open_)
        return;
    const auto reply = script ? script(message) : Answer(message);
    if (reply)
        Arrive(reply->bytes, reply->delay);
}

}  // namespace voskar::test
