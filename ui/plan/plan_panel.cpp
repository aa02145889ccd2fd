/*
 * Keeps a stack of pages in step with the selected plan element and turns each field edit into one
 * call on the PlanDocument. ShowSelection stores the single shown element. Refresh looks it up in
 * the document's plan, fills the matching page and raises it; Refresh also runs on every change of
 * the document. While filling_ is set, the handlers of field changes return at once, so filling
 * fields from the plan makes no edits. When an edit gives an element a new key, or adds one, the
 * panel emits selectRequested for it.
 */
#include "plan_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "plan_edits.h"

namespace voskar {

namespace {

// These are the indices of the pages in the order the constructor adds them to pages_. Refresh
// raises a page by this index, so the two orders must match.
enum Page { HintPage, NodePage, TrackPage, SignalPage, ButtonPage };

QString Qs(const std::string& text)
{
    return QString::fromStdString(text);
}

// Gives the widget its object name and accessible name, then returns it, so creating and naming
// fit in one expression.
template <typename T>
T* Named(T* widget, const char* name, const QString& accessible)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setAccessibleName(accessible);
    return widget;
}

QSpinBox* SpinBox(const char* name, const QString& accessible, int lowest, int highest)
{
    auto* box = Named(new QSpinBox, name, accessible);
    box->setRange(lowest, highest);
    box->setKeyboardTracking(false);  // one edit when the typing ends, not one per digit
    return box;
}

// "—" and the inputs 1..8 with their partner's 9..16, by the name a plan writes.
QComboBox* InputBox(const char* name, const QString& accessible, std::string (*nameOf)(int))
{
    auto* box = Named(new QComboBox, name, accessible);
    // Data 0 stands for no input. SelectData on 0 picks the dash, and the track handler passes
    // this 0 on to the document.
    box->addItem(QStringLiteral("—"), 0);
    // Each input number is both the item's data and, through nameOf, its text, giving 2 *
    // PlanInputCount items after the dash.
    for (int input = 1; input <= 2 * PlanInputCount; ++input) {
        box->addItem(Qs(nameOf(input)), input);
    }
    return box;
}

// Picks the item whose data equals data. findData gives -1 when none does, and max turns that into
// index 0: the dash, or the first neighbour.
void SelectData(QComboBox* box, const QVariant& data)
{
    box->setCurrentIndex(std::max(0, box->findData(data)));
}

// Rebuilds the box from the node's neighbours, each id serving as both text and data. A current id
// not among them leaves the first neighbour selected, and an empty list leaves the box empty.
void FillNeighbours(QComboBox* box, const std::vector<std::string>& neighbours, const std::string& current)
{
    box->clear();
    for (const std::string& id : neighbours) {
        box->addItem(Qs(id), Qs(id));
    }
    SelectData(box, Qs(current));
}

// The signal names in the order N1..N15, rN1..rN15: index 0..29.
int SignalIndex(const PlanSignal& signal)
{
    // For example, number 3 gives 2 without partner and PlanSignalCount + 2 with it. The
    // constructor fills signalName_ in this same order, and SignalChosen turns an index back with
    // % and >=.
    return (signal.partner ? PlanSignalCount : 0) + signal.number - 1;
}

}  // namespace

// Every page is built once here; afterwards only the fields' values change. The changed connection
// makes any edit of the document, from this panel or elsewhere, refill the shown page.
PlanElementPanel::PlanElementPanel(PlanDocument& document, QWidget* parent) : QWidget(parent), document_(document)
{
    setObjectName(QStringLiteral("PlanPanel1"));
    pages_ = new QStackedWidget(this);
    hint_ = new QLabel(QStringLiteral("Vyberte uzel, úsek, návěstidlo nebo tlačítko."));
    hint_->setWordWrap(true);
    hint_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Added in the order of Page: hint, node, track, signal, button.
    pages_->addWidget(hint_);
    pages_->addWidget(BuildNodePage());
    pages_->addWidget(BuildTrackPage());
    pages_->addWidget(BuildSignalPage());
    pages_->addWidget(BuildButtonPage());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages_);
    connect(&document_, &PlanDocument::changed, this, &PlanElementPanel::Refresh);
}

