// The route commands of the "Konfigurace" menu, from the selected route to the changed configuration.

#include "route_commands.h"

#include <QDialog>
#include <QString>

#include <algorithm>
#include <cstddef>

#include "DLGcopyCesta.h"
#include "DLGsetCesta1.h"
#include "message_presenter.h"
#include "peripheral_block.h"
#include "vsk_var1.h"

namespace voskar {

bool DefineRoute(TCestaForm1& dialog, ConfigData& config, int route)
{
    // EditRoute starts as a copy of route (1-based, hence route - 1); on cancel it stays that copy
    // and the route table is left as it was.
    config.EditRoute = config.Routes()[static_cast<std::size_t>(route - 1)];
    // The roles of relays R15 and R16 decide whether their boxes belong to routes.
    const PeripheralSettings peripherals = DecodePeripheralBlock(config.ModuleImage());
    dialog.SetRoute(route, config.EditRoute, peripherals.Relay15Role, peripherals.Relay16Role);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // Only an accepted dialog writes back, first into EditRoute and then into the route itself.
    config.EditRoute = dialog.Route();
    config.ReplaceRoute(route, config.EditRoute);
    return true;
}

bool CopyRouteInto(TKopieCestForm1& dialog, ConfigData& config, int target)
{
    dialog.SetRoutes(target, config.MaxRoutes);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    config.CopyRoute(dialog.SourceNumber(), target);
    return true;
}

bool ClearRouteAsked(MessagePresenter& presenter, QWidget* parent, ConfigData& config, int route)
{
    // Any answer other than Ok leaves the route as it is.
    if (presenter.Ask(parent, MessageKind::Warning, QStringLiteral("Opravdu nulovat definici cesty? "),
                      MessageButtons::OkCancel) != MessageAnswer::Ok) {
        return false;
    }
    config.ClearRoute(route);
    return true;
}

bool ConfigurationChanged(const ImageBytes& before, const ImageBytes& after)
{
    // Only the first ConfigSize bytes are compared, so later bytes of the images never count; both
    // images must hold at least that many.
    return !std::equal(before.begin(), before.begin() + ConfigSize, after.begin());
}

ImageBytes ImageWithRoute(const ConfigData& config, int route, const TRouteDef& given)
{
    // Works on a copy: config and its own route stay untouched.
    ConfigData other = config;
    other.ReplaceRoute(route, given);
    return other.ModuleImage();
}

}  // namespace voskar
