#pragma once

// What the stand-in module does with the bytes it receives: it cuts them into 7-byte requests and
// answers each one as a module would, with the faults its settings ask for. No I/O here: the
// caller feeds received bytes in and writes the answers out.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "vsk_var1.h"

namespace voskar::vm {

using Bytes = std::vector<std::uint8_t>;

// Request kinds as the fault options name them: the command letter, or 'P' for a partner frame.
inline constexpr char PartnerKind = 'P';

struct ModuleSettings {
    std::uint8_t version = 0x24;
    std::optional<std::uint8_t> suffix;  // set: the long identify form
    std::uint8_t capacity = 64;
    std::uint8_t sensors = 0;  // status reply s, b-low, b-high, t
    std::uint8_t buttonsLow = 0;
    std::uint8_t buttonsHigh = 0;
    std::uint8_t detectors = 0;
    std::uint8_t partnerReqA = 0;  // partner reply: ReqNavA, ReqNavB, SpeedA
    std::uint8_t partnerReqB = 0;
    std::uint8_t partnerSpeed = 0;

    // Faults on demand.
    std::set<char> mute;              // kinds that get no reply
    std::set<char> wrong;             // kinds that get a malformed reply
    std::map<int, int> muteAddress;   // address -> how many of its first reads/writes go unanswered
    std::optional<long> silentAfter;  // answer this many requests, then nothing more
    std::optional<long> floodAfter;   // the request after this many gets a flood instead of its reply
    int floodBytes = 150;
};

// A manual command (N, E, T) or an end message (C): no reply, only noted.
struct RecordedMessage {
    char letter = 0;
    Bytes bytes;  // the whole 7-byte message
};

// One request taken from the line and what was sent back for it.
struct Exchange {
    Bytes request;
    Bytes reply;         // empty: no reply
    std::string remark;  // why the reply is missing or odd, for the log
};

class ModuleEmulator {
public:
    explicit ModuleEmulator(ModuleSettings settings);

    // What it answers with; the console and the demo train change the inputs and the partner
    // reply while it runs.
    ModuleSettings& Settings() { return settings_; }

    // Memory for addresses 0..888; reads beyond answer 0, writes beyond are acknowledged and lost.
    voskar::ConfigData& Memory() { return memory_; }
    const voskar::ConfigData& Memory() const { return memory_; }

    // Takes received bytes (any split) and answers every complete request found so far, in order.
    std::vector<Exchange> Feed(const std::uint8_t* data, std::size_t size);

    const std::vector<RecordedMessage>& Recorded() const { return recorded_; }
    long RequestCount() const { return requests_; }
    long DroppedBytes() const { return dropped_; }

private:
    Exchange Answer(const Bytes& request);
    Bytes NormalReply(char kind, const Bytes& request, std::string& remark);

    ModuleSettings settings_;
    voskar::ConfigData memory_;
    Bytes pending_;
    std::vector<RecordedMessage> recorded_;
    long requests_ = 0;
    long dropped_ = 0;
};

// "40 52 30 03 30 30 2A"
std::string HexBytes(const Bytes& bytes);

// A manual command or an end message in the words of the test window: "přestavník 3: odbočka",
// "relé: R1 R16", "návěst 15: kód 8", "konec simulace".
std::string DescribeCommand(const Bytes& message);

}  // namespace voskar::vm
