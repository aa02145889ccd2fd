#pragma once

// Where the tool keeps what is not a setting, as the XDG base directories have it: unsaved work
// in the state folder, the module history in the data folder. (The settings file finds
// $XDG_CONFIG_HOME through Qt.)

#include <QString>

namespace voskar {

// $XDG_STATE_HOME/voskar-cfg, else ~/.local/state/voskar-cfg.
QString StateFolder();
// $XDG_DATA_HOME/voskar-cfg/historie, else ~/.local/share/voskar-cfg/historie.
QString HistoryFolder();

}  // namespace voskar
