// Route slots and overview texts on any bytes. The first 12 bytes are a slot: unpacked and packed
// again it gives back every bit that a route field carries. The rest of the input makes a route
// with any field values at all, whose packing and overview texts must hold up as well.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "overview.h"
#include "route_slots.h"

namespace {

using voskar::RouteSlot;
using voskar::TRouteDef;

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

// Hands out the input piece by piece, zeros once it runs out.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::int32_t Int()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value = (value << 8) | Byte();
        }
        std::int32_t result;
        std::memcpy(&result, &value, sizeof result);
        return result;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// What packing an unpacked slot gives: the slot itself, except where the next-signal fields
// carry nothing. Only mode 1 (a signal ahead) keeps the number and the own-signal flag, and there
// number 0 with the flag set means the partner's N15 (14), which packs as number 15 without it.
RouteSlot ExpectedRepack(RouteSlot slot)
{
    const int mode = slot[9] >> 6;
    const int number = slot[6] >> 4;
    const bool own = (slot[3] & 0x10) != 0;
    if (mode != 1) {
        slot[6] &= 0x0F;
        slot[3] &= static_cast<std::uint8_t>(~0x10);
    } else if (number == 0 && own) {
        slot[6] |= 0xF0;
        slot[3] &= static_cast<std::uint8_t>(~0x10);
    }
    return slot;
}

TRouteDef AnyRoute(Input& in)
{
    TRouteDef route;
    route.ButtonFrom = in.Int();
    route.ButtonTo = in.Int();
    route.DetectorMask = in.Int();
    route.RelayMask = in.Int();
    route.Track = in.Int();
    for (auto& position : route.SwitchPos) {
        position = in.Int();
    }
    route.Signal1 = in.Int();
    route.Signal2 = in.Int();
    route.NextSignal = in.Int();
    route.Signal1Code = in.Int();
    route.Signal2Code = in.Int();
    const std::uint8_t flags = in.Byte();
    route.ShuntEnabled = (flags & 0x01) != 0;
    route.TrainEnabled = (flags & 0x02) != 0;
    route.AutoCancelSignal = (flags & 0x04) != 0;
    route.AutoCancelRoute = (flags & 0x08) != 0;
    route.AutoCancelShunt = (flags & 0x10) != 0;
    route.EntryDirection = (flags & 0x20) != 0;
    route.Signal2Repeat = (flags & 0x40) != 0;
    route.Signal1Repeat = (flags & 0x80) != 0;
    route.SignalCancelSensor = in.Int();
    route.RouteCancelSensor = in.Int();
    return route;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    RouteSlot slot{};
    for (auto& byte : slot) {
        byte = in.Byte();
    }

    const TRouteDef route = voskar::UnpackRoute(slot);
    const RouteSlot packed = voskar::PackRoute(route);
    Require(packed == ExpectedRepack(slot), "unpack and pack changed a slot");
    Require(voskar::UnpackRoute(packed) == route, "pack and unpack changed an unpacked route");

    voskar::LegacyRouteSlot legacy{};
    for (std::size_t b = 0; b < legacy.size(); ++b) {
        legacy[b] = slot[b];
    }
    const TRouteDef old = voskar::UnpackLegacyRoute(legacy);
    Require(voskar::UnpackRoute(voskar::PackRoute(old)) == old, "a converted old route does not survive packing");

    const std::int32_t routeNumber = in.Int();
    voskar::OverviewRowTexts(routeNumber, route);
    const TRouteDef any = AnyRoute(in);
    voskar::OverviewRowTexts(routeNumber, any);
    voskar::OverviewRowTexts(routeNumber, voskar::UnpackRoute(voskar::PackRoute(any)));
    return 0;
}
