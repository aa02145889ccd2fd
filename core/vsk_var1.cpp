#include "vsk_var1.h"

#include "route_slots.h"

namespace voskar {

void ConfigData::PackRoutes() { voskar::PackRoutes(Routes, ModuleImage); }

void ConfigData::UnpackRoutes() { voskar::UnpackRoutes(ModuleImage, Routes); }

void ConfigData::UnpackLegacyRoutes() { voskar::UnpackLegacyRoutes(ModuleImage, Routes); }

}  // namespace voskar
