/*
 * Builds the seven-byte requests sent to the module, recognises the module's replies, and encodes
 * those same replies from the module's side. Every request goes through Frame, which puts five
 * payload bytes between FrameStart and FrameEnd. Addresses are split by LowByte and HighByte, low
 * byte first. The recognisers check only length and fixed positions, never content, so a data byte
 * equal to '*' still parses. Each reply encoder produces the layout that its matching recogniser
 * takes apart, and VersionText turns an identify reply into a label.
 */
#include "protocol.h"

namespace voskar {

namespace {

constexpr std::uint8_t DigitFiller = '0';     // filler of the G, M, R, S and C messages
constexpr std::uint8_t CommandFiller = 0x01;  // filler of the N, E and T commands

constexpr std::uint8_t IdentifyMark = 'K';
constexpr std::uint8_t AckMark = 'Y';

// A minimum length: s, b-low, b-high, t and '*'. Longer input is accepted and its extra bytes are
// ignored.
constexpr std::size_t StatusReplySize = 5;
// An exact length: RecogniseSimulation rejects both shorter and longer input.
constexpr std::size_t SimulationReplySize = 7;

Message Frame(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, std::uint8_t b4, std::uint8_t b5)
{
    return {FrameStart, b1, b2, b3, b4, b5, FrameEnd};
}

std::uint8_t LowByte(int address)
{
    // Address 0x1234 gives 0x34 here and 0x12 from HighByte. Address -1 converts to 0xFFFFFFFF and
    // gives 0xFF from both, which is address 65535; this is how values outside 0..65535 wrap
    // modulo 65536.
    return static_cast<std::uint8_t>(static_cast<unsigned>(address) & 0xFFu);
}
std::uint8_t HighByte(int address)
{
    return static_cast<std::uint8_t>((static_cast<unsigned>(address) >> 8) & 0xFFu);
}

// A reply of two bytes whose second is '*': the capacity and the read reply look alike.
std::optional<std::uint8_t> ByteThenStar(RxView rx)
{
    // Only position 1 must be '*'. Position 0 may be '*' itself, so a data byte of 0x2A arrives as
    // "**" and is returned as 0x2A.
    if (rx.size() >= 2 && rx[1] == FrameEnd)
        return rx[0];
    return std::nullopt;
}

bool IsControlCharacter(std::uint8_t c)
{
    // Covers the C0 controls, DEL and the C1 range 0x80..0x9F.
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

}  // namespace

Message IdentifyRequest()
{
    return Frame('G', DigitFiller, DigitFiller, DigitFiller, DigitFiller);
}
Message CapacityRequest()
{
    return Frame('M', DigitFiller, DigitFiller, DigitFiller, DigitFiller);
}
Message StatusRequest()
{
    return Frame('S', DigitFiller, DigitFiller, DigitFiller, DigitFiller);
}

Message ReadRequest(int address)
{
    return Frame('R', LowByte(address), HighByte(address), DigitFiller, DigitFiller);
}

// The low address byte goes out twice: before the high byte and again after the data.
Message WriteRequest(int address, std::uint8_t data)
{
    // Example: WriteRequest(0x0102, 7) gives '@' 'W' 0x02 0x01 0x07 0x02 '*'.
    return Frame('W', LowByte(address), HighByte(address), data, LowByte(address));
}

Message SignalCommand(std::uint8_t first, std::uint8_t second)
{
    return Frame('N', first, second, CommandFiller, CommandFiller);
}
Message RelayCommand(std::uint8_t first, std::uint8_t second)
{
    return Frame('E', first, second, CommandFiller, CommandFiller);
}
Message PointCommand(std::uint8_t first, std::uint8_t second)
{
    return Frame('T', first, second, CommandFiller, CommandFiller);
}

Message SimulationFrame(const SimFrameBytes& frame)
{
    return Frame(frame[0], frame[1], frame[2], frame[3], frame[4]);
}

Message SimulationEnd()
{
    return Frame('C', SimulationEndParameter, DigitFiller, DigitFiller, DigitFiller);
}

std::optional<IdentifyReply> RecogniseIdentify(RxView rx)
{
    // The long form is tried first. "K v * *" therefore counts as the long form with suffix '*',
    // not as the short form followed by a stray byte.
    if (rx.size() > 3 && rx[0] == IdentifyMark && rx[3] == FrameEnd)
        return IdentifyReply{rx[1], rx[2]};
    if (rx.size() > 2 && rx[0] == IdentifyMark && rx[2] == FrameEnd)
        return IdentifyReply{rx[1], std::nullopt};
    return std::nullopt;
}

std::optional<std::uint8_t> RecogniseCapacity(RxView rx)
{
    return ByteThenStar(rx);
}
std::optional<std::uint8_t> RecogniseRead(RxView rx)
{
    return ByteThenStar(rx);
}

bool RecogniseWriteAck(RxView rx)
{
    return rx.size() >= 2 && rx[0] == AckMark && rx[1] == FrameEnd;
}

std::optional<StatusReply> RecogniseStatus(RxView rx)
{
    if (rx.size() < StatusReplySize || rx[4] != FrameEnd)
        return std::nullopt;
    // The buttons span two bytes, low first: bytes 0x34 and 0x12 give 0x1234, which is 4660.
    return StatusReply{rx[0], rx[1] + 256 * rx[2], rx[3]};
}

std::optional<SimulationReply> RecogniseSimulation(RxView rx)
{
    if (rx.size() != SimulationReplySize || rx[6] != FrameEnd)
        return std::nullopt;
    // The low nibble of byte 1 is ReqNavA, its high nibble is ReqNavB, and the low two bits of
    // byte 2 are the speed. Example: byte 1 0x52 gives A 2 and B 5.
    return SimulationReply{rx[1] & 0x0F, (rx[1] >> 4) & 0x0F, rx[2] & 0x03};
}

Bytes IdentifyReplyBytes(const IdentifyReply& reply)
{
    if (reply.suffix)
        return {IdentifyMark, reply.version, *reply.suffix, FrameEnd};
    return {IdentifyMark, reply.version, FrameEnd};
}

Bytes CapacityReplyBytes(std::uint8_t routes)
{
    return {routes, FrameEnd};
}

Bytes ReadReplyBytes(std::uint8_t data)
{
    return {data, FrameEnd};
}

Bytes WriteAckBytes()
{
    return {AckMark, FrameEnd};
}

// Each input group is taken modulo its width, as the recogniser gives it back.
Bytes StatusReplyBytes(const StatusReply& inputs)
{
    return {static_cast<std::uint8_t>(inputs.SensorInputs & 0xFF),
            static_cast<std::uint8_t>(inputs.ButtonInputs & 0xFF),
            static_cast<std::uint8_t>((inputs.ButtonInputs >> 8) & 0xFF),
            static_cast<std::uint8_t>(inputs.DetectorInputs & 0xFF), FrameEnd};
}

// Bytes 0 and 3..5 are not examined by the recogniser; they carry the frame start and fillers.
Bytes SimulationReplyBytes(const SimulationReply& requests)
{
    // Shift binds tighter than |, so B lands in the high nibble: A 2 and B 5 give 0x52.
    return {FrameStart,
            static_cast<std::uint8_t>((requests.ReqNavA & 0x0F) | (requests.ReqNavB & 0x0F) << 4),
            static_cast<std::uint8_t>(requests.SpeedA & 0x03),
            DigitFiller,
            DigitFiller,
            DigitFiller,
            FrameEnd};
}

std::string VersionText(const IdentifyReply& reply)
{
    // Each nibble of the version byte is one number: 0x24 gives "V 2.4".
    std::string text = "V " + std::to_string(reply.version >> 4) + "." + std::to_string(reply.version & 0x0F);
    if (!reply.suffix || IsControlCharacter(*reply.suffix))
        return text;
    const std::uint8_t c = *reply.suffix;
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else {
        // A byte from 0xA0 to 0xFF is its Latin-1 code point, written as two UTF-8 bytes. Example:
        // 0xE9 gives 0xC3 0xA9.
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    return text;
}

}  // namespace voskar