QWidget* PlanElementPanel::BuildNodePage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    nodeId_ = Named(new QLineEdit, "PlanNodeId1", QStringLiteral("Uzel"));
    nodeId_->setMaxLength(static_cast<int>(PlanIdMaxLength));
    // editingFinished makes one rename when the user leaves the field or presses Enter, not one
    // per key.
    connect(nodeId_, &QLineEdit::editingFinished, this, &PlanElementPanel::NodeRenamed);
    form->addRow(QStringLiteral("&Uzel:"), nodeId_);
    nodeX_ = SpinBox("PlanNodeX1", QStringLiteral("Sloupec"), 0, PlanGridLast);
    nodeY_ = SpinBox("PlanNodeY1", QStringLiteral("Řádek"), 0, PlanGridLast);
    // Both coordinates go to one handler, which moves the node by the difference from its current
    // place.
    connect(nodeX_, &QSpinBox::valueChanged, this, &PlanElementPanel::NodeMoved);
    connect(nodeY_, &QSpinBox::valueChanged, this, &PlanElementPanel::NodeMoved);
    form->addRow(QStringLiteral("&X:"), nodeX_);
    form->addRow(QStringLiteral("&Y:"), nodeY_);
    nodeEnd_ = Named(new QComboBox, "PlanNodeEnd1", QStringLiteral("Konec"));
    // Each end is stored as its enum value, so SelectData and NodeEndChosen convert it directly.
    nodeEnd_->addItem(QStringLiteral("—"), static_cast<int>(PlanEnd::None));
    nodeEnd_->addItem(QStringLiteral("zarážka"), static_cast<int>(PlanEnd::Stop));
    nodeEnd_->addItem(QStringLiteral("trať"), static_cast<int>(PlanEnd::Line));
    nodeEnd_->addItem(QStringLiteral("sousední modul"), static_cast<int>(PlanEnd::Partner));
    // activated fires only on a user's choice, not on setCurrentIndex, so refilling the box never
    // sends an edit through it.
    connect(nodeEnd_, &QComboBox::activated, this, &PlanElementPanel::NodeEndChosen);
    form->addRow(QStringLiteral("&Konec:"), nodeEnd_);
    // 0 is shown as the special text and means the node has no point machine.
    pointMachine_ = SpinBox("PlanPoint1", QStringLiteral("Výhybka"), 0, PlanPointCount);
    pointMachine_->setSpecialValueText(QStringLiteral("není"));
    connect(pointMachine_, &QSpinBox::valueChanged, this, &PlanElementPanel::PointChosen);
    form->addRow(QStringLiteral("&Výhybka:"), pointMachine_);
    pointToe_ = Named(new QComboBox, "PlanPointToe1", QStringLiteral("Hrot"));
    pointStraight_ = Named(new QComboBox, "PlanPointStraight1", QStringLiteral("Rovně"));
    // The machine, toe and straight leg all go through PointChosen, which sends them together.
    connect(pointToe_, &QComboBox::activated, this, &PlanElementPanel::PointChosen);
    connect(pointStraight_, &QComboBox::activated, this, &PlanElementPanel::PointChosen);
    form->addRow(QStringLiteral("&Hrot:"), pointToe_);
    form->addRow(QStringLiteral("&Rovně:"), pointStraight_);
    // This is a label, not a choice: the node's diverging neighbour is only shown here.
    pointDiverging_ = Named(new QLabel, "PlanPointDiverging1", QStringLiteral("Odbočka"));
    form->addRow(QStringLiteral("Odbočka:"), pointDiverging_);
    crossing_ = Named(new QCheckBox(QStringLiteral("&Křížení")), "PlanCrossing1", QStringLiteral("Křížení"));
    connect(crossing_, &QCheckBox::clicked, this, &PlanElementPanel::CrossingChosen);
    form->addRow(crossing_);
    addSignal_ = Named(new QPushButton(QStringLiteral("Přidat &návěstidlo")), "PlanAddSignal1",
                       QStringLiteral("Přidat návěstidlo"));
    addButton_ =
        Named(new QPushButton(QStringLiteral("Přidat &tlačítko")), "PlanAddButton1", QStringLiteral("Přidat tlačítko"));
    connect(addSignal_, &QPushButton::clicked, this, &PlanElementPanel::AddSignal);
    connect(addButton_, &QPushButton::clicked, this, &PlanElementPanel::AddButton);
    form->addRow(addSignal_);
    form->addRow(addButton_);
    return page;
}

