// The test window: sends a point, relay or signal command by hand and shows the module's inputs
// while the status poll runs.

#include "DLGmanServis2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "dialog_parts.h"
#include "input_lamp.h"
#include "look.h"
#include "radio_group.h"
#include "spin_edit.h"
#include "transfer_engine.h"

namespace voskar {

namespace {

constexpr QRgb Yellow = qRgb(255, 255, 0);
constexpr QRgb White = qRgb(255, 255, 255);
constexpr QRgb Aqua = qRgb(0, 255, 255);
constexpr QRgb Red = qRgb(255, 0, 0);
constexpr QRgb Green = qRgb(0, 128, 0);

constexpr int RelaysPerRow = 8;
constexpr int LampSpacing = 6;
constexpr int MarkedLamp = 8;  // TL8 and SN8 close their group with a wider outline

QPushButton* SetButton(const char* name, const QString& accessibleName, QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral("Set"), parent);
    button->setObjectName(QString::fromLatin1(name));
    // Three buttons read "Set": the name says which row each one sends.
    button->setAccessibleName(accessibleName);
    button->setAutoDefault(false);
    return button;
}

// One row of lamps under its caption; the caption's marks (TL1, TL8, ...) stand over their lamps.
template <std::size_t N>
QVBoxLayout* LampRow(QLabel* caption, const std::array<InputLamp*, N>& lamps)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(LampSpacing);
    for (InputLamp* lamp : lamps) {
        row->addWidget(lamp);
    }
    row->addStretch(1);
    auto* block = new QVBoxLayout;
    block->setSpacing(1);
    block->addWidget(caption);
    block->addLayout(row);
    return block;
}

}  // namespace

