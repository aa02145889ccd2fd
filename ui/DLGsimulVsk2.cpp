// The simulation window: plays the partner module, sending the chosen aspects and inputs every
// 600 ms and showing what the module asked for.

#include "DLGsimulVsk2.h"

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
#include "look.h"
#include "spin_edit.h"
#include "transfer_engine.h"

namespace voskar {

namespace {

// The aspect lists fill the grid column by column, five lists to a column. Each column group takes
// three grid columns: a label, a list, and a spacer.
constexpr int ListsPerColumn = 5;
// The pixel size of the bold "Upozornění:" heading in the notice.
constexpr int NoticeFontPixels = 15;

// Labels "Návěst 1".."Návěst 8" are Label1..Label8, and "Návěst 9".."Návěst 15" Label14..Label20.
QString NavLabelName(int signalNumber)
{
    // The shift of five applies only above 8, so the names Label9 to Label13 are never produced
    // here.
    return QStringLiteral("Label%1").arg(signalNumber <= 8 ? signalNumber : signalNumber + 5);
}

// A number label wide enough for its largest text, so that the window keeps its size.
QLabel* NumberLabel(const char* name, const QString& widest, bool bold, QWidget* parent)
{
    // Each number label starts as "0" until the first timer tick writes the live values into it.
    QLabel* label = NewCaption(QString::fromLatin1(name), QStringLiteral("0"), parent);
    if (bold) {
        QFont font = WindowFont();
        font.setBold(true);
        label->setFont(font);
    }
    // The width comes from a sample text rather than the current text, for example "15" for a
    // requested signal or "0000000" for the received count. A growing number therefore does not
    // resize the fixed-size window.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(widest));
    return label;
}

// Places the caption in grid column 0 and box i in column i+1. Each box is named prefix plus n and
// captioned textPrefix plus n: for "CBsen" and "S" the third box is CBsen3 with text "S3". N comes
// from the array, so every slot is filled.
template <std::size_t N>
void CheckBoxRow(QLabel* caption, const char* namePrefix, const char* textPrefix, std::array<QCheckBox*, N>& boxes,
                 QGridLayout* grid, int row, QWidget* parent)
{
    grid->addWidget(caption, row, 0);
    for (std::size_t i = 0; i < N; ++i) {
        const int n = static_cast<int>(i) + 1;
        boxes[i] = NewCheckBox(QStringLiteral("%1%2").arg(QLatin1String(namePrefix)).arg(n),
                               QStringLiteral("%1%2").arg(QLatin1String(textPrefix)).arg(n), parent);
        grid->addWidget(boxes[i], row, n);
    }
}

}  // namespace

// The Build calls stack their rows top to bottom in the order they are called. The timer is
// created here but started only in showEvent.
TSimulForm1::TSimulForm1(const WindowContext& context, bool developerMode, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      engine_(context.Engine),
      live_(context.Live),
      developerMode_(developerMode)
{
    setObjectName(QStringLiteral("SimulForm1"));
    setWindowTitle(QStringLiteral("Simulace VOSKAR č.2"));
    setFont(WindowFont());

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    BuildAspectLists(layout);
    BuildRequestLine(layout);
    BuildPartnerInputs(layout);
    BuildDeveloperControls(layout);
    BuildNoticeAndClose(layout);
    // The window is locked to the layout's size hint, which is why the number labels reserve their
    // widest text.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Every tick sends one partner frame, so this interval is the simulated partner's beat.
    Timer1->setInterval(PartnerFrameIntervalMs);

    connect(Timer1, &QTimer::timeout, this, &TSimulForm1::Timer1Timer);
    connect(Button1, &QPushButton::clicked, this, &TSimulForm1::Button1Click);
}

void TSimulForm1::BuildAspectLists(QVBoxLayout* layout)
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    // Example for the grid position: i = 7 gives grid row 7 % 5 = 2 and column 7 / 5 * 3 = 3, so
    // label 8 sits in column 3 and its list in column 4.
    for (int i = 0; i < SignalCount; ++i) {
        const int n = i + 1;
        // Not editable, so a list always has an item chosen: "STUJ" from the start.
        auto* list = new QComboBox(this);
        list->setObjectName(QStringLiteral("CBoxNav%1").arg(n));
        list->addItems({QStringLiteral("STUJ"), QStringLiteral("40km/h"), QStringLiteral("přivolávací n."),
                        QStringLiteral("VOLNO")});
        // Inputs sends currentIndex as the aspect code. The item order therefore fixes the codes:
        // 0 STUJ, 1 40km/h, 2 přivolávací n., 3 VOLNO.
        list->setCurrentIndex(0);
        list->setToolTip(QStringLiteral("Vyberte signální kód"));
        QLabel* label = LabelFor(list, QStringLiteral("Návěst %1").arg(n), NavLabelName(n));
        const int column = i / ListsPerColumn * 3;
        grid->addWidget(label, i % ListsPerColumn, column);
        grid->addWidget(list, i % ListsPerColumn, column + 1);
        LabelNav[static_cast<std::size_t>(i)] = label;
        CBoxNav[static_cast<std::size_t>(i)] = list;
    }
    // Columns 2 and 5 are the empty spacers between the three column groups.
    grid->setColumnMinimumWidth(2, 14);
    grid->setColumnMinimumWidth(5, 14);
    layout->addLayout(grid);
}

void TSimulForm1::BuildRequestLine(QVBoxLayout* layout)
{
    Label22 = NewCaption(QStringLiteral("Label22"), QStringLiteral("Voskar se dotazuje na návěsti č. "), this);
    LBreqNavA = NumberLabel("LBreqNavA", QStringLiteral("15"), true, this);
    Label23 = NewCaption(QStringLiteral("Label23"), QStringLiteral("a"), this);
    LBreqNavB = NumberLabel("LBreqNavB", QStringLiteral("15"), true, this);
    Label21 = NewCaption(QStringLiteral("Label21"), QStringLiteral("Příjato zpráv:"), this);
    LBtikRX = NumberLabel("LBtikRX", QStringLiteral("0000000"), false, this);

    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(Label22);
    row->addWidget(LBreqNavA);
    row->addWidget(Label23);
    row->addWidget(LBreqNavB);
    row->addStretch(1);
    row->addWidget(Label21);
    row->addWidget(LBtikRX);
    layout->addLayout(row);
}

void TSimulForm1::BuildPartnerInputs(QVBoxLayout* layout)
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    Label10 = NewCaption(QStringLiteral("Label10"), QStringLiteral("Simul senzoru"), this);
    CheckBoxRow(Label10, "CBsen", "S", CBsen, grid, 0, this);
    Label9 = NewCaption(QStringLiteral("Label9"), QStringLiteral("Simul obsazeni"), this);
    CheckBoxRow(Label9, "CBdet", "D", CBdet, grid, 1, this);
    // The stretch after the last checkbox keeps the boxes packed against their captions.
    grid->setColumnStretch(PartnerInputCount + 1, 1);
    layout->addLayout(grid);
}

