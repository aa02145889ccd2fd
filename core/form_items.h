#pragma once

namespace voskar {

// The item index of a list or radio group in which no item is chosen.
inline constexpr int NoItem = -1;

}  // namespace voskar
