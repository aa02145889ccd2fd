// The peripheral dialog: point machines, relays, R15 and R16, input options and the occupancy
// indicators on five tabs, loaded from the image when shown and written back on OK.

#include "DLGkongiVYH.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstddef>

#include "dialog_parts.h"
#include "look.h"
#include "message_presenter.h"
#include "radio_group.h"
#include "spin_edit.h"
#include "vsk_var1.h"

namespace voskar {

namespace {

constexpr int TypeColumns = 2;

// The rows of condition boxes, mask 0..3: object name prefix and caption prefix.
struct ConditionRow {
    const char* Name;
    const char* Caption;
};
constexpr ConditionRow ConditionRowsOf[ConditionRows] = {
    {"CBsn", "S"}, {"CBdet", "D"}, {"CBsnR", "rS"}, {"CBdetR", "rD"}};

QStringList Texts(const auto& texts)
{
    QStringList list;
    for (const std::string_view text : texts) {
        list << QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    return list;
}

// A label beside its field, which it names.
void AddLabelled(QGridLayout* grid, int row, const QString& text, QWidget* field)
{
    grid->addWidget(LabelFor(field, text), row, 0);
    grid->addWidget(field, row, 1, Qt::AlignLeft);
}

}  // namespace

TFormKonfVYH2::TFormKonfVYH2(const WindowContext& context, QWidget* parent)
    // A fixed dialog frame with the close box only.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      config_(context.Config),
      presenter_(context.Presenter)
{
    setObjectName(QStringLiteral("FormKonfVYH2"));
    setWindowTitle(QStringLiteral("Konfigurace přestavníků a funkce"));
    setFont(WindowFont());

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Every tab caption in full: the dialog grows to the tab bar rather than scrolling it.
    PageControl1->setUsesScrollButtons(false);
    PageControl1->setElideMode(Qt::ElideNone);
    PageControl1->addTab(BuildTabSheet1(), QStringLiteral("Přestavníky       "));
    PageControl1->addTab(BuildTabSheet2(), QStringLiteral(" Relé    1..14"));
    PageControl1->addTab(BuildTabSheet3(), QStringLiteral(" Relé 15,16 "));
    PageControl1->addTab(BuildTabSheet4(), QStringLiteral("Snímače/náv."));
    PageControl1->addTab(BuildTabSheet5(), QStringLiteral("Indikace obsaz."));

    const OkCancelRow buttons = NewOkCancelRow(this, QStringLiteral("BtOK1"), QStringLiteral("BtCancel1"));
    BtOK1 = buttons.Ok;
    BtCancel1 = buttons.Cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(buttons.Box);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(SEdit1, &QSpinBox::valueChanged, this, &TFormKonfVYH2::SEdit1Change);
    connect(RGtyp1, &RadioGroup::Clicked, this, &TFormKonfVYH2::RGtyp1Click);
    connect(SEpulsVar1, &QSpinBox::valueChanged, this, &TFormKonfVYH2::SEpulsVar1Change);
    connect(relay15_.Role, &RadioGroup::Clicked, this, &TFormKonfVYH2::RGrele14Click);
    connect(relay16_.Role, &RadioGroup::Clicked, this, &TFormKonfVYH2::RGrele15Click);
    connect(SEreleIND1, &QSpinBox::valueChanged, this, &TFormKonfVYH2::SEreleIND1Change);
    for (const auto& row : conditionBoxes_) {
        for (QCheckBox* box : row) {
            connect(box, &QCheckBox::clicked, this, &TFormKonfVYH2::CBsn1Click);
        }
    }
    connect(buttons.Box, &QDialogButtonBox::accepted, this, &TFormKonfVYH2::BtOK1Click);
    // The close box and Escape reject as well.
    connect(buttons.Box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QWidget* TFormKonfVYH2::BuildTabSheet1()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    SEdit1 = NewSpinEdit(QStringLiteral("SEdit1"), 1, PointMachineCount, 1, page,
                         QStringLiteral("Vyberte číslo přestavníku"));
    RGtyp1 = new RadioGroup(QStringLiteral("Typ přestavníku"), Texts(SwitchTypeTexts), TypeColumns, page);
    RGtyp1->SetName(QStringLiteral("RGtyp1"));
    SEpulsVar1 = NewSpinEdit(QStringLiteral("SEpulsVar1"), 1, 15, 7, page, QStringLiteral("Délka pulsu"));
    SEdelayVYH =
        NewSpinEdit(QStringLiteral("SEdelayVYH"), 0, 25, 2, page, QStringLiteral("Délka prodlevy mezi stavěním"));

    auto* grid = new QGridLayout(page);
    AddLabelled(grid, 0, QStringLiteral("přestavník"), SEdit1);
    grid->addWidget(RGtyp1, 1, 0, 1, 2);
    AddLabelled(grid, 2, QStringLiteral("Puls [x0.3s]"), SEpulsVar1);
    grid->setRowMinimumHeight(3, 8);
    AddLabelled(grid, 4, QStringLiteral("Prodleva mezi přestavníky [x 0.1 s]"), SEdelayVYH);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget* TFormKonfVYH2::BuildTabSheet2()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    SEdelay = NewSpinEdit(QStringLiteral("SEdelay"), 0, 5, 1, page, QStringLiteral("Prodleva sepnutí relé"));
    CBdccMode = NewCheckBox(QStringLiteral("CBdccMode"),
                            QStringLiteral("Ošetřit kolizi sepnutí relé při jízdě na stejnou kolej"), page);

    auto* grid = new QGridLayout(page);
    AddLabelled(grid, 0, QStringLiteral("Zpoždění sepnutí relé [x 1 s]  (kromě R13,R14)"), SEdelay);
    grid->setRowMinimumHeight(1, 8);
    grid->addWidget(CBdccMode, 2, 0, 1, 2);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget* TFormKonfVYH2::BuildRelay(RelayControls& relay, const QString& caption,
                                   const std::array<std::string_view, 3>& roles, const QString& suffix)
{
    auto* box = new QWidget;
    relay.Role = new RadioGroup(caption, Texts(roles), 1, box);
    relay.Role->SetName(QStringLiteral("RGrele") + suffix);
    relay.Signal = NewSpinEdit(QStringLiteral("SEnavestR") + suffix, 1, 15, 1, box,
                               QStringLiteral("číslo návěsti pro detekci stavu VOLNO"));
    relay.Sensor = NewSpinEdit(QStringLiteral("SEsenzorR") + suffix, 1, 8, 1, box,
                               QStringLiteral("číslo senzorui pro detekci  vozidla"));
    // The two relays' fields carry the same labels; say whose they are.
    relay.Signal->setAccessibleDescription(caption);
    relay.Sensor->setAccessibleDescription(caption);

    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(relay.Role, 0, 0, 1, 2);
    AddLabelled(grid, 1, QStringLiteral("č. návěsti"), relay.Signal);
    AddLabelled(grid, 2, QStringLiteral("č. senzoru"), relay.Sensor);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);
    return box;
}

QWidget* TFormKonfVYH2::BuildTabSheet3()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet3"));
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(BuildRelay(relay15_, QStringLiteral("Relé 15"), Relay15RoleTexts, QStringLiteral("14")));
    layout->addSpacing(12);
    layout->addWidget(BuildRelay(relay16_, QStringLiteral("Relé 16"), Relay16RoleTexts, QStringLiteral("15")));
    layout->addStretch(1);
    return page;
}

QWidget* TFormKonfVYH2::BuildTabSheet4()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet4"));
    CBinverzeDET = NewCheckBox(QStringLiteral("CBinverzeDET"),
                               QStringLiteral("Invertovat vstupy detektorů DET1..8 (L=volno)"), page);
    CBdetekceSN =
        NewCheckBox(QStringLiteral("CBdetekceSN"), QStringLiteral("Místo detektorů kontrolovat volnost snímačů"), page);
    CBzabPosun = NewCheckBox(QStringLiteral("CBzabPosun"), QStringLiteral("Zabezpečený posun (znak BÍLÁ)"), page);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(CBinverzeDET);
    layout->addWidget(CBdetekceSN);
    layout->addWidget(CBzabPosun);
    layout->addStretch(1);
    return page;
}

QWidget* TFormKonfVYH2::BuildTabSheet5()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet5"));

