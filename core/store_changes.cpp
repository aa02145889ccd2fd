/*
 * Lists the addresses a store of changes writes by walking from 1 up to a last address bounded by
 * the module's route capacity and by the configuration's end, keeping each address whose held byte
 * is unknown or differs.
 */
#include "store_changes.h"

#include <algorithm>
#include <cstddef>

namespace voskar {

// Clamping the count first keeps the product small: maxRoutes -5 counts as 0 and gives
// RouteRegionStart, and any result is cut to ConfigLastAddress.
int ChangesLastAddress(int maxRoutes)
{
    // Computed in steps that cannot overflow whatever a module reports.
    const int routes = std::clamp(maxRoutes, 0, RouteCount + 1);
    return std::min(RouteRegionStart + RouteSlotSize * routes, ConfigLastAddress);
}

std::vector<int> ChangedAddresses(const ImageBytes& wanted, const ImageBytes& held, const AddressSet& known,
                                  int maxRoutes)
{
    std::vector<int> addresses;
    const int last = ChangesLastAddress(maxRoutes);
    for (int address = 1; address <= last; ++address) {
        const auto at = static_cast<std::size_t>(address);
        if (!known.test(at) || wanted[at] != held[at]) {
            addresses.push_back(address);
        }
    }
    return addresses;
}

std::vector<int> ChangedAddresses(const ImageBytes& wanted, const ImageBytes& base, int maxRoutes)
{
    // A fully set AddressSet marks every address known, so only differing bytes are listed.
    return ChangedAddresses(wanted, base, AddressSet().set(), maxRoutes);
}

}  // namespace voskar
