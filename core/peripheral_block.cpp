/*
 * Converts between the first bytes of the module image and PeripheralSettings: decoding reads each
 * setting from a fixed offset and bit field, and encoding writes the same fields back while
 * leaving the other bytes as they were. Delays are stored as codes in a nibble and converted to
 * the editor's units with integer rounding, halves to even, so every conversion gives the same
 * result on any machine. Point machine and indicator condition bytes pass through unchanged; the
 * single helpers split or join their nibbles.
 */
#include "peripheral_block.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace voskar {

// Each array is indexed by the matching enum value, so its size is the number of values the list
// offers.
const std::array<std::string_view, 4> SwitchTypeTexts{"pulsní, 0.1sec", "pulsní, variab.", "motor (trvalý výst.)",
                                                      "pulsní, 0.3sec"};
const std::array<std::string_view, 3> Relay15RoleTexts{"součástí definice cesty", "zapnutí izol. úseku  (analog)",
                                                       "přepínání BG (DCC provoz)"};
const std::array<std::string_view, 3> Relay16RoleTexts{"součástí definice cesty", "zapnutí izol. úseku ",
                                                       "přepínání BG "};

namespace {

// Byte offsets inside the block.
constexpr std::size_t Relay16Byte = 1;
// Relay bytes 1 and 2 hold the signal in the low nibble and the sensor number minus one in the
// high nibble.
constexpr std::size_t Relay15Byte = 2;
constexpr std::size_t RelayDelayByte = 3;
constexpr std::size_t InputOptionsByte = 4;
constexpr std::size_t SwitchDelayByte = 5;
constexpr std::size_t SwitchConfigByte = 6;         // 6..13
constexpr std::size_t IndicatorConditionByte = 16;  // 16..31

constexpr int SwitchDelayMaxTenths = 25;
constexpr int SwitchDelayMaxCode = 15;
constexpr int RelayOnDelayMaxSeconds = 5;
constexpr int MaxSensor = 8;

// numerator / denominator rounded to the nearest integer, a half to the even neighbour;
// numerator >= 0, denominator > 0. Integer arithmetic keeps the halves exact.
constexpr int DivideHalfEven(int numerator, int denominator)
{
    // E.g. 7 / 2: quotient 3, twice the remainder equals the denominator and 3 is odd, so 4; for 5
    // / 2 the quotient 2 is even and stays.
    int quotient = numerator / denominator;
    const int twiceRemainder = 2 * (numerator % denominator);
    if (twiceRemainder > denominator || (twiceRemainder == denominator && quotient % 2 != 0)) {
        ++quotient;
    }
    return quotient;
}

// E.g. signal 15 with sensor 8 gives 0x7F: the sensor goes in as 7 in the high nibble.
std::uint8_t RelayByte(int signal, int sensor)
{
    return static_cast<std::uint8_t>((static_cast<unsigned>(signal) & 15u) |
                                     ((static_cast<unsigned>(sensor - 1) & 15u) << 4));
}

// A stored signal of 0 shows as 1, and a sensor nibble of 8..15 shows as 8, keeping both within
// the editor's ranges.
int DecodeRelaySignal(std::uint8_t byte)
{
    return std::max(1, byte & 0x0F);
}
int DecodeRelaySensor(std::uint8_t byte)
{
    return std::min(MaxSensor, (byte >> 4) + 1);
}

}  // namespace

int RoundHalfEven(double value)
{
    // nearbyint rounds in the current rounding mode, which is to nearest-even unless someone
    // changed it; doing it by hand does not depend on that.
    const double floor = std::floor(value);
    const double fraction = value - floor;
    double result = floor;
    // E.g. 2.5 stays 2 and 3.5 becomes 4; for -0.5 the floor is -1, odd, so the result is 0.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) {
        result += 1.0;
    }
    return static_cast<int>(result);
}

int EncodeSwitchDelay(int tenths)
{
    // n = (t + 0.7) / 1.6 = (10 t + 7) / 16
    const int t = std::clamp(tenths, 0, SwitchDelayMaxTenths);
    // E.g. 5 tenths: 57 / 16 is 3 remainder 9, which rounds up to 4; 25 tenths gives 16, cut to
    // the nibble's 15.
    return std::min(SwitchDelayMaxCode, DivideHalfEven(10 * t + 7, 16));
}

int DecodeSwitchDelay(int code)
{
    // t = 1.6 n = 8 n / 5; at most 24 tenths, so always within the editor's range
    return DivideHalfEven(8 * (code & 0x0F), 5);
}

int EncodeRelayOnDelay(int seconds)
{
    // Seconds are stored doubled, so 0..5 becomes 0..10 and fits the low nibble of byte 3.
    return 2 * std::clamp(seconds, 0, RelayOnDelayMaxSeconds);
}

int DecodeRelayOnDelay(int stored)
{
    // An odd stored value falls on a half: 3 gives 1.5, which rounds to the even 2; 11 and more
    // are cut to 5 seconds.
    return std::min(RelayOnDelayMaxSeconds, DivideHalfEven(stored & 0x0F, 2));
}

int SwitchTypeOf(std::uint8_t switchConfig)
{
    return switchConfig & 0x0F;
}

int SwitchPulseOf(std::uint8_t switchConfig)
{
    // A stored pulse of 0 shows as 1.
    return std::max(1, switchConfig >> 4);
}

