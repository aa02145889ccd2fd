#pragma once

// The peripheral block, bytes 0..47 of the module image: the settings of point machines, relays,
// inputs and indicator relays, decoded into the values the peripheral editor shows and encoded
// back. Bytes and bits the tool does not know are left untouched.

#include <array>
#include <cstdint>
#include <string_view>

#include "vsk_var1.h"

namespace voskar {

enum SwitchType : int { PulseShort = 0, PulseVariable = 1, MotorContinuous = 2, PulseLong = 3 };
enum RelayRole : int { RouteRelay = 0, IsolatedSection = 1, BgSwitch = 2 };

inline constexpr int PointMachineCount = 8;
inline constexpr int IndicatorRelayCount = 4;  // R9..R12
inline constexpr int FirstIndicatorRelay = 9;

// Texts shown for the values above, indexed by value.
extern const std::array<std::string_view, 4> SwitchTypeTexts;
extern const std::array<std::string_view, 3> Relay15RoleTexts;
extern const std::array<std::string_view, 3> Relay16RoleTexts;

// The peripheral settings as the editor shows them.
struct PeripheralSettings {
    int SwitchDelay = 0;           // pause between point movements, tenths of a second, 0..25
    int RelayOnDelay = 0;          // seconds, 0..5
    int Relay15Role = RouteRelay;  // 0..3 as stored; 3 is never written by the editor
    int Relay15Signal = 1;         // 1..15
    int Relay15Sensor = 1;         // 1..8, the sensor number (stored as number - 1)
    int Relay16Role = RouteRelay;
    int Relay16Signal = 1;
    int Relay16Sensor = 1;
    bool DccCollisionGuard = false;
    bool InvertDetectors = false;
    bool SensorsForDetectors = false;
    bool SecuredShunting = false;
    std::array<bool, IndicatorRelayCount> IndicatorEnable{};                 // R9..R12
    std::array<std::uint8_t, PointMachineCount> SwitchConfig{};              // raw bytes 6..13
    std::array<std::uint8_t, 4 * IndicatorRelayCount> IndicatorCondition{};  // raw bytes 16..31

    friend bool operator==(const PeripheralSettings&, const PeripheralSettings&) = default;
};

PeripheralSettings DecodePeripheralBlock(const ImageBytes& image);
// Rewrites bytes 1..13 and 16..31; bytes 0, 14, 15 and 32..47 are left as they are.
void EncodePeripheralBlock(const PeripheralSettings& settings, ImageBytes& image);

// The single conversions, for the editor and the tests.
int EncodeSwitchDelay(int tenths);             // -> code 0..15
int DecodeSwitchDelay(int code);               // -> tenths
int EncodeRelayOnDelay(int seconds);           // -> stored value
int DecodeRelayOnDelay(int stored);            // -> seconds 0..5
int SwitchTypeOf(std::uint8_t switchConfig);   // bits 0..3 as stored, 0..15
int SwitchPulseOf(std::uint8_t switchConfig);  // as shown, 1..15
std::uint8_t WithSwitchType(std::uint8_t switchConfig, int type);
std::uint8_t WithSwitchPulse(std::uint8_t switchConfig, int pulse);

// Condition mask m (0 local sensors, 1 local detectors, 2 partner sensors, 3 partner detectors)
// of indicator relay r (9..12). Out-of-range numbers read 0 and write nothing.
std::uint8_t IndicatorMask(const PeripheralSettings& settings, int relay, int mask);
void SetIndicatorMask(PeripheralSettings& settings, int relay, int mask, std::uint8_t value);

// Rounds to the nearest integer, a half going to the even neighbour.
int RoundHalfEven(double value);

}  // namespace voskar