    // Top: the relay whose conditions are shown, and which relays work as indicators.
    SEreleIND1 =
        NewSpinEdit(QStringLiteral("SEreleIND1"), FirstIndicatorRelay, FirstIndicatorRelay + IndicatorRelayCount - 1,
                    FirstIndicatorRelay, page, QStringLiteral("Vyberte číslo relé"));
    QLabel* relayLabel = LabelFor(SEreleIND1, QStringLiteral("č.relé"));
    auto* enableRow = new QHBoxLayout;
    QFont bold = WindowFont();
    bold.setBold(true);
    for (int i = 0; i < IndicatorRelayCount; ++i) {
        const int relay = FirstIndicatorRelay + i;
        QCheckBox* box = NewCheckBox(QStringLiteral("CBrele%1").arg(relay), QStringLiteral("R%1").arg(relay), page);
        box->setFont(bold);
        CBrele[static_cast<std::size_t>(i)] = box;
        enableRow->addWidget(box);
    }
    enableRow->addStretch(1);
    auto* enableColumn = new QVBoxLayout;
    enableColumn->addWidget(new QLabel(QStringLiteral("Aktivace INDIKATORU"), page));
    enableColumn->addLayout(enableRow);

    auto* top = new QHBoxLayout;
    top->addWidget(relayLabel);
    top->addWidget(SEreleIND1);
    top->addSpacing(24);
    top->addLayout(enableColumn);
    top->addStretch(1);

