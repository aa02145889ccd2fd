#pragma once

// How two configurations differ, said in the terms the user knows: each changed route by the
// columns of the overview ("cesta 5: Vy3 ROVNĚ → ODBOČ, Nav 1 N2:40km → N2:volno"), each changed
// peripheral setting as the peripheral dialog shows it ("přestavník 3, puls: 7 → 9"), then every
// differing byte by its address. A verify compares the module with the tool's data, a diff two
// files; both read "from → to".

#include <cstdint>
#include <string>
#include <vector>

#include "vsk_var1.h"

namespace voskar {

// One byte that differs: its address, the "from" side's value and the "to" side's.
struct ByteDifference {
    int address = 0;
    std::uint8_t from = 0;
    std::uint8_t to = 0;

    friend bool operator==(const ByteDifference&, const ByteDifference&) = default;
};

// The bytes of the configuration (addresses 0..815) that differ, in address order.
std::vector<ByteDifference> ConfigByteDifferences(const ImageBytes& from, const ImageBytes& to);

// The whole report as lines, each ending in a newline:
//   Rozdíly (FROM → TO):      (left out when no route or setting differs)
//   one line per route or setting, as DescribeDifferences gives them
//   Adresa FROM TO
//   AAAA ff tt                (one per difference: address and bytes in hexadecimal)
// Both sides are `base` with each difference's own byte put in, so the addresses a verify did
// not reach count as equal.
std::string DifferenceReport(const ImageBytes& base, const std::vector<ByteDifference>& differences,
                             const std::string& fromName, const std::string& toName);

// One line per changed route or peripheral setting, peripherals first, routes in order. Only the
// configuration (addresses 0..815) is compared.
std::vector<std::string> DescribeDifferences(const ImageBytes& from, const ImageBytes& to);

// The same for one route's records, without the "cesta n: " lead: "" when they show alike.
std::string DescribeRouteChange(const TRouteDef& from, const TRouteDef& to);

}  // namespace voskar
