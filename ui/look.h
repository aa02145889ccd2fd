#pragma once

// The look shared by the windows: DejaVu Sans renders every Czech letter on Linux, and its
// metrics are known, so the layouts come out the same on every machine.

#include <QFont>

namespace voskar {

inline constexpr int WindowFontPixels = 12;
inline constexpr int VersionFontPixels = 16;  // LBverze1

QFont WindowFont(int pixelSize = WindowFontPixels);

}  // namespace voskar