QWidget* PlanElementPanel::BuildTrackPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    trackName_ = Named(new QLabel, "PlanTrackName1", QStringLiteral("Úsek"));
    form->addRow(QStringLiteral("Úsek:"), trackName_);
    trackDetector_ = InputBox("PlanTrackDetector1", QStringLiteral("Detektor"), &PlanDetectorName);
    connect(trackDetector_, &QComboBox::activated, this, &PlanElementPanel::TrackChosen);
    form->addRow(QStringLiteral("&Detektor:"), trackDetector_);
    // 0 shows the dash and stands for no station track.
    trackKolej_ = SpinBox("PlanTrackKolej1", QStringLiteral("Staniční kolej"), 0, MaxTrackNumber);
    trackKolej_->setSpecialValueText(QStringLiteral("—"));
    connect(trackKolej_, &QSpinBox::valueChanged, this, &PlanElementPanel::TrackChosen);
    form->addRow(QStringLiteral("&Kolej:"), trackKolej_);
    trackSensor_ = InputBox("PlanTrackSensor1", QStringLiteral("Snímač"), &PlanSensorName);
    connect(trackSensor_, &QComboBox::activated, this, &PlanElementPanel::TrackChosen);
    form->addRow(QStringLiteral("&Snímač:"), trackSensor_);
    return page;
}

QWidget* PlanElementPanel::BuildSignalPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    signalAt_ = Named(new QLabel, "PlanSignalAt1", QStringLiteral("Stojí u"));
    form->addRow(QStringLiteral("Stojí u:"), signalAt_);
    signalName_ = Named(new QComboBox, "PlanSignalName1", QStringLiteral("Návěstidlo"));
    for (int i = 0; i < 2 * PlanSignalCount; ++i) {
        // i runs over both halves: 0 up to PlanSignalCount - 1 give numbers 1 up to the count, and
        // the rest give the partner's. Only number and partner matter for the name.
        const PlanSignal signal{i % PlanSignalCount + 1, i >= PlanSignalCount, {}, {}, PlanSignalKind::Main, 0};
        signalName_->addItem(Qs(PlanSignalName(signal)), i);
    }
    connect(signalName_, &QComboBox::activated, this, &PlanElementPanel::SignalChosen);
    form->addRow(QStringLiteral("&Návěstidlo:"), signalName_);
    signalToward_ = Named(new QComboBox, "PlanSignalToward1", QStringLiteral("Směr k"));
    connect(signalToward_, &QComboBox::activated, this, &PlanElementPanel::SignalChosen);
    form->addRow(QStringLiteral("&Směr k:"), signalToward_);
    signalKind_ = Named(new QComboBox, "PlanSignalKind1", QStringLiteral("Druh"));
    signalKind_->addItem(QStringLiteral("hlavní"), static_cast<int>(PlanSignalKind::Main));
    signalKind_->addItem(QStringLiteral("seřaďovací"), static_cast<int>(PlanSignalKind::Shunt));
    connect(signalKind_, &QComboBox::activated, this, &PlanElementPanel::SignalChosen);
    form->addRow(QStringLiteral("&Druh:"), signalKind_);
    return page;
}

