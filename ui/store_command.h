#pragma once

// The main window's store command once its dialog has closed: the store starts in the chosen
// scope and the status line follows it, or the status line says why nothing was sent.

#include "transfer_engine.h"

namespace voskar {

class StatusLine;

// "Obsah modulu není znám, ...": a store of changes without a known module image.
inline constexpr const char* NoKnownImageText = "Obsah modulu není znám, načtěte nejprve data z modulu";

// route: the selected route, for a store of one route. Returns what the engine answered.
StoreStart StartChosenStore(TransferEngine& engine, StatusLine& status, StoreScopeValue scope, int route);

}  // namespace voskar
