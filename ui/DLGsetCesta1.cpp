#include "DLGsetCesta1.h"

#include "look.h"

namespace voskar {

TCestaForm1::TCestaForm1(const WindowContext& context, QWidget* parent)
    : QDialog(parent), presenter_(context.Presenter)
{
    setObjectName(QStringLiteral("CestaForm1"));
    setWindowTitle(QStringLiteral("Konfigurace traťové cesty"));
    setFont(WindowFont());
}

void TCestaForm1::SetRoute(int routeNumber, const TRouteDef& route, int relay15Role, int relay16Role)
{
    route_ = route;
    relay15Role_ = relay15Role;
    relay16Role_ = relay16Role;
    setWindowTitle(QStringLiteral("Konfigurace traťové cesty č.%1").arg(routeNumber));
}

}  // namespace voskar
