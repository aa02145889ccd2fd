#pragma once

// What the program sets on the application before its first window: the title and version, the
// icon and desktop entry, and Qt's own texts in Czech. voskar-cfg's main() and the start-up
// benchmark share it, so that the benchmark starts as the program does.

#include <QString>

class QTranslator;

namespace voskar {

// Names the application, gives it its icon and loads Qt's Czech translations into translator
// (kept by the caller for the run). appId: the desktop entry's name, which also names the icon's
// resources.
void SetUpApplication(QTranslator& translator, const QString& appId);

}  // namespace voskar
