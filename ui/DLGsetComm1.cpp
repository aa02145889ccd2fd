// The port dialog: the port number, the device it opens here, and the serial devices present
// with their state, any of which can be assigned to the number.

#include "DLGsetComm1.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>

#include "app_settings.h"
#include "dialog_parts.h"
#include "look.h"
#include "message_presenter.h"
#include "spin_edit.h"
#include "window_context.h"

namespace voskar {

namespace {

constexpr int LowestPort = 1;
constexpr int HighestPort = 10;
constexpr int EntryRole = Qt::UserRole;  // the item's index into the listed devices
// The list is as wide as its longest line, within these bounds, and shows four devices.
constexpr int ListMinWidthChars = 64;
constexpr int ListMaxWidthChars = 140;
constexpr int ListHeightLines = 13;

QString StateText(const PortEntry& entry)
{
    switch (entry.Access) {
    case PortAccess::Free:
        return QStringLiteral("volné");
    case PortAccess::Busy:
        if (entry.HeldHere) {
            return QStringLiteral("otevřené tímto programem");
        }
        return entry.Reason.isEmpty() ? QStringLiteral("obsazené (používá jiný program)")
                                      : QStringLiteral("obsazené (používá jiný program: %1)").arg(entry.Reason);
    case PortAccess::Denied: {
        QString text = QStringLiteral("nepřístupné: %1").arg(entry.Reason);
        if (!entry.MissingGroup.isEmpty()) {
            text += entry.GroupNeedsLogin
                        ? QStringLiteral(" — skupina %1 platí až po novém přihlášení").arg(entry.MissingGroup)
                        : QStringLiteral(" — přidejte se do skupiny %1").arg(entry.MissingGroup);
        }
        return text;
    }
    case PortAccess::Missing:
        break;
    }
    return QStringLiteral("nedostupné: %1").arg(entry.Reason);
}

// The name to store; then the device it leads to and what it is; then whether it opens, and the
// numbers it is assigned to.
QString EntryText(const PortEntry& entry, const QString& assignedTo)
{
    QStringList what;
    if (!entry.StablePath.isEmpty()) {
        what << QStringLiteral("→ %1").arg(entry.Device);
    }
    for (const QString& part : {entry.Description, entry.Manufacturer, entry.SerialNumber}) {
        if (!part.isEmpty()) {
            what << part;
        }
    }
    QString state = StateText(entry);
    if (!assignedTo.isEmpty()) {
        state += QStringLiteral(" — přiřazeno: %1").arg(assignedTo);
    }
    QStringList lines{entry.PreferredPath()};
    if (!what.isEmpty()) {
        lines << QStringLiteral("    ") + what.join(QStringLiteral(", "));
    }
    lines << QStringLiteral("    ") + state;
    return lines.join(QLatin1Char('\n'));
}

QString AssignCaption(int portNumber)
{
    return QStringLiteral("&Přiřadit k COM%1").arg(portNumber);
}

QString EntryHint(const PortEntry& entry)
{
    if (!entry.MissingGroup.isEmpty() && !entry.GroupNeedsLogin) {
        return QStringLiteral("sudo usermod -aG %1 $USER, pak se odhlaste a znovu přihlaste").arg(entry.MissingGroup);
    }
    return entry.Assignable() ? QStringLiteral("Dvojklik nebo Enter přiřadí zařízení k vybranému číslu portu")
                              : QString();
}

}  // namespace

TOKcommDlg::TOKcommDlg(const WindowContext& context, PortLister& lister, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      settings_(context.Settings),
      presenter_(context.Presenter),
      lister_(lister)
{
    setObjectName(QStringLiteral("OKcommDlg"));
    setWindowTitle(QStringLiteral("COM port"));
    setFont(WindowFont());

    SEdit1 = NewSpinEdit(QStringLiteral("SEdit1"), LowestPort, HighestPort, LowestPort, this);
    LBbar1 = LabelFor(SEdit1, QStringLiteral("port COM"), QStringLiteral("LBbar1"));

    LBzarizeni1 = NewCaption(QStringLiteral("LBzarizeni1"), QString(), this);
    LBzarizeni1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LBstav1 = NewCaption(QStringLiteral("LBstav1"), QString(), this);

    LBporty1 = new QListWidget(this);
    LBporty1->setObjectName(QStringLiteral("LBporty1"));
    LBseznam1 = LabelFor(LBporty1, QStringLiteral("&Sériová zařízení v tomto počítači:"), QStringLiteral("LBseznam1"));
    LBporty1->setAccessibleName(QStringLiteral("Sériová zařízení v tomto počítači"));
    LBporty1->setSelectionMode(QAbstractItemView::SingleSelection);
    LBporty1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    LBporty1->setSpacing(1);  // a little air between the devices
    LBporty1->setFixedHeight(LBporty1->fontMetrics().lineSpacing() * ListHeightLines);
    LBporty1->installEventFilter(this);

    BTprirad1 = new QPushButton(this);
    BTprirad1->setObjectName(QStringLiteral("BTprirad1"));
    BTobnovit1 = new QPushButton(QStringLiteral("&Obnovit"), this);
    BTobnovit1->setObjectName(QStringLiteral("BTobnovit1"));
    BTobnovit1->setToolTip(QStringLiteral("Znovu vyhledat sériová zařízení"));

    const OkCancelRow buttons = NewOkCancelRow(this, QStringLiteral("OKBtn"), QStringLiteral("CancelBtn"));
    OKBtn = buttons.Ok;
    CancelBtn = buttons.Cancel;

    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(LBbar1);
    numberRow->addWidget(SEdit1);
    numberRow->addStretch(1);

    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(BTprirad1);
    listButtons->addWidget(BTobnovit1);
    listButtons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(numberRow);
    layout->addWidget(LBzarizeni1);
    layout->addWidget(LBstav1);
    layout->addSpacing(8);
    layout->addWidget(LBseznam1);
    layout->addWidget(LBporty1);
    layout->addLayout(listButtons);
    layout->addSpacing(6);
    layout->addWidget(buttons.Box);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // a fixed dialog border

    setTabOrder(SEdit1, LBporty1);
    setTabOrder(LBporty1, BTprirad1);
    setTabOrder(BTprirad1, BTobnovit1);
    setTabOrder(BTobnovit1, OKBtn);
    setTabOrder(OKBtn, CancelBtn);

    connect(buttons.Box, &QDialogButtonBox::accepted, this, &TOKcommDlg::OKBtnClick);
    // QDialog already answers Escape with reject().
    connect(buttons.Box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(SEdit1, &QSpinBox::valueChanged, this, &TOKcommDlg::SEdit1Change);
    connect(BTprirad1, &QPushButton::clicked, this, &TOKcommDlg::BTprirad1Click);
    connect(BTobnovit1, &QPushButton::clicked, this, &TOKcommDlg::BTobnovit1Click);
    connect(LBporty1, &QListWidget::currentRowChanged, this, &TOKcommDlg::LBporty1Change);
    // A double click, or Enter (which then also confirms the dialog, as the default button).
    connect(LBporty1, &QListWidget::itemActivated, this, &TOKcommDlg::BTprirad1Click);
    // The devices are looked at when the dialog is shown, not at the program's start.
    BTprirad1->setText(AssignCaption(SEdit1->value()));
    BTprirad1->setEnabled(false);
}

void TOKcommDlg::showEvent(QShowEvent* event)
{
    // A show that the window system causes (a restore after minimising) keeps what the user chose.
    if (event->spontaneous()) {
        QDialog::showEvent(event);
        return;
    }
    // The spin edit ranges over 1..10 only; a larger number from the settings shows as 10 here
    // and stays what it is unless the user confirms the dialog.
    pending_.clear();
    SEdit1->setValue(portNumber_);
    FillList();
    // The number's own device, where it is listed, is where the user starts.
    const PortEntry* own = Find(DeviceOf(SEdit1->value()));
    LBporty1->setCurrentRow(own != nullptr ? static_cast<int>(own - entries_.constData()) : -1);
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

bool TOKcommDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Enter on a device that cannot be assigned must not confirm the dialog as if it had been.
    if (watched == LBporty1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && LBporty1->currentItem() != nullptr &&
            (Current() == nullptr || !Current()->Assignable())) {
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TOKcommDlg::OKBtnClick()
{
    // The assignments first: if the settings cannot take them, the dialog stays open and the
    // port is not reopened on a device the settings do not name.
    while (!pending_.isEmpty()) {
        const auto first = pending_.constBegin();
        if (!settings_.AssignPortDevice(first.key(), first.value())) {
            presenter_.Show(this, MessageKind::Warning,
                            QStringLiteral("Přiřazení COM%1 → %2 nelze uložit do nastavení (%3).")
                                .arg(first.key())
                                .arg(first.value(), settings_.FilePath()));
            return;
        }
        pending_.erase(first);
    }
    portNumber_ = SEdit1->value();
    accept();
}

void TOKcommDlg::SEdit1Change(int value)
{
    BTprirad1->setText(AssignCaption(value));
    ShowDevice();
}

void TOKcommDlg::BTprirad1Click()
{
    const PortEntry* entry = Current();
    if (entry == nullptr || !entry->Assignable()) {
        return;
    }
    pending_.insert(SEdit1->value(), entry->PreferredPath());
    ShowEntries();
    ShowDevice();
}

void TOKcommDlg::BTobnovit1Click()
{
    const PortEntry* entry = Current();
    const QString kept = entry != nullptr ? entry->PreferredPath() : QString();
    FillList();
    LBporty1->setCurrentRow(-1);
    for (int index = 0; index < entries_.size(); ++index) {
        if (!kept.isEmpty() && entries_[index].PreferredPath() == kept) {
            LBporty1->setCurrentRow(index);
        }
    }
    ShowDevice();
}

void TOKcommDlg::LBporty1Change()
{
    const PortEntry* entry = Current();
    BTprirad1->setEnabled(entry != nullptr && entry->Assignable());
}

void TOKcommDlg::FillList()
{
    entries_ = lister_.List();
    ShowEntries();
}

void TOKcommDlg::ShowEntries()
{
    const int row = LBporty1->currentRow();
    LBporty1->clear();
    QMap<int, QString> assigned = settings_.PortDevices();
    for (auto it = pending_.constBegin(); it != pending_.constEnd(); ++it) {
        assigned.insert(it.key(), it.value());
    }
    const QBrush unavailable = palette().brush(QPalette::Disabled, QPalette::Text);
    for (int index = 0; index < entries_.size(); ++index) {
        const PortEntry& entry = entries_[index];
        auto* item = new QListWidgetItem(EntryText(entry, AssignedTo(entry, assigned)), LBporty1);
        item->setData(EntryRole, index);
        item->setToolTip(EntryHint(entry));
        if (!entry.Assignable()) {
            item->setForeground(unavailable);
        }
    }
    if (entries_.isEmpty()) {
        auto* item = new QListWidgetItem(QStringLiteral("Žádné sériové zařízení nenalezeno."), LBporty1);
        item->setFlags(Qt::NoItemFlags);
    }
    if (row >= 0 && row < entries_.size()) {
        LBporty1->setCurrentRow(row);
    }
    LBporty1Change();
    FitListWidth();
}

void TOKcommDlg::FitListWidth()
{
    // Long by-id names are common: the dialog grows to show them whole rather than cut them.
    const QFontMetrics metrics = LBporty1->fontMetrics();
    int widest = 0;
    for (int row = 0; row < LBporty1->count(); ++row) {
        for (const QString& line : LBporty1->item(row)->text().split(QLatin1Char('\n'))) {
            widest = std::max(widest, metrics.horizontalAdvance(line));
        }
    }
    const int chrome =
        2 * LBporty1->frameWidth() + LBporty1->verticalScrollBar()->sizeHint().width() + 2 * metrics.averageCharWidth();
    LBporty1->setFixedWidth(std::clamp(widest + chrome, metrics.averageCharWidth() * ListMinWidthChars,
                                       metrics.averageCharWidth() * ListMaxWidthChars));
}

void TOKcommDlg::ShowDevice()
{
    const int portNumber = SEdit1->value();
    const QString device = DeviceOf(portNumber);
    LBzarizeni1->setText(QStringLiteral("zařízení: %1").arg(device));
    const PortEntry* listed = Find(device);
    const PortEntry entry = listed != nullptr ? *listed : lister_.Inspect(device);
    QString state = QStringLiteral("stav: %1").arg(StateText(entry));
    if (pending_.contains(portNumber)) {
        state += QStringLiteral(" (přiřazení se uloží po OK)");
    }
    LBstav1->setText(state);
}

QString TOKcommDlg::DeviceOf(int portNumber) const
{
    const auto pending = pending_.constFind(portNumber);
    return pending != pending_.constEnd() ? *pending : settings_.PortDevice(portNumber);
}

const PortEntry* TOKcommDlg::Find(const QString& path) const
{
    for (const PortEntry& entry : entries_) {
        if (path == entry.StablePath || path == entry.Device) {
            return &entry;
        }
    }
    // Another name of a listed device (a link of the user's own, say).
    const QString device = QFileInfo(path).canonicalFilePath();
    for (const PortEntry& entry : entries_) {
        if (!device.isEmpty() && device == entry.Device) {
            return &entry;
        }
    }
    return nullptr;
}

const PortEntry* TOKcommDlg::Current() const
{
    const QListWidgetItem* item = LBporty1->currentItem();
    if (item == nullptr || !item->data(EntryRole).isValid()) {
        return nullptr;
    }
    const int index = item->data(EntryRole).toInt();
    return index >= 0 && index < entries_.size() ? &entries_[index] : nullptr;
}

// The numbers whose device this is, by the name stored or by where it leads.
QString TOKcommDlg::AssignedTo(const PortEntry& entry, const QMap<int, QString>& assigned)
{
    QStringList numbers;
    for (auto it = assigned.constBegin(); it != assigned.constEnd(); ++it) {
        const QString& path = it.value();
        if (path == entry.StablePath || path == entry.Device ||
            (entry.Access != PortAccess::Missing && QFileInfo(path).canonicalFilePath() == entry.Device)) {
            numbers << QStringLiteral("COM%1").arg(it.key());
        }
    }
    return numbers.join(QStringLiteral(", "));
}

}  // namespace voskar
