// The "Rychlý přenos" menu item: the engine's reply pacing and its setting.

#include "fast_transfer_item.h"

#include <QAction>
#include <QMenu>

#include "app_settings.h"
#include "transfer_engine.h"

namespace voskar {

QAction* AddFastTransferItem(QMenu& menu, AppSettings& settings, TransferEngine& engine)
{
    menu.addSeparator()->setObjectName(QStringLiteral("N4"));
    QAction* item = menu.addAction(QStringLiteral("&Rychlý přenos"));
    item->setObjectName(QStringLiteral("RychlyPrenos1"));
    item->setCheckable(true);
    item->setChecked(settings.ReadFastTransfer());
    // The engine gets the saved mode here, because setChecked above ran before the connect below
    // and its toggled signal reached no lambda.
    engine.SetReplyPaced(item->isChecked());
    // The lambda holds references, so settings and engine must outlive the item; the item as
    // context drops the connection when it is destroyed.
    QObject::connect(item, &QAction::toggled, item, [&settings, &engine](bool on) {
        engine.SetReplyPaced(on);
        settings.WriteFastTransfer(on);
    });
    return item;
}

}  // namespace voskar
