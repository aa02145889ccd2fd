// The test window: sends a point, relay or signal command by hand, says what it sent, and shows
// the module's inputs, faded with the time of their reading whenever they are not live.

#include "DLGmanServis2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "dialog_parts.h"
#include "input_lamp.h"
#include "look.h"
#include "radio_group.h"
#include "spin_edit.h"
#include "transfer_engine.h"
#include "transfer_status.h"

namespace voskar {

namespace {

// Lamp colours: yellow lights TL1..TL15, red lights TL16 and the DET lamps, green lights the SN
// lamps; aqua is the unlit colour of TL15 and TL16, white that of every other lamp.
constexpr QRgb Yellow = qRgb(255, 255, 0);
constexpr QRgb White = qRgb(255, 255, 255);
constexpr QRgb Aqua = qRgb(0, 255, 255);
constexpr QRgb Red = qRgb(255, 0, 0);
constexpr QRgb Green = qRgb(0, 128, 0);

// Relay boxes go to grid row i / 8 and column i % 8, so R9 (i = 8) starts the second row under R1.
constexpr int RelaysPerRow = 8;
constexpr int LampSpacing = 6;
constexpr int MarkedLamp = 8;  // TL8 and SN8 close their group with a wider outline
// Status requests in a row without a reply after which the module counts as silent (about 1.2 s).
constexpr int SilentRequests = 3;

// Button5 carries the on caption only while a poll is believed to run; ShowPollCaption compares
// the button's text with it to tell whether the button still claims that reading runs.
const QString PollOnCaption = QStringLiteral("Opak. čtení ZAP");
const QString PollOffCaption = QStringLiteral("Opak. čtení VYP");

// "R1, R5" for the ticked relays.
QString RelayList(const std::array<bool, RelayCount>& ticked)
{
    // Index i names relay R(i + 1). With nothing ticked the list is empty, and Button2Click uses
    // that to describe the command as all relays off.
    QStringList names;
    for (std::size_t i = 0; i < ticked.size(); ++i) {
        if (ticked[i]) {
            names << QStringLiteral("R%1").arg(i + 1);
        }
    }
    return names.join(QStringLiteral(", "));
}

// The words of an aspect item without its number and lamp picture: "40kmh (příští náv. VOLNO)".
QString AspectWords(const QString& item)
{
    // Everything after the first ']' is kept and its runs of spaces are collapsed. An item with no
    // bracket is only simplified.
    const qsizetype bracket = item.indexOf(QLatin1Char(']'));
    return (bracket < 0 ? item : item.mid(bracket + 1)).simplified();
}

QPushButton* SetButton(const char* name, const QString& accessibleName, QWidget* parent)
{
    // The button's visible text is always "Set"; what it sends comes only from the slot connected
    // to it in the constructor.
    auto* button = new QPushButton(QStringLiteral("Set"), parent);
    button->setObjectName(QString::fromLatin1(name));
    // Three buttons read "Set": the name says which row each one sends.
    button->setAccessibleName(accessibleName);
    // With auto-default off, a Set button never becomes the dialog's default, so Enter in a spin
    // box sends no command.
    button->setAutoDefault(false);
    return button;
}

// One row of lamps under its caption; the caption's marks (TL1, TL8, ...) stand over their lamps.
template <std::size_t N>
QVBoxLayout* LampRow(QLabel* caption, const std::array<InputLamp*, N>& lamps)
{
    // The trailing stretch keeps the lamps packed to the left at a fixed spacing, which keeps them
    // under the marks in the caption text above.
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

// The three output rows, the input lamps and the close row are built first. The signal connections
// come after them because the Build functions are what create Button1, Button2, Button4 and
// Button5. Timer1 only gets its interval here: showEvent starts it and hideEvent stops it.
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
    LBodeslano1 = new QLabel(this);
    LBodeslano1->setObjectName(QStringLiteral("LBodeslano1"));
    // Plain text, so a description is shown exactly as it is built and is never read as markup.
    LBodeslano1->setTextFormat(Qt::PlainText);
    // Room for the longest texts from the start, so that the window does not jump at a Set.
    LBodeslano1->setMinimumWidth(LBodeslano1->fontMetrics().horizontalAdvance(
        QStringLiteral("Odesláno: návěstidlo 15, výstraha (příští náv. STUJ)")));
    auto* closeRow = new QHBoxLayout;
    closeRow->addWidget(LBodeslano1);
    closeRow->addStretch(1);
    closeRow->addWidget(Button3);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(outputs);
    layout->addSpacing(10);
    layout->addLayout(inputs);
    layout->addSpacing(6);
    layout->addLayout(closeRow);
    // The window takes its layout's size and cannot be resized. The minimum width of LBodeslano1
    // above keeps longer messages from changing that size.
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

    // Item 0 is straight and item 1 is the turnout. Button1Click maps these two indices to its
    // description words.
    RGvyh1 = new RadioGroup(QStringLiteral("poloha"), {QStringLiteral("rovně"), QStringLiteral("odbočka")}, 2, this);
    RGvyh1->SetName(QStringLiteral("RGvyh1"));
    // No position is chosen at first. Button1Click then describes the command as "bez polohy" but
    // still sends the index as it stands.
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
    // The stretch column after the last box column keeps the relay boxes packed to the left of the
    // row.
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
    // The placeholder stands in the box while no item is current. Button4Click then sees a
    // negative index and describes the command as having no aspect code.
    CBox1navest->setPlaceholderText(QStringLiteral("kód návěsti"));
    CBox1navest->setCurrentIndex(NoItem);
    CBox1navest->setAccessibleName(QStringLiteral("kód návěsti"));
    // The box widens to its longest item, so every item is readable without being cut.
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
        // Lamp numbers are 1-based. For example, n = 15 gives yellow on aqua, n = 16 gives red on
        // aqua, and n = 8 gets the wider outline.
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
    // The spaces in these captions place TL1, TL8, TL14 and their like over their lamps.
    Label2 = NewCaption(QStringLiteral("Label2"),
                        QStringLiteral("TL1      tlačítko       TL8                        TL14"), this);
    Label3 = NewCaption(QStringLiteral("Label3"), QStringLiteral("SN1      snímač      SN8"), this);
    Label4 = NewCaption(QStringLiteral("Label4"), QStringLiteral("DET1    obsazení    DET8"), this);

    LBstav1 = new QLabel(this);
    LBstav1->setObjectName(QStringLiteral("LBstav1"));
    LBstav1->setTextFormat(Qt::PlainText);

    Button5 = new QPushButton(QStringLiteral("Čtení vstupu ZAP"), this);
    Button5->setObjectName(QStringLiteral("Button5"));
    Button5->setAutoDefault(false);

    auto* rows = new QVBoxLayout;
    rows->setSpacing(6);
    rows->addLayout(LampRow(Label2, ShTL));
    rows->addLayout(LampRow(Label3, ShSN));
    rows->addLayout(LampRow(Label4, ShDET));
    auto* poll = new QVBoxLayout;
    poll->addStretch(1);
    poll->addWidget(Button5);
    poll->addWidget(LBstav1);
    poll->addStretch(1);
    grid->addLayout(rows, row, 0);
    grid->addLayout(poll, row, 1);
    grid->setColumnStretch(0, 1);
}

void TManualForm2::showEvent(QShowEvent* event)
{
    // A restore after minimising is no new opening: a poll that runs keeps the Set buttons off.
    if (!event->spontaneous()) {
        SetButtonsEnabled(true);
        // Closing stopped any poll: the toggle must not claim that reading still runs.
        ShowPollCaption();
    }
    // The first paint runs here rather than one timer interval later, so the lamps never show a
    // stale look after opening.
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
    // Every way of closing the dialog ends here: ZAVŘÍT accepts, and the close box and Escape
    // reject. So a running poll never outlives the window, and showEvent must reset the buttons
    // and the poll caption.
    engine_.StopStatusPoll();
    QDialog::done(result);
}

void TManualForm2::SetButtonsEnabled(bool enabled)
{
    // Only the three Set buttons are affected. Button5 and ZAVŘÍT stay usable, so the poll can
    // still be stopped and the window closed.
    Button1->setEnabled(enabled);
    Button2->setEnabled(enabled);
    Button4->setEnabled(enabled);
}

void TManualForm2::SendCommand(const Message& command, const QString& description)
{
    // A busy engine sends nothing, now or later: the command is dropped, and the line says so.
    live_.PendingCommand.assign(command.begin(), command.end());
    if (engine_.RequestSendOnce()) {
        LBodeslano1->setText(QStringLiteral("Odesláno: ") + description);
    } else {
        LBodeslano1->setText(QStringLiteral("Neodesláno: modul je zaneprázdněn (%1)")
                                 .arg(QString::fromStdString(BusyActivityText(engine_))));
    }
}

void TManualForm2::Button1Click()
{
    // Any index other than 0 or 1, including none chosen, is described as "bez polohy". The index
    // itself goes unchanged into PointSetCommand.
    const int position = RGvyh1->ItemIndex();
    const QString where = position == 0   ? QStringLiteral("rovně")
                          : position == 1 ? QStringLiteral("odbočka")
                                          : QStringLiteral("bez polohy");
    SendCommand(PointSetCommand(SEvyh1->value(), position),
                QStringLiteral("přestavník %1 %2").arg(SEvyh1->value()).arg(where));
}

void TManualForm2::Button2Click()
{
    // Box i gives relay R(i + 1). With R1 and R5 ticked the line reads "relé R1, R5"; with none it
    // reads "relé, všechna vypnuta".
    std::array<bool, RelayCount> ticked{};
    for (std::size_t i = 0; i < ticked.size(); ++i) {
        ticked[i] = CBrele[i]->isChecked();
    }
    const QString relays = RelayList(ticked);
    SendCommand(RelaySetCommand(BitMask(ticked)),
                relays.isEmpty() ? QStringLiteral("relé, všechna vypnuta") : QStringLiteral("relé ") + relays);
}

void TManualForm2::Button4Click()
{
    // The combo index is the aspect code, so item "4: ..." sends code 4. A negative index is still
    // passed to SignalSetCommand.
    const int aspect = CBox1navest->currentIndex();
    SendCommand(SignalSetCommand(SEnav1->value(), aspect),
                QStringLiteral("návěstidlo %1, %2")
                    .arg(SEnav1->value())
                    .arg(aspect < 0 ? QStringLiteral("bez kódu návěsti") : AspectWords(CBox1navest->itemText(aspect))));
}

// A start is tried first. If it fails while a poll runs, the click turns that poll off; if it
// fails otherwise, the engine is busy and the line shows why. Only a start records the reply
// count, so a later reply count is what InputsCurrent measures from.
void TManualForm2::Button5Click()
{
    if (engine_.StartStatusPoll()) {
        repliesAtPollStart_ = live_.StatusReplies;
        Button5->setText(PollOnCaption);
        SetButtonsEnabled(false);
    } else if (engine_.Polling()) {
        engine_.StopStatusPoll();
        Button5->setText(PollOffCaption);
        SetButtonsEnabled(true);
    } else {
        LBodeslano1->setText(QString::fromStdString(BusyText(engine_)));
    }
    Timer1Timer();  // the lamps' liveness follows the toggle at once
}

// This can only switch the caption to off, once no poll runs. It never switches it on; only
// Button5Click does that.
void TManualForm2::ShowPollCaption()
{
    if (!engine_.Polling() && Button5->text() == PollOnCaption) {
        Button5->setText(PollOffCaption);
    }
}

// Inputs count as live only while polling, after at least one reply newer than this poll's start,
// and with fewer than three requests in a row unanswered. For example, with a start count of 10,
// 11 replies and 2 unanswered requests the lamps are live; a third unanswered request fades them.
// A negative start count never counts as live.
bool TManualForm2::InputsCurrent() const
{
    return engine_.Polling() && repliesAtPollStart_ >= 0 && live_.StatusReplies > repliesAtPollStart_ &&
           engine_.UnansweredStatusRequests() < SilentRequests;
}

void TManualForm2::Button3Click()
{
    accept();
}

void TManualForm2::Timer1Timer()
{
    // The time shown is when a paint first sees a new reply count, not when the reply arrived, so
    // it can lag by up to one timer interval. lastReading_ stays null until the first reply is
    // seen.
    if (live_.StatusReplies != repliesSeen_) {
        repliesSeen_ = live_.StatusReplies;
        lastReading_ = QTime::currentTime();
    }
    const bool current = InputsCurrent();
    const QString reading = lastReading_.isNull()
                                ? QStringLiteral("stav vstupů dosud nečten")
                                : QStringLiteral("stav vstupů z ") + lastReading_.toString(QStringLiteral("HH:mm:ss"));
    // The label is set only when its text changes, which saves a relayout and repaint on every
    // tick.
    if (LBstav1->text() != reading) {
        LBstav1->setText(reading);
    }
    for (InputLamp* lamp : ShTL) {
        lamp->SetCurrent(current);
    }
    for (InputLamp* lamp : ShSN) {
        lamp->SetCurrent(current);
    }
    for (InputLamp* lamp : ShDET) {
        lamp->SetCurrent(current);
    }
    // Bit i of each input word lights lamp i + 1. For example, ButtonInputs = 5 (bits 0 and 2)
    // lights TL1 and TL3 and leaves the others unlit.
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
