#pragma once

// How two configurations differ, said in the terms the user knows: each changed route by the
// columns of the overview ("cesta 5: Vy3 ROVNĚ → ODBOČ, Nav 1 N2:40km → N2:volno"), each changed
// peripheral setting by its name ("SwitchPulse3: 7 → 9"), and the raw bytes of the block that
// the tool does not interpret. A verify compares the module with the tool's data, a diff two
// files; both read "from → to".

#include <string>
#include <vector>

#include "vsk_var1.h"

namespace voskar {

// One line per changed route or peripheral setting, peripherals first, routes in order. Only the
// configuration (addresses 0..815) is compared.
std::vector<std::string> DescribeDifferences(const ImageBytes& from, const ImageBytes& to);

// The same for one route's records, without the "cesta n: " lead: "" when they show alike.
std::string DescribeRouteChange(const TRouteDef& from, const TRouteDef& to);

}  // namespace voskar
