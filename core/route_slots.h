#pragma once

// The packed forms of a route: the 12-byte slot of the module memory and the 11-byte slot of
// files of the older version.

#include <array>
#include <cstdint>

#include "vsk_var1.h"

namespace voskar {

using RouteSlot = std::array<std::uint8_t, RouteSlotSize>;
using LegacyRouteSlot = std::array<std::uint8_t, LegacyRouteSlotSize>;

RouteSlot PackRoute(const TRouteDef& route);
TRouteDef UnpackRoute(const RouteSlot& slot);
TRouteDef UnpackLegacyRoute(const LegacyRouteSlot& slot);

void PackRoutes(const RouteTable& routes, ImageBytes& image);
void UnpackRoutes(const ImageBytes& image, RouteTable& routes);
void UnpackLegacyRoutes(const ImageBytes& image, RouteTable& routes);

}  // namespace voskar