std::uint8_t WithSwitchType(std::uint8_t switchConfig, int type)
{
    return static_cast<std::uint8_t>((switchConfig & 0xF0u) | (static_cast<unsigned>(type) & 0x0Fu));
}

std::uint8_t WithSwitchPulse(std::uint8_t switchConfig, int pulse)
{
    return static_cast<std::uint8_t>((switchConfig & 0x0Fu) | ((static_cast<unsigned>(pulse) & 0x0Fu) << 4));
}

std::uint8_t IndicatorMask(const PeripheralSettings& settings, int relay, int mask)
{
    if (relay < FirstIndicatorRelay || relay >= FirstIndicatorRelay + IndicatorRelayCount || mask < 0 || mask > 3) {
        return 0;
    }
    // Each relay has four consecutive masks, e.g. relay 11, mask 2 is entry 4 * 2 + 2 = 10.
    return settings.IndicatorCondition[static_cast<std::size_t>(4 * (relay - FirstIndicatorRelay) + mask)];
}

void SetIndicatorMask(PeripheralSettings& settings, int relay, int mask, std::uint8_t value)
{
    if (relay < FirstIndicatorRelay || relay >= FirstIndicatorRelay + IndicatorRelayCount || mask < 0 || mask > 3) {
        return;
    }
    settings.IndicatorCondition[static_cast<std::size_t>(4 * (relay - FirstIndicatorRelay) + mask)] = value;
}

PeripheralSettings DecodePeripheralBlock(const ImageBytes& image)
{
    PeripheralSettings s;
    const std::uint8_t delays = image[RelayDelayByte];
    // Byte 3 holds the on delay in bits 0..3, relay 15's role in bits 4..5 and relay 16's in bits
    // 6..7.
    s.RelayOnDelay = DecodeRelayOnDelay(delays & 0x0F);
    s.Relay15Role = (delays >> 4) & 3;
    s.Relay16Role = (delays >> 6) & 3;
    s.Relay15Signal = DecodeRelaySignal(image[Relay15Byte]);
    s.Relay15Sensor = DecodeRelaySensor(image[Relay15Byte]);
    s.Relay16Signal = DecodeRelaySignal(image[Relay16Byte]);
    s.Relay16Sensor = DecodeRelaySensor(image[Relay16Byte]);

    const std::uint8_t options = image[InputOptionsByte];
    s.DccCollisionGuard = (options & 0x01) != 0;
    s.InvertDetectors = (options & 0x02) != 0;
    s.SensorsForDetectors = (options & 0x04) != 0;
    s.SecuredShunting = (options & 0x08) != 0;

    const std::uint8_t pause = image[SwitchDelayByte];
    // Byte 5 holds the pause in bits 0..3 and the enable bits of R9..R12 in bits 4..7.
    s.SwitchDelay = DecodeSwitchDelay(pause & 0x0F);
    for (std::size_t i = 0; i < s.IndicatorEnable.size(); ++i) {
        s.IndicatorEnable[i] = ((pause >> (4 + i)) & 1) != 0;
    }
    for (std::size_t k = 0; k < s.SwitchConfig.size(); ++k) {
        s.SwitchConfig[k] = image[SwitchConfigByte + k];
    }
    for (std::size_t i = 0; i < s.IndicatorCondition.size(); ++i) {
        s.IndicatorCondition[i] = image[IndicatorConditionByte + i];
    }
    return s;
}

void EncodePeripheralBlock(const PeripheralSettings& s, ImageBytes& image)
{
    for (std::size_t k = 0; k < s.SwitchConfig.size(); ++k) {
        image[SwitchConfigByte + k] = s.SwitchConfig[k];
    }
    for (std::size_t i = 0; i < s.IndicatorCondition.size(); ++i) {
        image[IndicatorConditionByte + i] = s.IndicatorCondition[i];
    }

    // The code is at most 15, so it cannot spill into the enable bits ORed in above it.
    unsigned pause = static_cast<unsigned>(EncodeSwitchDelay(s.SwitchDelay));
    for (std::size_t i = 0; i < s.IndicatorEnable.size(); ++i) {
        pause |= (s.IndicatorEnable[i] ? 1u : 0u) << (4 + i);
    }
    image[SwitchDelayByte] = static_cast<std::uint8_t>(pause);

    // Roles are masked to two bits, so a stored role 3 that decoding kept writes back unchanged.
    image[RelayDelayByte] = static_cast<std::uint8_t>(static_cast<unsigned>(EncodeRelayOnDelay(s.RelayOnDelay)) |
                                                      ((static_cast<unsigned>(s.Relay15Role) & 3u) << 4) |
                                                      ((static_cast<unsigned>(s.Relay16Role) & 3u) << 6));

    // The upper four option bits belong to the module; the tool always writes them as 0.
    image[InputOptionsByte] =
        static_cast<std::uint8_t>((s.DccCollisionGuard ? 0x01 : 0) | (s.InvertDetectors ? 0x02 : 0) |
                                  (s.SensorsForDetectors ? 0x04 : 0) | (s.SecuredShunting ? 0x08 : 0));

    // Byte 0 is never written, and bytes 14 and 15 lie between the two raw ranges and stay as they
    // are.
    image[Relay15Byte] = RelayByte(s.Relay15Signal, s.Relay15Sensor);
    image[Relay16Byte] = RelayByte(s.Relay16Signal, s.Relay16Sensor);
}

}  // namespace voskar
