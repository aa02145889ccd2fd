#include "store_command.h"

#include <QString>

#include "status_line.h"
#include "transfer_status.h"

namespace voskar {

StoreStart StartChosenStore(TransferEngine& engine, StatusLine& status, StoreScopeValue scope, int route)
{
    // The engine refuses a store while it is busy and one over an undefined or too large range.
    const StoreStart started = engine.StartStore(scope, route);
    switch (started) {
    case StoreStart::Started:
        status.BeginRun({Flow::Store, scope, route});
        break;
    case StoreStart::Busy:  // the dialog was open while a transfer ran: its choice is dropped
        status.ShowRefusal(QString::fromStdString(BusyText(engine)));
        break;
    case StoreStart::NothingToStore:
        status.ShowOutcome(QString::fromUtf8(NothingToStoreText));
        break;
    case StoreStart::NoKnownImage:  // the port was reopened after the dialog showed the item
        status.ShowRefusal(QString::fromUtf8(NoKnownImageText));
        break;
    case StoreStart::NoScope:      // the dialog's Store stays disabled until a scope is chosen
    case StoreStart::BeyondImage:  // the engine has warned
        break;
    }
    return started;
}

}  // namespace voskar