void TSimulForm1::BuildDeveloperControls(QVBoxLayout* layout)
{
    const QString trackHint = QStringLiteral("Simulace obsaz. koleje");
    const QString entryHint = QStringLiteral("Směr vjezdu");

    // Track numbers range from 0 to MaxTrackNumber. 0 is both the lowest value and the starting
    // value.
    SEkolejA = NewSpinEdit(QStringLiteral("SEkolejA"), 0, MaxTrackNumber, 0, this, trackHint);
    LBkolej1 = LabelFor(SEkolejA, QStringLiteral("Kolej A/B"), QStringLiteral("LBkolej1"));
    // One label serves both tracks, and both entry boxes read "S1": the names tell them apart.
    SEkolejA->setAccessibleName(QStringLiteral("Kolej A"));
    CBvjezd1 = NewCheckBox(QStringLiteral("CBvjezd1"), QStringLiteral("S1"), this);
    CBvjezd1->setToolTip(entryHint);
    CBvjezd1->setAccessibleName(QStringLiteral("Směr vjezdu A"));
    SEkolejB = NewSpinEdit(QStringLiteral("SEkolejB"), 0, MaxTrackNumber, 0, this, trackHint);
    SEkolejB->setAccessibleName(QStringLiteral("Kolej B"));
    CBvjezd2 = NewCheckBox(QStringLiteral("CBvjezd2"), QStringLiteral("S1"), this);
    CBvjezd2->setToolTip(entryHint);
    CBvjezd2->setAccessibleName(QStringLiteral("Směr vjezdu B"));

    // The request number ranges from 0 to MaxRequestNumber, which is 14.
    SEnavREQa = NewSpinEdit(QStringLiteral("SEnavREQa"), 0, MaxRequestNumber, 0, this);
    LBreqA = LabelFor(SEnavREQa, QStringLiteral("Req A"), QStringLiteral("LBreqA"));
    LBspeedA = NewCaption(QStringLiteral("LBspeedA"), QStringLiteral("A="), this);
    LBspeedA->setMinimumWidth(LBspeedA->fontMetrics().horizontalAdvance(QStringLiteral("A=0")));

    // Collects the eight controls whose visibility follows developer mode. The count matches the
    // array declared in the header.
    developerControls_ = {LBkolej1, SEkolejA, CBvjezd1, SEkolejB, CBvjezd2, LBreqA, SEnavREQa, LBspeedA};
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    for (QWidget* control : developerControls_) {
        row->addWidget(control);
        if (control == CBvjezd2) {
            // A gap of 16 pixels separates the track and entry controls from the request controls.
            row->addSpacing(16);
        }
        // The setting is read once at start-up, so the controls show or hide for the whole run.
        control->setVisible(developerMode_);
    }
    row->addStretch(1);
    layout->addLayout(row);
}

