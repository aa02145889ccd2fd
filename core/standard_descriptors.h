#pragma once

// Standard input, output and error held open for the program's life. A descriptor 0, 1 or 2 that
// the caller left closed (`<&-`, `>&-`) would be the next one a file or port opens: what the
// program prints would go into that file or port, and its console would read from it. The POSIX
// half puts /dev/null in each such place; the portable half has nothing to hold; the Windows half
// puts standard output and error in binary mode, so that they carry the same bytes as elsewhere.

namespace voskar {

// False when a closed place could not be filled (not even /dev/null opens).
bool HoldStandardDescriptors();

}  // namespace voskar
