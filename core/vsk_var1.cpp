#include "vsk_var1.h"

#include <cstddef>

#include "route_slots.h"

namespace voskar {

void ConfigData::PackRoutes()
{
    voskar::PackRoutes(Routes, ModuleImage);
}

void ConfigData::UnpackRoutes()
{
    voskar::UnpackRoutes(ModuleImage, Routes);
}

void ConfigData::UnpackLegacyRoutes()
{
    voskar::UnpackLegacyRoutes(ModuleImage, Routes);
}

void ConfigData::ReplaceRoute(int routeNumber, const TRouteDef& route)
{
    if (!IsRouteNumber(routeNumber)) {
        return;
    }
    Routes[static_cast<std::size_t>(routeNumber - 1)] = route;
    PackRoutes();
}

void ConfigData::CopyRoute(int sourceNumber, int targetNumber)
{
    if (!IsRouteNumber(sourceNumber)) {
        return;
    }
    // A copy first: the source and the target may be the same entry.
    const TRouteDef source = Routes[static_cast<std::size_t>(sourceNumber - 1)];
    ReplaceRoute(targetNumber, source);
}

void ConfigData::ClearRoute(int routeNumber)
{
    ReplaceRoute(routeNumber, EmptyRoute);
}

}  // namespace voskar
