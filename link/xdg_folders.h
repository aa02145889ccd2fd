#pragma once

// Where the tool keeps what is not a setting, as the XDG base directories have it: unsaved work
// in the state folder, the module history in the data folder. (The settings file finds
// $XDG_CONFIG_HOME through Qt.)

#include <QString>

namespace voskar {

// $XDG_STATE_HOME/voskar-cfg, else ~/.local/state/voskar-cfg.
QString StateFolder();
// Where unsaved work goes when the state folder takes nothing (full, or not to be made), to be
// made private to the user: $XDG_RUNTIME_DIR/voskar-cfg, else a folder of the user's own in the
// temporary folder ("/tmp/voskar-cfg-1000"). Empty when there is neither.
QString FallbackStateFolder();
// $XDG_DATA_HOME/voskar-cfg/historie, else ~/.local/share/voskar-cfg/historie.
QString HistoryFolder();

}  // namespace voskar
