#pragma once

#include <array>
#include <cstdint>

namespace voskar {

// Special values of TRouteDef::NextSignal: no signal ahead, the route shows a fixed aspect.
inline constexpr std::int32_t NextSignalAlwaysStop = 30;
inline constexpr std::int32_t NextSignalAlways40 = 31;
inline constexpr std::int32_t NextSignalAlwaysClear = 32;

// Tracks are numbered in three bits (0 = none); the next bit of a slot or a partner frame is the
// entry flag.
inline constexpr int MaxTrackNumber = 7;

// One route definition. The defaults make up EmptyRoute: everything zero or false except
// NextSignal, which is "always stop" (0 would mean the partner's signal N1).
struct TRouteDef {
    std::int32_t ButtonFrom = 0;              // 0..15, 0 = route not active
    std::int32_t ButtonTo = 0;                // 0..15, 0 = route not active
    std::int32_t DetectorMask = 0;            // bit n-1 own detector Dn, bit n+7 partner's rDn
    std::int32_t RelayMask = 0;               // bit n-1 relay Rn
    std::int32_t Track = 0;                   // 0..7, 0 = none
    std::array<std::int32_t, 8> SwitchPos{};  // SwitchPos[k-1] is point machine k: 0 none, 1 straight, 2 diverging
    std::int32_t Signal1 = 0;                 // 0..15
    std::int32_t Signal2 = 0;                 // 0..15
    std::int32_t NextSignal = NextSignalAlwaysStop;  // 0..14 partner N1..N15, 15..29 own N1..N15, 30..32 fixed
    std::int32_t Signal1Code = 0;                    // aspect 0 stop, 1 40 km/h, 2 calling-on, 3 clear
    std::int32_t Signal2Code = 0;
    bool ShuntEnabled = false;
    bool TrainEnabled = false;
    bool AutoCancelSignal = false;
    bool AutoCancelRoute = false;
    bool AutoCancelShunt = false;
    bool EntryDirection = false;
    bool Signal2Repeat = false;
    bool Signal1Repeat = false;
    std::int32_t SignalCancelSensor = 0;  // 0..31, bit 3 partner, bit 4 detector
    std::int32_t RouteCancelSensor = 0;   // 0..31, bit 3 partner, bit 4 falling edge

    friend bool operator==(const TRouteDef&, const TRouteDef&) = default;
};

inline constexpr TRouteDef EmptyRoute{};

}  // namespace voskar
