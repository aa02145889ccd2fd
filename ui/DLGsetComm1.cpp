#include "DLGsetComm1.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app_settings.h"
#include "look.h"

namespace voskar {

namespace {
constexpr int LowestPort = 1;
constexpr int HighestPort = 10;
}  // namespace

TOKcommDlg::TOKcommDlg(const AppSettings& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), settings_(settings)
{
    setObjectName(QStringLiteral("OKcommDlg"));
    setWindowTitle(QStringLiteral("COM port"));
    setFont(WindowFont());

    LBbar1 = new QLabel(QStringLiteral("port COM"), this);
    LBbar1->setObjectName(QStringLiteral("LBbar1"));

    SEdit1 = new QSpinBox(this);
    SEdit1->setObjectName(QStringLiteral("SEdit1"));
    SEdit1->setRange(LowestPort, HighestPort);
    SEdit1->setValue(LowestPort);
    LBbar1->setBuddy(SEdit1);

    LBzarizeni1 = new QLabel(this);
    LBzarizeni1->setObjectName(QStringLiteral("LBzarizeni1"));
    LBzarizeni1->setTextInteractionFlags(Qt::TextSelectableByMouse);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);

    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(LBbar1);
    numberRow->addWidget(SEdit1);
    numberRow->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(numberRow);
    layout->addWidget(LBzarizeni1);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // a fixed dialog border

    connect(OKBtn, &QPushButton::clicked, this, &TOKcommDlg::OKBtnClick);
    // QDialog already answers Escape with reject().
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(SEdit1, &QSpinBox::valueChanged, this, &TOKcommDlg::SEdit1Change);
    SEdit1Change(SEdit1->value());
}

void TOKcommDlg::showEvent(QShowEvent* event)
{
    // The spin edit ranges over 1..10 only; a larger number from the settings shows as 10 here
    // and stays what it is unless the user confirms the dialog.
    SEdit1->setValue(portNumber_);
    SEdit1Change(SEdit1->value());
    SEdit1->setFocus();
    SEdit1->selectAll();
    QDialog::showEvent(event);
    if (const QScreen* s = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TOKcommDlg::OKBtnClick()
{
    portNumber_ = SEdit1->value();
    accept();
}

void TOKcommDlg::SEdit1Change(int value)
{
    LBzarizeni1->setText(QStringLiteral("zařízení: %1").arg(settings_.PortDevice(value)));
}

}  // namespace voskar