TManualForm2::TManualForm2(const WindowContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      engine_(context.Engine),
      live_(context.Live)
{
    setObjectName(QStringLiteral("ManualForm2"));
    setWindowTitle(QStringLiteral("Test a manuální řízení periferií"));
    setFont(WindowFont());

    auto* outputs = new QGridLayout;
    outputs->setHorizontalSpacing(10);
    outputs->setVerticalSpacing(8);
    outputs->setColumnStretch(1, 1);
    BuildPointRow(outputs, 0);
    BuildRelayRows(outputs, 1);
    BuildSignalRow(outputs, 2);

    auto* inputs = new QGridLayout;
    inputs->setHorizontalSpacing(10);
    inputs->setVerticalSpacing(4);
    BuildInputRows(inputs, 0);

    Button3 = new QPushButton(QStringLiteral("ZAVŘÍT"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    QFont bold = WindowFont();
    bold.setBold(true);
    Button3->setFont(bold);
    Button3->setAutoDefault(false);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    closeRow->addWidget(Button3);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(outputs);
    layout->addSpacing(10);
    layout->addLayout(inputs);
    layout->addSpacing(6);
    layout->addLayout(closeRow);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(InputPaintIntervalMs);

    connect(Button1, &QPushButton::clicked, this, &TManualForm2::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TManualForm2::Button2Click);
    connect(Button4, &QPushButton::clicked, this, &TManualForm2::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TManualForm2::Button5Click);
    connect(Button3, &QPushButton::clicked, this, &TManualForm2::Button3Click);
    connect(Timer1, &QTimer::timeout, this, &TManualForm2::Timer1Timer);
}

void TManualForm2::BuildPointRow(QGridLayout* grid, int row)
{
    SEvyh1 = NewSpinEdit(QStringLiteral("SEvyh1"), 1, PointCount, 1, this, QStringLiteral("Vyberte číslo přestavníku"));
    LBbar1 = LabelFor(SEvyh1, QStringLiteral("přestavník č."), QStringLiteral("LBbar1"));

    RGvyh1 = new RadioGroup(QStringLiteral("poloha"), {QStringLiteral("rovně"), QStringLiteral("odbočka")}, 2, this);
    RGvyh1->SetName(QStringLiteral("RGvyh1"));
    RGvyh1->SetItemIndex(NoItem);

    Button1 = SetButton("Button1", QStringLiteral("Set přestavník"), this);

    auto* controls = new QHBoxLayout;
    controls->addWidget(SEvyh1);
    controls->addSpacing(10);
    controls->addWidget(RGvyh1);
    controls->addStretch(1);
    grid->addWidget(LBbar1, row, 0);
    grid->addLayout(controls, row, 1);
    grid->addWidget(Button1, row, 2);
}

void TManualForm2::BuildRelayRows(QGridLayout* grid, int row)
{
    Label5 = NewCaption(QStringLiteral("Label5"), QStringLiteral("relé"), this);
    auto* boxes = new QGridLayout;
    boxes->setHorizontalSpacing(8);
    boxes->setVerticalSpacing(2);
    for (int i = 0; i < RelayCount; ++i) {
        QCheckBox* box = NewCheckBox(QStringLiteral("CBrele%1").arg(i + 1), QStringLiteral("R%1").arg(i + 1), this);
        boxes->addWidget(box, i / RelaysPerRow, i % RelaysPerRow);
        CBrele[static_cast<std::size_t>(i)] = box;
    }
    boxes->setColumnStretch(RelaysPerRow, 1);
    Button2 = SetButton("Button2", QStringLiteral("Set relé"), this);

    grid->addWidget(Label5, row, 0, Qt::AlignTop);
    grid->addLayout(boxes, row, 1);
    grid->addWidget(Button2, row, 2);
}

void TManualForm2::BuildSignalRow(QGridLayout* grid, int row)
{
    SEnav1 = NewSpinEdit(QStringLiteral("SEnav1"), 1, SignalCount, 1, this);
    Label1 = LabelFor(SEnav1, QStringLiteral("návěstidlo"), QStringLiteral("Label1"));

    CBox1navest = new QComboBox(this);
    CBox1navest->setObjectName(QStringLiteral("CBox1navest"));
    // The index of an item is the aspect code sent.
    CBox1navest->addItems({
        QStringLiteral("0:  [--č--]  STOP    ( posuv zakázán )"),
        QStringLiteral("1:  [-z---]  VOLNO"),
        QStringLiteral("2:  [ž----]  výstraha (příští náv. STUJ)"),
        QStringLiteral("3:  [ž*----] volno (příští náv. 40kmh)"),
        QStringLiteral("4:  [-z--ž] 40kmh (příští náv. VOLNO)"),
        QStringLiteral("5:  [žzčbž] nedef. kod Vemo- rezerva"),
        QStringLiteral("6:  [ž---ž] 40kmh (příští náv. STUJ)"),
        QStringLiteral("7:  [ž*---ž] 40kmh (příští náv. 40kmh)"),
        QStringLiteral("8:  [--čb*-] přivolávací návěst"),
        QStringLiteral("9:  [---b-]   zabezpečený posun"),
        QStringLiteral("10:[--čb-]  nezabezpečený posun"),
        QStringLiteral("11:[-z-b-]  opakovací navěst "),
        QStringLiteral("12:[ž--b-]  opakovací navěst "),
        QStringLiteral("13:[-----]  nic, zhasnuto "),
        QStringLiteral("14:[ž*--b-]  opakovací navěst "),
        QStringLiteral("15:[ž--bž]  opakovací navěst "),
    });
    CBox1navest->setPlaceholderText(QStringLiteral("kód návěsti"));
    CBox1navest->setCurrentIndex(NoItem);
    CBox1navest->setAccessibleName(QStringLiteral("kód návěsti"));
    CBox1navest->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    Button4 = SetButton("Button4", QStringLiteral("Set návěstidlo"), this);

    auto* controls = new QHBoxLayout;
    controls->addWidget(SEnav1);
    controls->addSpacing(10);
    controls->addWidget(CBox1navest);
    controls->addStretch(1);
    grid->addWidget(Label1, row, 0);
    grid->addLayout(controls, row, 1);
    grid->addWidget(Button4, row, 2);
}

void TManualForm2::BuildInputRows(QGridLayout* grid, int row)
{
    for (int i = 0; i < ButtonInputCount; ++i) {
        const int n = i + 1;
        // TL15 and TL16 are no route buttons and stand out in aqua; TL16 lights red.
        const QRgb lit = n == 16 ? Red : Yellow;
        const QRgb clear = n >= 15 ? Aqua : White;
        ShTL[static_cast<std::size_t>(i)] =
            new InputLamp(QStringLiteral("TL%1").arg(n), QColor(lit), QColor(clear), n == MarkedLamp ? 2 : 1, this);
        ShTL[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("ShTL%1").arg(n));
    }
    for (int i = 0; i < SensorInputCount; ++i) {
        const int n = i + 1;
        ShSN[static_cast<std::size_t>(i)] =
            new InputLamp(QStringLiteral("SN%1").arg(n), QColor(Green), QColor(White), n == MarkedLamp ? 2 : 1, this);
        ShSN[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("ShSN%1").arg(n));
    }
    for (int i = 0; i < DetectorInputCount; ++i) {
        const int n = i + 1;
        ShDET[static_cast<std::size_t>(i)] =
            new InputLamp(QStringLiteral("DET%1").arg(n), QColor(Red), QColor(White), 1, this);
        ShDET[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("ShDET%1").arg(n));
    }
    Label2 = NewCaption(QStringLiteral("Label2"),
                        QStringLiteral("TL1      tlačítko       TL8                        TL14"), this);
    Label3 = NewCaption(QStringLiteral("Label3"), QStringLiteral("SN1      snímač      SN8"), this);
    Label4 = NewCaption(QStringLiteral("Label4"), QStringLiteral("DET1    obsazení    DET8"), this);

    Button5 = new QPushButton(QStringLiteral("Čtení vstupu ZAP"), this);
    Button5->setObjectName(QStringLiteral("Button5"));
    Button5->setAutoDefault(false);

    auto* rows = new QVBoxLayout;
    rows->setSpacing(6);
    rows->addLayout(LampRow(Label2, ShTL));
    rows->addLayout(LampRow(Label3, ShSN));
    rows->addLayout(LampRow(Label4, ShDET));
    grid->addLayout(rows, row, 0);
    grid->addWidget(Button5, row, 1, Qt::AlignVCenter);
    grid->setColumnStretch(0, 1);
}

void TManualForm2::showEvent(QShowEvent* event)
{
    SetButtonsEnabled(true);
    Timer1Timer();  // the last state received, at once
    Timer1->start();
    QDialog::showEvent(event);
}

void TManualForm2::hideEvent(QHideEvent* event)
{
    Timer1->stop();  // nothing to paint while hidden
    QDialog::hideEvent(event);
}

void TManualForm2::done(int result)
{
    engine_.StopStatusPoll();
    QDialog::done(result);
}

void TManualForm2::SetButtonsEnabled(bool enabled)
{
    Button1->setEnabled(enabled);
    Button2->setEnabled(enabled);
    Button4->setEnabled(enabled);
}

void TManualForm2::SendCommand(const Message& command)
{
    // A busy engine leaves the command waiting, to be replaced by the next Set.
    live_.PendingCommand.assign(command.begin(), command.end());
    engine_.RequestSendOnce();
}

void TManualForm2::Button1Click()
{
    SendCommand(PointSetCommand(SEvyh1->value(), RGvyh1->ItemIndex()));
}

void TManualForm2::Button2Click()
{
    std::array<bool, RelayCount> ticked{};
    for (std::size_t i = 0; i < ticked.size(); ++i) {
        ticked[i] = CBrele[i]->isChecked();
    }
    SendCommand(RelaySetCommand(BitMask(ticked)));
}

void TManualForm2::Button4Click()
{
    SendCommand(SignalSetCommand(SEnav1->value(), CBox1navest->currentIndex()));
}

void TManualForm2::Button5Click()
{
    if (engine_.StartStatusPoll()) {
        Button5->setText(QStringLiteral("Opak. čtení ZAP"));
        SetButtonsEnabled(false);
    } else if (engine_.Polling()) {
        engine_.StopStatusPoll();
        Button5->setText(QStringLiteral("Opak. čtení VYP"));
        SetButtonsEnabled(true);
    }
}

void TManualForm2::Button3Click()
{
    accept();
}

void TManualForm2::Timer1Timer()
{
    for (std::size_t i = 0; i < ShTL.size(); ++i) {
        ShTL[i]->SetLit((live_.ButtonInputs >> i & 1) != 0);
    }
    for (std::size_t i = 0; i < ShSN.size(); ++i) {
        ShSN[i]->SetLit((live_.SensorInputs >> i & 1) != 0);
    }
    for (std::size_t i = 0; i < ShDET.size(); ++i) {
        ShDET[i]->SetLit((live_.DetectorInputs >> i & 1) != 0);
    }
}

}  // namespace voskar
