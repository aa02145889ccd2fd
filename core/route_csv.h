#pragma once

// The defined routes as CSV for a spreadsheet: comma-separated, quoted where needed, CR LF line
// ends, UTF-8, a header line with the overview grid's captions and one line per defined route.

#include <string>
#include <string_view>
#include <vector>

#include "vsk_var1.h"

namespace voskar {

// A route that differs from EmptyRoute in any field; a cleared or never defined one does not.
bool IsDefinedRoute(const TRouteDef& route);
// The numbers 1..64 of the defined routes, ascending.
std::vector<int> DefinedRouteNumbers(const RouteTable& routes);

// One field: as it is, or in double quotes with inner quotes doubled when it holds a comma, a
// quote, a line break, or a blank at either end (which some spreadsheets would trim).
std::string CsvField(std::string_view text);

std::string RouteTableCsv(const RouteTable& routes);

}  // namespace voskar
