#pragma once

// Where the main window opens: the place the user left it, when that place is still usable on
// one of today's screens; otherwise at its written size.

#include <QList>
#include <QRect>
#include <QSize>

#include <optional>

#include "app_settings.h"

class QMainWindow;

namespace voskar {

// The saved inner area when it is at least minimum in size and enough of its top edge (where the
// frame's title bar is grabbed) lies on one of the screens' available areas, shrunk to fit that
// screen if it has become smaller. None for a junk, tiny or off-screen place.
std::optional<QRect> UsablePlace(const WindowPlace& saved, const QList<QRect>& screens, QSize minimum);

// Puts the main window where the settings say the user left it, maximised if it was, when that
// place is usable on today's screens (smallest: the least size a user can have chosen); otherwise
// gives it size.
void RestoreMainWindowPlace(QMainWindow& window, const AppSettings& settings, QSize size, QSize smallest);
// Writes the window's place into the settings; maximised, the size to come back to is the one before.
void SaveMainWindowPlace(const QMainWindow& window, AppSettings& settings);

}  // namespace voskar
