/*
 * Converts a route definition to and from its packed byte slots, and copies a whole route table to
 * or from an image at RouteRegionStart, one slot after another. PackRoute always builds the
 * 12-byte slot. One template unpacks both the 12-byte slot and the 11-byte legacy slot. The signal
 * ahead is spread over three places: its number 1..15 in byte 6, an own-module flag in byte 3 and
 * a mode in byte 9. Unpacking has to combine these in a fixed order. Sensor numbers 0..31 are
 * split into a low nibble in byte 10 and a fifth bit in byte 9. The relay and detector masks are
 * split into a low and a high byte.
 */
#include "route_slots.h"

#include <cstddef>

namespace voskar {

namespace {

// The conversion goes through unsigned, so a negative value wraps: -1 gives 0xFF.
constexpr std::uint8_t Low8(std::int32_t value)
{
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFu);
}
// The result is narrowed to a byte, so the masks used here stay within 0xFF.
constexpr std::uint8_t Bits(std::int32_t value, std::uint32_t mask)
{
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & mask);
}
// Items 15..29 are the own module's N1..N15; items 0..14 are the remote ones.
constexpr bool IsOwnNextSignal(std::int32_t next)
{
    return next >= 15 && next <= 29;
}

// Byte 6 bits 4..7: the number of the signal ahead, 1..15, whichever module it belongs to.
constexpr std::uint8_t NextSignalNumber(std::int32_t next)
{
    // Remote item 0 packs as 1, and own item 17 packs as 3. Fixed aspects and negative values pack
    // as 0.
    if (next >= 0 && next <= 14) {
        return static_cast<std::uint8_t>(next + 1);
    }
    if (IsOwnNextSignal(next)) {
        return static_cast<std::uint8_t>(next - 14);
    }
    return 0;
}

// Byte 9 bits 6..7. The comparison with 30 is signed: a negative value (a route dialog list left
// without a selection) packs as "a signal" with number 0, which unpacks as -1 again.
constexpr std::uint8_t NextSignalMode(std::int32_t next)
{
    // Mode 1 marks a signal, whose number comes from byte 6. NextSignalAlwaysStop and anything
    // above the other two fixed aspects pack as mode 0, which unpacks as NextSignalAlwaysStop.
    if (next < NextSignalAlwaysStop) {
        return 1;
    }
    if (next == NextSignalAlways40) {
        return 2;
    }
    if (next == NextSignalAlwaysClear) {
        return 3;
    }
    return 0;
}

// The two layouts differ only in where the partner detectors live: the 12-byte slot has them in
// byte 11, the 11-byte slot of old files has none.
template <std::size_t N>
TRouteDef UnpackSlot(const std::array<std::uint8_t, N>& s)
{
    TRouteDef r;
    // Low nibble holds ODKUD, high nibble holds KAM.
    r.ButtonFrom = s[0] & 0x0F;
    r.ButtonTo = s[0] >> 4;
    for (int k = 0; k < 4; ++k) {
        // Each byte holds four two-bit positions, point k in bits 2k..2k+1. Byte 1 holds points
        // 1..4 and byte 2 holds points 5..8.
        r.SwitchPos[static_cast<std::size_t>(k)] = (s[1] >> (2 * k)) & 3;
        r.SwitchPos[static_cast<std::size_t>(k + 4)] = (s[2] >> (2 * k)) & 3;
    }
    r.Signal1 = s[5] & 0x0F;
    r.Signal2 = s[5] >> 4;
    r.Signal1Code = s[6] & 3;
    r.Signal2Code = (s[6] >> 2) & 3;
    // A first guess, as a remote signal: nibble 3 gives item 2, nibble 0 gives -1. Byte 9 and byte
    // 3 below may replace or shift it.
    r.NextSignal = (s[6] >> 4) - 1;
    // Byte 7 is the low byte and byte 4 the high byte, as PackRoute writes them.
    r.RelayMask = s[7] + 256 * s[4];
    if constexpr (N == RouteSlotSize) {
        r.DetectorMask = s[8] + 256 * s[11];
    } else {
        r.DetectorMask = s[8];
    }
    // Only the low four bits come from here; bits 2 and 5 of byte 9 add 16.
    r.RouteCancelSensor = s[10] & 0x0F;
    r.SignalCancelSensor = s[10] >> 4;

    // Byte 9 before byte 3: the own-signal flag of byte 3 must see the mode already applied, so
    // that a fixed aspect (30..32) is not shifted into the own-signal range.
    const std::uint8_t b9 = s[9];
    r.AutoCancelRoute = (b9 & 0x01) != 0;
    r.AutoCancelSignal = (b9 & 0x02) != 0;
    if ((b9 & 0x04) != 0) {
        r.RouteCancelSensor += 16;
    }
    r.ShuntEnabled = (b9 & 0x08) != 0;
    r.TrainEnabled = (b9 & 0x10) != 0;
    if ((b9 & 0x20) != 0) {
        r.SignalCancelSensor += 16;
    }
    // Mode 1 keeps the number taken from byte 6.
    switch (b9 >> 6) {
    case 0:
        r.NextSignal = NextSignalAlwaysStop;
        break;
    case 2:
        r.NextSignal = NextSignalAlways40;
        break;
    case 3:
        r.NextSignal = NextSignalAlwaysClear;
        break;
    default:
        break;
    }

    const std::uint8_t b3 = s[3];
    r.Track = b3 & 7;
    r.EntryDirection = (b3 & 0x08) != 0;
    // Nibble 3 with mode 1 and this flag set gives 2 + 15 = 17, the own N3.
    if ((b3 & 0x10) != 0 && r.NextSignal < 15) {
        r.NextSignal += 15;
    }
    r.Signal2Repeat = (b3 & 0x20) != 0;
    r.Signal1Repeat = (b3 & 0x40) != 0;
    r.AutoCancelShunt = (b3 & 0x80) != 0;
    return r;
}

}  // namespace

