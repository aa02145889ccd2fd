#include "DLGcopyCesta.h"

#include "look.h"

namespace voskar {

TKopieCestForm1::TKopieCestForm1(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KopieCestForm1"));
    setWindowTitle(QStringLiteral("Kopie definice cesty"));
    setFont(WindowFont());
}

void TKopieCestForm1::SetRoutes(int targetNumber, int maxRoutes)
{
    targetNumber_ = targetNumber;
    maxRoutes_ = maxRoutes;
}

}  // namespace voskar
