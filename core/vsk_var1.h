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

// Routes is always the unpacked form of the image's route slots: only the operations below change
// either, and each keeps the other in step.
struct ConfigData {
    TRouteDef EditRoute{};
    int MaxRoutes = DefaultMaxRoutes;

    const ImageBytes& ModuleImage() const { return image_; }
    const RouteTable& Routes() const { return routes_; }  // route n is entry n - 1

    // The whole image at once (a read from the module, a loaded file, a reset); the routes are
    // rebuilt from it.
    void SetImage(const ImageBytes& image);
    // An image from an old file, its routes in 11-byte slots at 48..751: they are converted to
    // the current layout at once.
    void SetLegacyImage(const ImageBytes& image);
    // One byte at any address of the image; a byte of a route slot rebuilds the routes.
    void SetImageByte(int address, std::uint8_t value);
    // Addresses 0..47 of source become the peripheral block; no route changes.
    void SetPeripheralBytes(const ImageBytes& source);
    // All 64 routes at once, packed into the image.
    void SetRoutes(const RouteTable& routes);

    // The editors' operations on one route, numbered 1..64. Each packs the routes at once; a
    // number outside 1..64 changes nothing.
    void ReplaceRoute(int routeNumber, const TRouteDef& route);
    void CopyRoute(int sourceNumber, int targetNumber);  // every field of the source
    void ClearRoute(int routeNumber);                    // back to EmptyRoute

    static constexpr bool IsRouteNumber(int routeNumber) { return routeNumber >= 1 && routeNumber <= RouteCount; }

private:
    ImageBytes image_{};
    RouteTable routes_{};  // every entry EmptyRoute, which is what the all-zero image unpacks to
};

}  // namespace voskar
