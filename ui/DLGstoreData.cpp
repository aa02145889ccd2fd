// The store-scope dialog: which part of the configuration a store writes, and whether to read it
// back afterwards.

#include "DLGstoreData.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialog_parts.h"
#include "look.h"

namespace voskar {

QString ChangesItemTip(bool known, const std::optional<QDateTime>& knownSince, const QDateTime& now)
{
    if (!known) {
        return QStringLiteral("Nejdřív modul načtěte nebo ověřte");
    }
    QString since;
    if (knownSince) {
        // The day only when it is not today: the tool is seldom left open overnight.
        since = QStringLiteral("; stav modulu známý od ") +
                knownSince->toString(knownSince->date() == now.date() ? QStringLiteral("H:mm")
                                                                      : QStringLiteral("d. M. yyyy H:mm"));
    }
    return QStringLiteral(
               "Zapíše jen bajty, v nichž se konfigurace liší od známého stavu modulu:\n"
               "od toho, co nástroj z modulu přes tento port načetl, ověřil nebo do něj uložil%1.\n"
               "Modul vyměněný nebo změněný mezitím jinde nástroj nepozná;\n"
               "prokáže to až „Verifikovat data s modulem“ (s „Rychlý přenos“ asi 9 s, jinak asi 82 s).")
        .arg(since);
}

TDlgStore1::TDlgStore1(QWidget* parent)
    // No title-bar buttons: the dialog ends through "Store" or "Cancel".
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("DlgStore1"));
    setWindowTitle(QStringLiteral("Uložení dat do modulu"));
    setFont(WindowFont());

    RGtypcest1 = new QGroupBox(QStringLiteral("Data"), this);
    RGtypcest1->setObjectName(QStringLiteral("RGtypcest1"));
    RGtypcest1Items = new QButtonGroup(RGtypcest1);
    RGtypcest1Items->setObjectName(QStringLiteral("RGtypcest1Items"));
    RGtypcest1Items->setExclusive(true);

    const QString items[] = {
        QStringLiteral("jen konfiguraci periferií bez cest"),
        QStringLiteral("konfig. periferií  + všechny  cesty"),
        QStringLiteral("pouze vybranou cestu"),
    };
    auto* itemsLayout = new QVBoxLayout(RGtypcest1);
    for (int index = 0; index < 3; ++index) {
        auto* item = new QRadioButton(items[index], RGtypcest1);
        item->setObjectName(QStringLiteral("RGtypcest1Item%1").arg(index));
        RGtypcest1Items->addButton(item, index);
        itemsLayout->addWidget(item);
    }
    // Beside the written items: a store of only what differs from the module takes a second
    // where the others take minutes.
    RGtypcest1Item3 = new QRadioButton(RGtypcest1);
    RGtypcest1Item3->setObjectName(QStringLiteral("RGtypcest1Item3"));
    RGtypcest1Items->addButton(RGtypcest1Item3, static_cast<int>(StoreScopeValue::Changes));
    itemsLayout->addWidget(RGtypcest1Item3);

    // Beside the written choice: the protocol has no checksum, so reading back is the only proof
    // that a store worked.
    CBoverit1 = NewCheckBox(QStringLiteral("CBoverit1"), QStringLiteral("Po uložení ověřit"), this);

    const OkCancelRow buttons =
        NewOkCancelRow(this, QStringLiteral("Button1"), QStringLiteral("Button2"), QStringLiteral("Store"));
    Button1 = buttons.Ok;
    Button1->setEnabled(false);
    Button2 = buttons.Cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RGtypcest1);
    layout->addWidget(CBoverit1);
    layout->addWidget(buttons.Box);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    SetChangedBytes(std::nullopt);  // nothing is known of the module yet

    connect(RGtypcest1Items, &QButtonGroup::idClicked, this, &TDlgStore1::RGtypcest1Click);
    connect(buttons.Box, &QDialogButtonBox::accepted, this, [this] { Button1Click(QDialog::Accepted); });
    connect(buttons.Box, &QDialogButtonBox::rejected, this, [this] { Button1Click(QDialog::Rejected); });
}

void TDlgStore1::SetChangedBytes(std::optional<int> count, std::optional<QDateTime> knownSince)
{
    const QString caption = QStringLiteral("jen změny oproti modulu");
    RGtypcest1Item3->setText(count ? caption + QStringLiteral(" (%1 B)").arg(*count) : caption);
    RGtypcest1Item3->setEnabled(count.has_value());
    RGtypcest1Item3->setToolTip(ChangesItemTip(count.has_value(), knownSince));
    if (!count && RGtypcest1Item3->isChecked()) {
        // A disabled item cannot stay chosen: the dialog goes back to no choice, as at first.
        RGtypcest1Items->setExclusive(false);
        RGtypcest1Item3->setChecked(false);
        RGtypcest1Items->setExclusive(true);
    }
    RGtypcest1Click();
}

void TDlgStore1::SetVerifyAfterStore(bool verify)
{
    CBoverit1->setChecked(verify);
}

bool TDlgStore1::VerifyAfterStore() const
{
    return CBoverit1->isChecked();
}

void TDlgStore1::RGtypcest1Click()
{
    Button1->setEnabled(RGtypcest1Items->checkedId() >= 0);
}

void TDlgStore1::Button1Click(QDialog::DialogCode result)
{
    // The items are numbered as the scopes are; none checked is None.
    storeScope_ = static_cast<StoreScopeValue>(RGtypcest1Items->checkedId());
    done(result);
}

}  // namespace voskar
