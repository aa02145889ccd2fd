#pragma once

// The module's byte protocol: 7-byte requests framed by '@' and '*', and replies recognised by
// their length and the positions of their bytes only (data bytes may equal '*').

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace voskar {

using Bytes = std::vector<std::uint8_t>;

inline constexpr int MessageSize = 7;
using Message = std::array<std::uint8_t, MessageSize>;
using SimFrameBytes = std::array<std::uint8_t, 5>;

inline constexpr std::uint8_t FrameStart = '@';
inline constexpr std::uint8_t FrameEnd = '*';
inline constexpr std::uint8_t MinimumVersionByte = 0x24;  // modules older than 2.4 are not supported
inline constexpr std::uint8_t SimulationEndParameter = '0';

// Addresses travel as two bytes, low first; an address outside 0..65535 is taken modulo 65536.
Message IdentifyRequest();                                       // "@G0000*"
Message CapacityRequest();                                       // "@M0000*"
Message ReadRequest(int address);                                // '@' 'R' lo hi '0' '0' '*'
Message WriteRequest(int address, std::uint8_t data);            // '@' 'W' lo hi d lo '*'
Message StatusRequest();                                         // "@S0000*"
Message SignalCommand(std::uint8_t first, std::uint8_t second);  // '@' 'N' p1 p2 01 01 '*'
Message RelayCommand(std::uint8_t first, std::uint8_t second);   // '@' 'E' ...
Message PointCommand(std::uint8_t first, std::uint8_t second);   // '@' 'T' ...
Message SimulationFrame(const SimFrameBytes& frame);             // '@' f0..f4 '*'
Message SimulationEnd();                                         // '@' 'C' p '0' '0' '0' '*'

using RxView = std::span<const std::uint8_t>;

struct IdentifyReply {
    std::uint8_t version = 0;
    std::optional<std::uint8_t> suffix;  // set for the long form
};
struct StatusReply {
    int SensorInputs = 0;
    int ButtonInputs = 0;
    int DetectorInputs = 0;
};
struct SimulationReply {
    int ReqNavA = 0;
    int ReqNavB = 0;
    int SpeedA = 0;
};

// Each recogniser looks only at the positions its reply defines; bytes beyond them are ignored
// (except for the simulation reply, which must be exactly 7 bytes).
std::optional<IdentifyReply> RecogniseIdentify(RxView rx);  // long form wins when both fit
std::optional<std::uint8_t> RecogniseCapacity(RxView rx);
std::optional<std::uint8_t> RecogniseRead(RxView rx);
bool RecogniseWriteAck(RxView rx);
std::optional<StatusReply> RecogniseStatus(RxView rx);
std::optional<SimulationReply> RecogniseSimulation(RxView rx);

// The module's side: each reply as a sound module sends it, so that whatever stands in for the
// module answers in the form the recognisers above take apart.
Bytes IdentifyReplyBytes(const IdentifyReply& reply);         // 'K' v '*', or 'K' v c '*'
Bytes CapacityReplyBytes(std::uint8_t routes);                // n '*'
Bytes ReadReplyBytes(std::uint8_t data);                      // d '*'
Bytes WriteAckBytes();                                        // 'Y' '*'
Bytes StatusReplyBytes(const StatusReply& inputs);            // s b-low b-high t '*'
Bytes SimulationReplyBytes(const SimulationReply& requests);  // '@' A+16B speed '0' '0' '0' '*'

// "V 2.4", or "V 2.4b" with a suffix (UTF-8). A suffix byte of 0x80 and above is its Latin-1
// character. A control character (0x00..0x1F, 0x7F..0x9F) has no visible form and would break a
// one-line label or a terminal, so it is left out and the text is that of the short form.
std::string VersionText(const IdentifyReply& reply);

}  // namespace voskar
