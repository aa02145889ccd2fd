#include "DLGmanServis2.h"

#include "look.h"

namespace voskar {

TManualForm2::TManualForm2(const WindowContext& context, QWidget* parent)
    : QDialog(parent), engine_(context.Engine), live_(context.Live)
{
    setObjectName(QStringLiteral("ManualForm2"));
    setWindowTitle(QStringLiteral("Test a manuální řízení periferií"));
    setFont(WindowFont());
}

}  // namespace voskar