void TSimulForm1::BuildNoticeAndClose(QVBoxLayout* layout)
{
    Label11 = NewCaption(QStringLiteral("Label11"), QStringLiteral("Upozornění:"), this);
    QFont heading = WindowFont(NoticeFontPixels);
    heading.setBold(true);
    Label11->setFont(heading);
    Label12 = NewCaption(QStringLiteral("Label12"), QStringLiteral("Pro simulaci komunikace VOSKAR <-> VOSKAR"), this);
    Label13 = NewCaption(QStringLiteral("Label13"), QStringLiteral("nutno odpojit konfig. propojku na DPS"), this);

    Button1 = new QPushButton(QStringLiteral("ZAVŘÍT"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Without auto-default the button never becomes the default just by getting focus. Enter
    // elsewhere in the window therefore does not close it.
    Button1->setAutoDefault(false);

    auto* notice = new QVBoxLayout;
    notice->setSpacing(2);
    notice->addWidget(Label11);
    notice->addWidget(Label12);
    notice->addWidget(Label13);
    auto* row = new QHBoxLayout;
    row->addLayout(notice);
    row->addStretch(1);
    row->addWidget(Button1, 0, Qt::AlignBottom);
    layout->addSpacing(4);
    layout->addLayout(row);
}

void TSimulForm1::showEvent(QShowEvent* event)
{
    // A restore after minimising must not shift the frames' beat.
    if (!event->spontaneous()) {
        // QTimer does not fire on start, so the first frame goes out one interval (600 ms) after
        // the window appears.
        Timer1->start();
    }
    QDialog::showEvent(event);
}

void TSimulForm1::done(int result)
{
    // A reply still on its way is not decoded: the exchange ends here.
    Timer1->stop();
    // The timer stops before the engine leaves simulation, so no tick can ask for another frame
    // after EndSimulation.
    engine_.EndSimulation();
    QDialog::done(result);
}

void TSimulForm1::Button1Click()
{
    // accept() reaches done(), which ends the exchange as the close box and Escape do.
    accept();
}

PartnerInputs TSimulForm1::Inputs() const
{
    // Gathers a snapshot of every control into one PartnerInputs value on each tick. Changes
    // therefore take effect on the next frame without any signal wiring.
    PartnerInputs in;
    in.RequestNumber = SEnavREQa->value();
    for (std::size_t i = 0; i < CBoxNav.size(); ++i) {
        in.Aspects[i] = CBoxNav[i]->currentIndex();
    }
    in.DeveloperMode = developerMode_;
    in.TrackA = SEkolejA->value();
    in.EntryA = CBvjezd1->isChecked();
    in.TrackB = SEkolejB->value();
    in.EntryB = CBvjezd2->isChecked();
    // Both arrays are zero-initialised and then fully overwritten from the PartnerInputCount
    // checkbox pairs before BitMask packs them.
    std::array<bool, PartnerInputCount> detectors{};
    std::array<bool, PartnerInputCount> sensors{};
    for (std::size_t i = 0; i < detectors.size(); ++i) {
        detectors[i] = CBdet[i]->isChecked();
        sensors[i] = CBsen[i]->isChecked();
    }
    in.DetectorMask = BitMask(detectors);
    in.SensorMask = BitMask(sensors);
    return in;
}

void TSimulForm1::Timer1Timer()
{
    // The frame is built from the current controls plus the signal numbers the module last
    // requested, which are read from the shared live state.
    live_.SimFrame = ComposeSimFrame(Inputs(), live_.ReqNavA, live_.ReqNavB);
    // The engine accepts the request only from idle or while waiting for a reply, so a tick that
    // finds it elsewhere does not start a new frame.
    engine_.RequestSimulationFrame();  // from idle or the wait for a reply only
    // The labels show the shared live state as it stands after this tick's request.
    LBtikRX->setText(QString::number(live_.TikRX));
    LBreqNavA->setText(QString::number(live_.ReqNavA));
    LBreqNavB->setText(QString::number(live_.ReqNavB));
    LBspeedA->setText(QString::number(live_.SpeedA));
}

}  // namespace voskar