RouteSlot PackRoute(const TRouteDef& r)
{
    // The slot starts zeroed because the point bytes are built by OR-ing into them.
    RouteSlot s{};
    // Numbers above 15 lose their high bits here.
    s[0] = static_cast<std::uint8_t>(Bits(r.ButtonFrom, 0x0F) | (Bits(r.ButtonTo, 0x0F) << 4));
    for (int k = 0; k < 4; ++k) {
        s[1] = static_cast<std::uint8_t>(s[1] | (Bits(r.SwitchPos[static_cast<std::size_t>(k)], 3) << (2 * k)));
        s[2] = static_cast<std::uint8_t>(s[2] | (Bits(r.SwitchPos[static_cast<std::size_t>(k + 4)], 3) << (2 * k)));
    }
    // Bit 4 marks an own signal ahead; unpacking adds 15 back when it sees it.
    s[3] = static_cast<std::uint8_t>(Bits(r.Track, 7) | (r.EntryDirection ? 0x08 : 0) |
                                     (IsOwnNextSignal(r.NextSignal) ? 0x10 : 0) | (r.Signal2Repeat ? 0x20 : 0) |
                                     (r.Signal1Repeat ? 0x40 : 0) | (r.AutoCancelShunt ? 0x80 : 0));
    s[4] = Low8(r.RelayMask >> 8);
    s[5] = static_cast<std::uint8_t>(Bits(r.Signal1, 0x0F) | (Bits(r.Signal2, 0x0F) << 4));
    s[6] = static_cast<std::uint8_t>(Bits(r.Signal1Code, 3) | (Bits(r.Signal2Code, 3) << 2) |
                                     (NextSignalNumber(r.NextSignal) << 4));
    s[7] = Low8(r.RelayMask);
    s[8] = Low8(r.DetectorMask);
    // Bit 4 (value 16) of each sensor number goes here. Sensor 20 sets 0x04 here and leaves 4 for
    // byte 10.
    s[9] = static_cast<std::uint8_t>((r.AutoCancelRoute ? 0x01 : 0) | (r.AutoCancelSignal ? 0x02 : 0) |
                                     (Bits(r.RouteCancelSensor, 0x10) != 0 ? 0x04 : 0) | (r.ShuntEnabled ? 0x08 : 0) |
                                     (r.TrainEnabled ? 0x10 : 0) | (Bits(r.SignalCancelSensor, 0x10) != 0 ? 0x20 : 0) |
                                     (NextSignalMode(r.NextSignal) << 6));
    s[10] = static_cast<std::uint8_t>(Bits(r.RouteCancelSensor, 0x0F) | (Bits(r.SignalCancelSensor, 0x0F) << 4));
    // The legacy unpacking never reads this byte, so an 11-byte slot has no partner detectors.
    s[11] = Low8(r.DetectorMask >> 8);
    return s;
}

TRouteDef UnpackRoute(const RouteSlot& slot)
{
    return UnpackSlot(slot);
}

TRouteDef UnpackLegacyRoute(const LegacyRouteSlot& slot)
{
    return UnpackSlot(slot);
}

void PackRoutes(const RouteTable& routes, ImageBytes& image)
{
    // Route i goes to RouteRegionStart + RouteSlotSize * i. The image must reach past the last
    // slot of the table.
    for (std::size_t i = 0; i < routes.size(); ++i) {
        const RouteSlot slot = PackRoute(routes[i]);
        const std::size_t start = RouteRegionStart + RouteSlotSize * i;
        for (std::size_t b = 0; b < slot.size(); ++b) {
            image[start + b] = slot[b];
        }
    }
}

void UnpackRoutes(const ImageBytes& image, RouteTable& routes)
{
    for (std::size_t i = 0; i < routes.size(); ++i) {
        RouteSlot slot{};
        const std::size_t start = RouteRegionStart + RouteSlotSize * i;
        for (std::size_t b = 0; b < slot.size(); ++b) {
            slot[b] = image[start + b];
        }
        routes[i] = UnpackRoute(slot);
    }
}

void UnpackLegacyRoutes(const ImageBytes& image, RouteTable& routes)
{
    for (std::size_t i = 0; i < routes.size(); ++i) {
        LegacyRouteSlot slot{};
        // Old images are read with the legacy stride. Using UnpackRoutes on them would read every
        // slot after the first at the wrong offset.
        const std::size_t start = RouteRegionStart + LegacyRouteSlotSize * i;
        for (std::size_t b = 0; b < slot.size(); ++b) {
            slot[b] = image[start + b];
        }
        routes[i] = UnpackLegacyRoute(slot);
    }
}

}  // namespace voskar
