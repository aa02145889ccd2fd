#include "DLGkongiVYH.h"

#include "look.h"

namespace voskar {

TFormKonfVYH2::TFormKonfVYH2(const WindowContext& context, QWidget* parent)
    : QDialog(parent), config_(context.Config), presenter_(context.Presenter)
{
    setObjectName(QStringLiteral("FormKonfVYH2"));
    setWindowTitle(QStringLiteral("Konfigurace přestavníků a funkce"));
    setFont(WindowFont());
}

}  // namespace voskar
