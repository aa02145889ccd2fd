#pragma once

// The configuration the tool works on: the module memory image, the route table unpacked from it,
// the route being edited and the route capacity the module reported last. The application creates
// one ConfigData and hands it to every window and command that needs it.

#include <array>
#include <cstdint>

#include "route_def.h"

namespace voskar {

inline constexpr int RouteCount = 64;  // Routes always holds this many, whatever MaxRoutes says
inline constexpr int DefaultMaxRoutes = 64;
inline constexpr int PeripheralBlockSize = 48;  // addresses 0..47
inline constexpr int RouteRegionStart = 48;
inline constexpr int RouteSlotSize = 12;
inline constexpr int LegacyRouteSlotSize = 11;
inline constexpr int ConfigLastAddress = 815;  // the configuration is addresses 0..815
inline constexpr int ConfigSize = ConfigLastAddress + 1;
inline constexpr int ImageLastAddress = 888;  // room for a transfer at the largest accepted capacity (70)
inline constexpr int ImageSize = ImageLastAddress + 1;

using ImageBytes = std::array<std::uint8_t, ImageSize>;
using RouteTable = std::array<TRouteDef, RouteCount>;

// First address of route n's slot (n = 1..64): 48 + 12 * (n - 1).
constexpr int RouteSlotAddress(int routeNumber)
{
    return RouteRegionStart + RouteSlotSize * (routeNumber - 1);
}

struct ConfigData {
    ImageBytes ModuleImage{};
    RouteTable Routes{};  // every entry EmptyRoute, which is what the all-zero image unpacks to
    TRouteDef EditRoute{};
    int MaxRoutes = DefaultMaxRoutes;

    void PackRoutes();          // Routes -> ModuleImage[48..815]
    void UnpackRoutes();        // ModuleImage[48..815] -> Routes
    void UnpackLegacyRoutes();  // ModuleImage[48..751] as 11-byte slots -> Routes

    // The editors' operations on one route, numbered 1..64. Each packs the routes at once, so
    // that the image always holds what Routes says; a number outside 1..64 changes nothing.
    void ReplaceRoute(int routeNumber, const TRouteDef& route);
    void CopyRoute(int sourceNumber, int targetNumber);  // every field of the source
    void ClearRoute(int routeNumber);                    // back to EmptyRoute

    static constexpr bool IsRouteNumber(int routeNumber) { return routeNumber >= 1 && routeNumber <= RouteCount; }
};

}  // namespace voskar