QWidget* PlanElementPanel::BuildButtonPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    buttonAt_ = Named(new QLabel, "PlanButtonAt1", QStringLiteral("Stojí u"));
    form->addRow(QStringLiteral("Stojí u:"), buttonAt_);
    buttonNumber_ = SpinBox("PlanButtonNumber1", QStringLiteral("Tlačítko"), 1, PlanButtonCount);
    buttonNumber_->setPrefix(QStringLiteral("TL"));
    connect(buttonNumber_, &QSpinBox::valueChanged, this, &PlanElementPanel::ButtonChosen);
    form->addRow(QStringLiteral("&Tlačítko:"), buttonNumber_);
    // Where a node has one button for the routes from it and another for those to it.
    buttonRole_ = Named(new QComboBox, "PlanButtonRole1", QStringLiteral("Úloha"));
    buttonRole_->addItem(QStringLiteral("ODKUD i KAM"), static_cast<int>(PlanButtonRole::Any));
    buttonRole_->addItem(QStringLiteral("jen ODKUD"), static_cast<int>(PlanButtonRole::From));
    buttonRole_->addItem(QStringLiteral("jen KAM"), static_cast<int>(PlanButtonRole::To));
    connect(buttonRole_, &QComboBox::activated, this, &PlanElementPanel::ButtonChosen);
    form->addRow(QStringLiteral("Ú&loha:"), buttonRole_);
    return page;
}

// Only a single selection fills the fields. Several or none clear shown_, so Refresh falls back to
// the hint; for example, three selected elements show "Vybráno prvků: 3".
void PlanElementPanel::ShowSelection(const std::vector<PlanElementRef>& selected)
{
    if (selected.size() == 1) {
        shown_ = selected.front();
    } else {
        shown_.reset();
        hint_->setText(selected.empty() ? QStringLiteral("Vyberte uzel, úsek, návěstidlo nebo tlačítko.")
                                        : QStringLiteral("Vybráno prvků: %1").arg(selected.size()));
    }
    Refresh();
}

