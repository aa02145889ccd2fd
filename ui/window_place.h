#pragma once

// Where the main window opens: the place the user left it, when that place is still usable on
// one of today's screens; otherwise the caller opens it at its written size.

#include <QList>
#include <QRect>
#include <QSize>

#include <optional>

#include "app_settings.h"

namespace voskar {

// The saved inner area when it is at least minimum in size and enough of its top edge (where the
// frame's title bar is grabbed) lies on one of the screens' available areas, shrunk to fit that
// screen if it has become smaller. None for a junk, tiny or off-screen place.
std::optional<QRect> UsablePlace(const WindowPlace& saved, const QList<QRect>& screens, QSize minimum);

}  // namespace voskar
