#include "DLGsimulVsk2.h"

#include "look.h"

namespace voskar {

TSimulForm1::TSimulForm1(const WindowContext& context, bool developerMode, QWidget* parent)
    : QDialog(parent), engine_(context.Engine), live_(context.Live), developerMode_(developerMode)
{
    setObjectName(QStringLiteral("SimulForm1"));
    setWindowTitle(QStringLiteral("Simulace VOSKAR č.2"));
    setFont(WindowFont());
}

}  // namespace voskar
