#pragma once

// The texts of the route overview grid: a header row and one row of coded cells per route.

#include <array>
#include <string>

#include "route_def.h"

namespace voskar {

inline constexpr int OverviewColumnCount = 19;
using OverviewRow = std::array<std::string, OverviewColumnCount>;

const OverviewRow& OverviewHeaderTexts();
OverviewRow OverviewRowTexts(int routeNumber, const TRouteDef& route);  // UTF-8

}  // namespace voskar