// Focuses the first child of the current page that takes Tab focus and is enabled. On the hint
// page nothing is focused, because the label has no child widgets.
void PlanElementPanel::StartEditing()
{
    QWidget* page = pages_->currentWidget();
    for (QWidget* field : page->findChildren<QWidget*>()) {
        if ((field->focusPolicy() & Qt::TabFocus) != 0 && field->isEnabled()) {
            field->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// Looks the shown element up again in the current plan, since an edit may have moved, renamed or
// removed it. If it is not found, the hint page shows instead. filling_ covers the whole refill,
// so setValue on the spin boxes, which emits valueChanged, does not call back into the document.
void PlanElementPanel::Refresh()
{
    filling_ = true;
    const TrackPlan& plan = document_.Plan();
    int page = HintPage;
    if (shown_) {
        switch (shown_->Kind) {
        case PlanElementKind::Node:
            if (const auto found = FindPlanNode(plan, shown_->Key)) {
                ShowNode(plan.nodes[*found]);
                page = NodePage;
            }
            break;
        case PlanElementKind::Track:
            if (const auto found = FindPlanTrack(plan, shown_->Key, shown_->Other)) {
                ShowTrack(plan.tracks[*found]);
                page = TrackPage;
            }
            break;
        case PlanElementKind::Signal:
            // A signal is matched by the name that the element's key holds.
            for (const PlanSignal& signal : plan.planSignals) {
                if (PlanSignalName(signal) == shown_->Key) {
                    ShowSignal(signal);
                    page = SignalPage;
                }
            }
            break;
        case PlanElementKind::Button:
            // A button's key holds its number as text.
            if (const auto found = FindPlanButton(plan, std::stoi(shown_->Key))) {
                ShowButton(plan.buttons[*found]);
                page = ButtonPage;
            }
            break;
        }
    }
    pages_->setCurrentIndex(page);
    filling_ = false;
}

void PlanElementPanel::ShowNode(const PlanNode& node)
{
    nodeId_->setText(Qs(node.id));
    nodeX_->setValue(node.x);
    nodeY_->setValue(node.y);
    SelectData(nodeEnd_, static_cast<int>(node.end));
    const std::vector<std::string> neighbours = PlanNeighbours(document_.Plan(), node.id);
    pointMachine_->setValue(node.point);
    // A machine can be set on a node with exactly three neighbours. The box stays enabled on a
    // node that is already a point, so its number can still change.
    pointMachine_->setEnabled(neighbours.size() == 3 || node.IsPoint());
    FillNeighbours(pointToe_, neighbours, node.toe);
    FillNeighbours(pointStraight_, neighbours, node.straight);
    pointToe_->setEnabled(node.IsPoint());
    pointStraight_->setEnabled(node.IsPoint());
    pointDiverging_->setText(node.IsPoint() ? Qs(node.diverging) : QString());
    crossing_->setChecked(node.IsCrossing());
    // A crossing needs four neighbours. An existing crossing keeps the box enabled, so it can be
    // unchecked.
    crossing_->setEnabled(neighbours.size() == 4 || node.IsCrossing());
    // A signal faces toward a neighbour, so a node without tracks cannot take one.
    addSignal_->setEnabled(!neighbours.empty());
}

void PlanElementPanel::ShowTrack(const PlanTrack& track)
{
    trackName_->setText(Qs(track.from) + QStringLiteral(" – ") + Qs(track.to));
    SelectData(trackDetector_, track.detector);
    trackKolej_->setValue(track.kolej);
    SelectData(trackSensor_, track.sensor);
}

void PlanElementPanel::ShowSignal(const PlanSignal& signal)
{
    signalAt_->setText(Qs(signal.at));
    SelectData(signalName_, SignalIndex(signal));
    FillNeighbours(signalToward_, PlanNeighbours(document_.Plan(), signal.at), signal.toward);
    SelectData(signalKind_, static_cast<int>(signal.kind));
}

void PlanElementPanel::ShowButton(const PlanButton& button)
{
    buttonAt_->setText(Qs(button.at));
    buttonNumber_->setValue(button.number);
    SelectData(buttonRole_, static_cast<int>(button.role));
}

// The trimmed text is offered to the document. On success shown_ follows the new id, and
// selectRequested asks for the renamed node to be selected.
void PlanElementPanel::NodeRenamed()
{
    if (filling_ || !shown_ || shown_->Kind != PlanElementKind::Node) {
        return;
    }
    const std::string newId = nodeId_->text().trimmed().toStdString();
    // An unchanged name makes no edit.
    if (newId != shown_->Key && document_.RenameNode(shown_->Key, newId)) {
        shown_ = NodeRef(newId);
        emit selectRequested(*shown_);
    }
    Refresh();  // a refused name goes back to the node's own
}

void PlanElementPanel::NodeMoved()
{
    if (filling_ || !shown_ || shown_->Kind != PlanElementKind::Node) {
        return;
    }
    // Move takes offsets, so the node moves by the difference. For example, a node at x 4 with the
    // box at 6 moves by +2, 0.
    const PlanNode& node = document_.Plan().nodes[*FindPlanNode(document_.Plan(), shown_->Key)];
    // A refused move puts the boxes back to the node's place.
    if (!document_.Move({shown_->Key}, nodeX_->value() - node.x, nodeY_->value() - node.y)) {
        Refresh();
    }
}

void PlanElementPanel::NodeEndChosen()
{
    if (!filling_ && shown_) {
        document_.SetNodeEnd(shown_->Key, static_cast<PlanEnd>(nodeEnd_->currentData().toInt()));
    }
}

void PlanElementPanel::PointChosen()
{
    if (filling_ || !shown_) {
        return;
    }
    const std::vector<std::string> neighbours = PlanNeighbours(document_.Plan(), shown_->Key);
    std::string toe = pointToe_->currentData().toString().toStdString();
    std::string straight = pointStraight_->currentData().toString().toStdString();
    // A new point starts with its first two tracks as toe and straight leg; toe and straight leg
    // are never the same track.
    if (toe.empty() && !neighbours.empty()) {
        toe = neighbours[0];
    }
    // Worked through: with neighbours A, B and C and both choices empty, toe becomes A and
    // straight becomes B. With toe B and straight B, straight becomes A.
    if ((straight.empty() || straight == toe) && neighbours.size() > 1) {
        straight = neighbours[0] == toe ? neighbours[1] : neighbours[0];
    }
    // The machine number, toe and straight leg go as one edit, whichever field changed.
    document_.SetPoint(shown_->Key, pointMachine_->value(), toe, straight);
}

void PlanElementPanel::CrossingChosen()
{
    if (!filling_ && shown_) {
        document_.SetCrossing(shown_->Key, crossing_->isChecked());
    }
}

// Takes the lowest number without its own (non-partner) signal. The new signal stands at the shown
// node and faces its first neighbour. If every number is taken, nothing happens.
void PlanElementPanel::AddSignal()
{
    if (!shown_) {
        return;
    }
    const std::vector<std::string> neighbours = PlanNeighbours(document_.Plan(), shown_->Key);
    if (neighbours.empty()) {
        return;
    }
    for (int number = 1; number <= PlanSignalCount; ++number) {
        if (!FindPlanSignal(document_.Plan(), number, false)) {
            const PlanSignal signal{number, false, shown_->Key, neighbours.front(), PlanSignalKind::Main, 0};
            // Selection moves to the new signal only when the document accepts it.
            if (document_.PlaceSignal(signal)) {
                emit selectRequested(SignalRef(signal));
            }
            return;
        }
    }
}

// Places the lowest free button number at the shown node; if none is free, nothing happens.
void PlanElementPanel::AddButton()
{
    if (!shown_) {
        return;
    }
    for (int number = 1; number <= PlanButtonCount; ++number) {
        if (!FindPlanButton(document_.Plan(), number)) {
            if (document_.PlaceButton(number, shown_->Key)) {
                emit selectRequested(ButtonRef(number));
            }
            return;
        }
    }
}

// All three track fields go in one edit, whichever field changed. The shown reference itself
// identifies the track.
void PlanElementPanel::TrackChosen()
{
    if (!filling_ && shown_) {
        document_.SetTrack(*shown_, trackDetector_->currentData().toInt(), trackKolej_->value(),
                           trackSensor_->currentData().toInt());
    }
}

// Rebuilds the whole signal from the fields. Its node comes from the label, since a signal's node
// is not chosen here.
void PlanElementPanel::SignalChosen()
{
    if (filling_ || !shown_) {
        return;
    }
    const int index = signalName_->currentData().toInt();
    PlanSignal changed;
    // For example, index PlanSignalCount + 2 gives number 3 with partner true.
    changed.number = index % PlanSignalCount + 1;
    changed.partner = index >= PlanSignalCount;
    changed.at = signalAt_->text().toStdString();
    changed.toward = signalToward_->currentData().toString().toStdString();
    changed.kind = static_cast<PlanSignalKind>(signalKind_->currentData().toInt());
    // A new name is a new key, so shown_ follows it. After a refused change, Refresh puts the old
    // values back on screen.
    if (document_.ChangeSignal(*shown_, changed)) {
        shown_ = SignalRef(changed);
        emit selectRequested(*shown_);
    }
    Refresh();
}

// The number and role are sent together. A new number changes the button's key, so shown_ follows
// it.
void PlanElementPanel::ButtonChosen()
{
    if (filling_ || !shown_) {
        return;
    }
    const int number = buttonNumber_->value();
    const auto role = static_cast<PlanButtonRole>(buttonRole_->currentData().toInt());
    // The key's text is turned back into the button's old number.
    if (document_.ChangeButton(std::stoi(shown_->Key), number, role)) {
        shown_ = ButtonRef(number);
        emit selectRequested(*shown_);
    }
    Refresh();
}

}  // namespace voskar
