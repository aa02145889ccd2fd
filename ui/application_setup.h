#pragma once

// What the program sets on the application before its first window: the title and version, the
// icon and desktop entry, and Qt's own texts in Czech. voskar-cfg's main() and the start-up
// benchmark share it, so that the benchmark starts as the program does.

#include <QString>

class QTranslator;

namespace voskar {

// Names the application and loads Qt's Czech translations into translator (kept by the caller
// for the run). appId: the desktop entry's name.
void SetUpApplication(QTranslator& translator, const QString& appId);

// Gives every window the program's icon, from the resources named after appId. Decoding its
// images takes a tenth of the start, so the program calls this once its window has been drawn
// (TMainForm1::firstShown); the window system takes the icon just as well a moment later.
void SetApplicationIcon(const QString& appId);

}  // namespace voskar
