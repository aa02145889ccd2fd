#include "DLGstoreData.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "look.h"

namespace voskar {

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

    // Beside the written choice: the protocol has no checksum, so reading back is the only proof
    // that a store worked.
    CBoverit1 = new QCheckBox(QStringLiteral("Po uložení ověřit"), this);
    CBoverit1->setObjectName(QStringLiteral("CBoverit1"));

    Button1 = new QPushButton(QStringLiteral("Store"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button1->setEnabled(false);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RGtypcest1);
    layout->addWidget(CBoverit1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(RGtypcest1Items, &QButtonGroup::idClicked, this, &TDlgStore1::RGtypcest1Click);
    connect(Button1, &QPushButton::clicked, this, &TDlgStore1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TDlgStore1::Button1Click);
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

void TDlgStore1::Button1Click()
{
    // The items are numbered as the scopes are; none checked is None.
    storeScope_ = static_cast<StoreScopeValue>(RGtypcest1Items->checkedId());
    done(sender() == Button1 ? QDialog::Accepted : QDialog::Rejected);
}

}  // namespace voskar
