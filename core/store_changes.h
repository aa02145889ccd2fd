#pragma once

// Which addresses a store of only the changes writes: those of the store-all range where the
// configuration differs from what the module is known to hold. A byte the tool does not know
// counts as differing, since nothing says the module already holds it.

#include <bitset>
#include <vector>

#include "vsk_var1.h"

namespace voskar {

// A set of module addresses, one bit each, over the whole image.
using AddressSet = std::bitset<ImageSize>;

// The last address a store of changes may write for a module of maxRoutes routes: the end of the
// store-all range, 48 + 12 * maxRoutes, but never beyond the configuration (815). A negative
// capacity counts as 0.
int ChangesLastAddress(int maxRoutes);

// The addresses 1..ChangesLastAddress(maxRoutes), ascending, where wanted differs from held or
// held is not known. Address 0 is never among them: no store writes it.
std::vector<int> ChangedAddresses(const ImageBytes& wanted, const ImageBytes& held, const AddressSet& known,
                                  int maxRoutes);
// The same against a base image that is known everywhere, such as the file of the last read.
std::vector<int> ChangedAddresses(const ImageBytes& wanted, const ImageBytes& base, int maxRoutes);

}  // namespace voskar
