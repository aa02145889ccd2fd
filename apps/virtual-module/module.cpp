/*
 * Splits the received byte stream into 7-byte requests and builds the module's answer to each.
 * Feed appends incoming bytes to pending_ and scans for a frame that starts with FrameStart and
 * has FrameEnd six bytes later, handing each one to Answer. Answer applies the fault settings in a
 * fixed order before falling back to NormalReply, which reads and writes memory_ and takes its
 * other answers from settings_. The counters requests_ and dropped_ and the list recorded_ grow
 * over the emulator's whole life.
 */
#include "module.h"

#include <utility>

#include "config_file.h"
#include "protocol.h"

namespace voskar::vm {

namespace {

// Put in place of the last reply byte when a kind is listed in settings_.wrong.
constexpr std::uint8_t BadEnd = '#';

// Feed only passes whole frames, so index 1 exists; a second byte of 3 gives PartnerKind, 'R'
// gives 'R'.
char KindOf(const Bytes& request)
{
    // Command letters are all printable; a partner frame starts with a signal number 0..15.
    return request[1] < 16 ? PartnerKind : static_cast<char>(request[1]);
}

// The low byte comes first: bytes 0x64, 0x00 give 100, and the range is 0..65535.
int AddressOf(const Bytes& request)
{
    return request[2] + 256 * request[3];
}

}  // namespace

// Two hex digits per byte, single spaces between and none at the ends; an empty input gives an
// empty string.
std::string HexBytes(const Bytes& bytes)
{
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) {
            text += ' ';
        }
        text += FormatHex(bytes[i], 2);
    }
    return text;
}

std::string DescribeCommand(const Bytes& message)
{
    if (message.size() != MessageSize) {
        return "?";
    }
    const int first = message[2];
    const int second = message[3];
    switch (message[1]) {
    case 'T': {
        // The turnout number is sent zero-based, so byte 2 = 2 shows as přestavník 3.
        std::string text = "přestavník " + std::to_string(first + 1) + ": ";
        switch (second) {
        case 0:
            return text + "bez polohy";  // the window's position group had no item chosen
        case 1:
            return text + "rovně";
        case 2:
            return text + "odbočka";
        default:
            return text + "neznámá poloha " + std::to_string(second);
        }
    }
    case 'E': {
        // Byte 2 holds R1..R8 in bits 0..7 and byte 3 holds R9..R16: bytes 0x01, 0x80 give "relé:
        // R1 R16".
        const int relays = first | second << 8;
        std::string text = "relé:";
        for (int n = 1; n <= 16; ++n) {
            if ((relays >> (n - 1) & 1) != 0) {
                text += " R" + std::to_string(n);
            }
        }
        return relays == 0 ? text + " žádné" : text;
    }
    case 'N':
        return "návěst " + std::to_string(first) + ": kód " + std::to_string(second);
    case 'C':
        return "konec simulace";
    default:
        return "?";
    }
}

ModuleEmulator::ModuleEmulator(ModuleSettings settings) : settings_(std::move(settings)) {}

std::vector<Exchange> ModuleEmulator::Feed(const std::uint8_t* data, std::size_t size)
{
    // Bytes that do not yet make a whole frame stay in pending_ between calls, so a request split
    // across two reads is answered once its last byte arrives.
    pending_.insert(pending_.end(), data, data + size);
    std::vector<Exchange> exchanges;
    std::size_t start = 0;
    // A request is '@' ... '*' seven bytes apart; parameters may be either byte, so a stray byte is
    // dropped one at a time until a frame lines up again.
    while (pending_.size() - start >= MessageSize) {
        if (pending_[start] != FrameStart || pending_[start + 6] != FrameEnd) {
            ++start;
            ++dropped_;
            continue;
        }
        const Bytes request(pending_.begin() + static_cast<std::ptrdiff_t>(start),
                            pending_.begin() + static_cast<std::ptrdiff_t>(start + MessageSize));
        start += MessageSize;
        exchanges.push_back(Answer(request));
    }
    // Consumed and skipped bytes go in one erase after the scan; any leftover shorter than
    // MessageSize waits for the next call.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(start));
    return exchanges;
}

// The order of the checks decides which fault wins: manual and end messages are recorded before
// any fault, silence beats muting, muting beats the flood, and a malformed reply only alters a
// normal one.
Exchange ModuleEmulator::Answer(const Bytes& request)
{
    // Every framed request counts, the unanswered N, E, T and C ones too, so silentAfter and
    // floodAfter count them.
    ++requests_;
    Exchange exchange;
    exchange.request = request;
    const char kind = KindOf(request);

    if (kind == 'N' || kind == 'E' || kind == 'T' || kind == 'C') {
        recorded_.push_back({kind, request});
        exchange.remark = "noted, no reply";
        return exchange;
    }
    if (settings_.silentAfter && requests_ > *settings_.silentAfter) {
        exchange.remark = "silent";
        return exchange;
    }
    if (settings_.mute.count(kind) != 0) {
        exchange.remark = "muted";
        return exchange;
    }
    if (kind == 'R' || kind == 'W') {
        const auto muted = settings_.muteAddress.find(AddressOf(request));
        // Each unanswered read or write uses up one of the address's count; at 0 it answers
        // normally again, so A:2 mutes the first two.
        if (muted != settings_.muteAddress.end() && muted->second > 0) {
            --muted->second;
            exchange.remark = "muted address";
            return exchange;
        }
    }
    // Equality gives one flood only: with floodAfter 5, request 6 alone gets floodBytes bytes of
    // 0x55.
    if (settings_.floodAfter && requests_ == *settings_.floodAfter + 1) {
        exchange.reply.assign(static_cast<std::size_t>(settings_.floodBytes), 0x55);
        exchange.remark = "flood";
        return exchange;
    }

    exchange.reply = NormalReply(kind, request, exchange.remark);
    // An empty reply to an unknown request stays empty; a wrong W has still been stored, since
    // NormalReply ran first.
    if (!exchange.reply.empty() && settings_.wrong.count(kind) != 0) {
        if (kind == 'W') {
            exchange.reply = {'N', FrameEnd};
        } else {
            exchange.reply.back() = BadEnd;
        }
        exchange.remark = "wrong on purpose";
    }
    return exchange;
}

Bytes ModuleEmulator::NormalReply(char kind, const Bytes& request, std::string& remark)
{
    const auto& image = memory_.ModuleImage();
    switch (kind) {
    case 'G':
        return IdentifyReplyBytes({settings_.version, settings_.suffix});
    case 'M':
        return CapacityReplyBytes(settings_.capacity);
    case 'R': {
        const int address = AddressOf(request);
        // Addresses past ImageLastAddress read as 0 instead of indexing beyond the image.
        return ReadReplyBytes(address <= ImageLastAddress ? image[static_cast<std::size_t>(address)] : std::uint8_t{0});
    }
    case 'W': {
        const int address = AddressOf(request);
        if (address <= ImageLastAddress) {
            memory_.SetImageByte(address, request[4]);
        } else {
            remark = "beyond memory, not kept";
        }
        return WriteAckBytes();
    }
    case 'S':
        return StatusReplyBytes(
            {settings_.sensors, settings_.buttonsLow + 256 * settings_.buttonsHigh, settings_.detectors});
    case PartnerKind:
        return SimulationReplyBytes({settings_.partnerReqA, settings_.partnerReqB, settings_.partnerSpeed});
    default:
        remark = "unknown request";
        return {};
    }
}

}  // namespace voskar::vm
