#pragma once

// The texts of the route overview grid: a header row and one row of coded cells per route.

#include <array>
#include <string>

#include "route_def.h"

namespace voskar {

inline constexpr int OverviewColumnCount = 19;
using OverviewRow = std::array<std::string, OverviewColumnCount>;

// Column widths in pixels as the grid lays them out.
inline constexpr std::array<int, OverviewColumnCount> OverviewColumnWidths{
    23, 30, 33, 24, 25, 25, 24, 24, 25, 25, 26, 47, 48, 44, 101, 50, 37, 35, 38};

const OverviewRow& OverviewHeaderTexts();
OverviewRow OverviewRowTexts(int routeNumber, const TRouteDef& route);  // UTF-8

}  // namespace voskar
