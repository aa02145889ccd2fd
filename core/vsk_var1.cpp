// The configuration's own operations, which keep the image and the route table in step.

#include "vsk_var1.h"

#include <algorithm>
#include <cstddef>

#include "route_slots.h"

namespace voskar {

void ConfigData::SetImage(const ImageBytes& image)
{
    image_ = image;
    // The routes are rebuilt from the whole image, and nothing is packed back, so the image keeps
    // exactly the bytes it was given.
    UnpackRoutes(image_, routes_);
}

void ConfigData::SetLegacyImage(const ImageBytes& image)
{
    image_ = image;
    UnpackLegacyRoutes(image_, routes_);
    // Packing right after the legacy unpack rewrites the route region in 12-byte slots, so the
    // 11-byte layout does not stay in image_.
    PackRoutes(routes_, image_);
}

void ConfigData::SetImageByte(int address, std::uint8_t value)
{
    if (address < 0 || address > ImageLastAddress) {
        return;
    }
    image_[static_cast<std::size_t>(address)] = value;
    // Only 48..815 hold route slots; for example, address 60 is the first byte of route 2's slot
    // (60..71).
    if (address >= RouteRegionStart && address <= ConfigLastAddress) {
        UnpackRoutes(image_, routes_);
    }
}

void ConfigData::SetPeripheralBytes(const ImageBytes& source)
{
    // Only addresses 0..47 are copied, so the route slots and routes_ stay as they were.
    std::copy_n(source.begin(), PeripheralBlockSize, image_.begin());
}

void ConfigData::SetRoutes(const RouteTable& routes)
{
    routes_ = routes;
    PackRoutes(routes_, image_);
}

void ConfigData::ReplaceRoute(int routeNumber, const TRouteDef& route)
{
    if (!IsRouteNumber(routeNumber)) {
        return;
    }
    routes_[static_cast<std::size_t>(routeNumber - 1)] = route;
    PackRoutes(routes_, image_);
}

void ConfigData::CopyRoute(int sourceNumber, int targetNumber)
{
    if (!IsRouteNumber(sourceNumber)) {
        return;
    }
    // A copy first: the source and the target may be the same entry.
    const TRouteDef source = routes_[static_cast<std::size_t>(sourceNumber - 1)];
    // ReplaceRoute checks the target, so a target outside 1..64 changes nothing.
    ReplaceRoute(targetNumber, source);
}

void ConfigData::ClearRoute(int routeNumber)
{
    ReplaceRoute(routeNumber, EmptyRoute);
}

}  // namespace voskar