    // The condition boxes: a title over each pair of rows, the side labels beside them all.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    int gridRow = 0;
    for (int row = 0; row < ConditionRows; ++row) {
        if (row == 0 || row == 2) {
            const QString title = row == 0 ? QStringLiteral("Indikace obsazení - lokální detektory/snímače")
                                           : QStringLiteral("Indikace obsazení - vzdálené detektory/snímače");
            if (row == 2) {
                grid->setRowMinimumHeight(gridRow++, 6);
            }
            grid->addWidget(new QLabel(title, page), gridRow++, 1, 1, ConditionInputs);
        }
        const ConditionRow& names = ConditionRowsOf[row];
        for (int input = 0; input < ConditionInputs; ++input) {
            QCheckBox* box = NewCheckBox(QStringLiteral("%1%2").arg(QLatin1String(names.Name)).arg(input + 1),
                                         QStringLiteral("%1%2").arg(QLatin1String(names.Caption)).arg(input + 1), page);
            conditionBoxes_[static_cast<std::size_t>(row)][static_cast<std::size_t>(input)] = box;
            grid->addWidget(box, gridRow, 1 + input);
        }
        ++gridRow;
    }
    auto* side = new QVBoxLayout;
    side->addStretch(1);
    side->addWidget(new QLabel(QStringLiteral("Definice"), page));
    side->addWidget(new QLabel(QStringLiteral("podmínek"), page));
    side->addStretch(1);
    grid->addLayout(side, 0, 0, gridRow, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addLayout(grid);
    layout->addStretch(1);
    return page;
}

void TFormKonfVYH2::showEvent(QShowEvent* event)
{
    // A show that the window system causes (a restore after minimising, another desktop) is no
    // new opening: what the user has typed stays.
    if (!event->spontaneous()) {
        FormShow();
    }
    QDialog::showEvent(event);
}

// Loads every control from the image. SEdit1, SEreleIND1 and the active tab keep what the user
// last chose.
void TFormKonfVYH2::FormShow()
{
    const PeripheralSettings& s = form_.Load(config_.ModuleImage());
    SEdit1Change(SEdit1->value());

    SEdelayVYH->setValue(s.SwitchDelay);
    SEdelay->setValue(s.RelayOnDelay);
    CBdccMode->setChecked(s.DccCollisionGuard);

    // A stored role 3 shows as no item chosen.
    relay15_.Role->SetItemIndex(s.Relay15Role);
    ApplyRelayRole(relay15_);
    relay15_.Signal->setValue(s.Relay15Signal);
    relay15_.Sensor->setValue(s.Relay15Sensor);
    relay16_.Role->SetItemIndex(s.Relay16Role);
    ApplyRelayRole(relay16_);
    relay16_.Signal->setValue(s.Relay16Signal);
    relay16_.Sensor->setValue(s.Relay16Sensor);

    CBinverzeDET->setChecked(s.InvertDetectors);
    CBdetekceSN->setChecked(s.SensorsForDetectors);
    CBzabPosun->setChecked(s.SecuredShunting);

    for (std::size_t i = 0; i < CBrele.size(); ++i) {
        CBrele[i]->setChecked(s.IndicatorEnable[i]);
    }
    SEreleIND1Change(SEreleIND1->value());
}

// Shows machine k. Showing stores nothing: a stored pulse of 0 shows as 1 and stays 0 unless
// the user changes the pulse. While SEdit1 holds a typed number outside 1..8 it emits nothing,
// so the working copies are neither read nor written for such a number.
void TFormKonfVYH2::SEdit1Change(int machine)
{
    const MachineView view = form_.Machine(machine);
    RGtyp1->SetItemIndex(view.TypeItem);
    const QSignalBlocker showingOnly(SEpulsVar1);
    SEpulsVar1->setValue(view.Pulse);
    SEpulsVar1->setEnabled(view.PulseEnabled);
}

void TFormKonfVYH2::RGtyp1Click(int typeItem)
{
    form_.ChooseType(SEdit1->value(), typeItem);
    SEpulsVar1->setEnabled(PulseEnabled(typeItem));
}

void TFormKonfVYH2::SEpulsVar1Change(int pulse)
{
    form_.ChangePulse(SEdit1->value(), pulse);
}

void TFormKonfVYH2::ApplyRelayRole(const RelayControls& relay)
{
    const int role = relay.Role->ItemIndex();
    relay.Signal->setEnabled(RelaySignalEnabled(role));
    relay.Sensor->setEnabled(RelaySensorEnabled(role));
}

void TFormKonfVYH2::RGrele14Click()
{
    ApplyRelayRole(relay15_);
}

void TFormKonfVYH2::RGrele15Click()
{
    ApplyRelayRole(relay16_);
}

void TFormKonfVYH2::SEreleIND1Change(int relay)
{
    form_.LoadIndicatorBoxes(relay, [this](const IndicatorBoxes& boxes) {
        for (std::size_t row = 0; row < boxes.size(); ++row) {
            for (std::size_t input = 0; input < boxes[row].size(); ++input) {
                conditionBoxes_[row][input]->setChecked(boxes[row][input]);
            }
        }
    });
}

void TFormKonfVYH2::CBsn1Click()
{
    IndicatorBoxes boxes{};
    for (std::size_t row = 0; row < boxes.size(); ++row) {
        for (std::size_t input = 0; input < boxes[row].size(); ++input) {
            boxes[row][input] = conditionBoxes_[row][input]->isChecked();
        }
    }
    form_.IndicatorBoxesClicked(SEreleIND1->value(), boxes);
}

PeripheralSettings TFormKonfVYH2::ControlValues() const
{
    PeripheralSettings s;
    s.SwitchDelay = SEdelayVYH->value();
    s.RelayOnDelay = SEdelay->value();
    s.Relay15Role = relay15_.Role->ItemIndex();
    s.Relay15Signal = relay15_.Signal->value();
    s.Relay15Sensor = relay15_.Sensor->value();
    s.Relay16Role = relay16_.Role->ItemIndex();
    s.Relay16Signal = relay16_.Signal->value();
    s.Relay16Sensor = relay16_.Sensor->value();
    s.DccCollisionGuard = CBdccMode->isChecked();
    s.InvertDetectors = CBinverzeDET->isChecked();
    s.SensorsForDetectors = CBdetekceSN->isChecked();
    s.SecuredShunting = CBzabPosun->isChecked();
    for (std::size_t i = 0; i < CBrele.size(); ++i) {
        s.IndicatorEnable[i] = CBrele[i]->isChecked();
    }
    return s;
}

// One writer at a time: the engine's timer keeps running behind this dialog, so a read from the
// module (or a file load) may replace the image while it is open. Writing then would put the
// older values of the settings the user did not touch over the new ones. So the dialog writes
// only if bytes 0..47 are still what it loaded; otherwise it shows the new block, tells the
// user, and stays open for the changes to be made again.
void TFormKonfVYH2::BtOK1Click()
{
    ImageBytes image = config_.ModuleImage();
    if (form_.Write(ControlValues(), image)) {
        config_.SetPeripheralBytes(image);
        accept();
        return;
    }
    FormShow();
    presenter_.Show(this, MessageKind::Warning,
                    QStringLiteral("Konfigurace periferií byla mezitím změněna (načtení z modulu nebo ze souboru). "
                                   "Dialog ukazuje nové hodnoty, zadejte změny znovu."));
}

}  // namespace voskar
