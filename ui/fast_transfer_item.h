#pragma once

// "Rychlý přenos": the checkable item of the "Přenos" menu that switches the engine's reply
// pacing, remembered in the settings file.

class QAction;
class QMenu;

namespace voskar {

class AppSettings;
class TransferEngine;

// Adds a separator and the item at the end of menu, checked as the settings say (off unless set),
// and gives the engine that mode. Toggling it switches the engine and writes the setting at once.
QAction* AddFastTransferItem(QMenu& menu, AppSettings& settings, TransferEngine& engine);

}  // namespace voskar
