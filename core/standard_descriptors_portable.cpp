/*
 * Has nothing to hold here, so it always reports success.
 */
#include "standard_descriptors.h"

namespace voskar {

bool HoldStandardDescriptors()
{
    return true;
}

}  // namespace voskar
