/*
 * Draws a track plan as graphics items and maps between items and plan elements. ShowPlan rebuilds
 * the whole scene: tracks, nodes, signals and buttons, each tagged with its element reference in
 * item data, then the problems written beside their elements. The selection is saved as references
 * before the clear and restored at the end. ShowPath replaces a separate layer of highlight items
 * kept in pathItems_. ElementOf, ItemOf, Select and ElementAt work through the data tags.
 */
#include "plan_scene.h"

#include <QBrush>
#include <QFont>
#include <QGraphicsItem>
#include <QGraphicsSceneMouseEvent>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPen>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace voskar {

namespace {

// What an item stands for: data keys of every element item.
constexpr int KindKey = 0;
constexpr int IdKey = 1;
constexpr int OtherKey = 2;

constexpr double TrackWidth = 3.0;
constexpr double DivergingWidth = 1.2;
constexpr double NodeRadius = 3.0;

const QColor TrackColour(40, 40, 40);
const QColor SelectedColour(0, 110, 220);
const QColor ProblemColour(200, 0, 0);
const QColor PathColour(255, 150, 0, 170);
const QColor SignalColour(0, 120, 0);
const QColor ShuntColour(0, 70, 200);

QFont SmallFont(double size)
{
    QFont font;
    font.setPointSizeF(size);
    return font;
}

// Stores the element reference in three data slots and makes the item selectable. ElementOf reads
// the reference back, and an item without KindKey data counts as decoration.
void Tag(QGraphicsItem* item, const PlanElementRef& element)
{
    item->setData(KindKey, static_cast<int>(element.Kind));
    item->setData(IdKey, QString::fromStdString(element.Key));
    item->setData(OtherKey, QString::fromStdString(element.Other));
    item->setFlag(QGraphicsItem::ItemIsSelectable);
}

QString Qs(const std::string& text)
{
    return QString::fromStdString(text);
}

// An id not in the plan gives the origin, the place of grid cell 0, 0.
QPointF NodePoint(const TrackPlan& plan, std::string_view id)
{
    const std::optional<std::size_t> found = FindPlanNode(plan, id);
    return found ? PlanScenePoint(plan.nodes[*found].x, plan.nodes[*found].y) : QPointF();
}

// Unit vector from one point to the other. Coincident points give (1, 0) instead of a division by
// zero.
QPointF Unit(QPointF from, QPointF to)
{
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    return length > 0 ? d / length : QPointF(1, 0);
}

// The right-hand side of a movement along u (y grows downward on the screen).
QPointF RightOf(QPointF u)
{
    // For example, moving right, (1, 0), gives (0, 1), which is downward on screen.
    return {-u.y(), u.x()};
}

// A track: a thick line, thinner along the diverging leg of a point at either end.
class TrackItem final : public QGraphicsItem {
public:
    TrackItem(QPointF a, QPointF b, bool thinAtA, bool thinAtB) : a_(a), b_(b), thinAtA_(thinAtA), thinAtB_(thinAtB) {}

    // The bounds grow by 5 on each side, so the 9-wide stroke from shape fits inside them.
    QRectF boundingRect() const override { return QRectF(a_, b_).normalized().adjusted(-5, -5, 5, 5); }
    QPainterPath shape() const override
    {
        QPainterPath line(a_);
        line.lineTo(b_);
        QPainterPathStroker stroker;
        // A band 9 wide around the line makes the thin track easy to click.
        stroker.setWidth(9);
        return stroker.createStroke(line);
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const QColor colour = isSelected() ? SelectedColour : TrackColour;
        // The thin part of a diverging leg: up to half the track, at most two cells.
        const double length = QLineF(a_, b_).length();
        // For example, a track 3 cells long is thin for 1.5 cells, and one 6 cells long for 2
        // cells.
        const double thin = std::min(length / 2, 2 * PlanCell);
        const QPointF u = Unit(a_, b_);
        const QPointF start = thinAtA_ ? a_ + u * thin : a_;
        const QPointF end = thinAtB_ ? b_ - u * thin : b_;
        // Widths in pixels: a plan zoomed out keeps lines that can be seen.
        QPen pen(colour, TrackWidth, Qt::SolidLine, Qt::FlatCap);
        pen.setCosmetic(true);
        painter->setPen(pen);
        painter->drawLine(start, end);
        pen.setWidthF(DivergingWidth);
        painter->setPen(pen);
        if (thinAtA_) {
            painter->drawLine(a_, start);
        }
        if (thinAtB_) {
            painter->drawLine(end, b_);
        }
    }

private:
    QPointF a_, b_;
    bool thinAtA_, thinAtB_;
};

// Selection shows in the colour of the outline rather than Qt's dashed frame.
class ShapeItem final : public QGraphicsPathItem {
public:
    using QGraphicsPathItem::QGraphicsPathItem;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
    {
        // The base paint gets a copy of the option without the selected state, so it never draws
        // Qt's dashed frame.
        QStyleOptionGraphicsItem plain(*option);
        plain.state &= ~QStyle::State_Selected;
        if (isSelected()) {
            // When selected, the same path and fill are drawn with a thicker pen in the selection
            // colour.
            painter->setPen(QPen(SelectedColour, 2.5));
            painter->setBrush(brush());
            painter->drawPath(path());
            return;
        }
        QGraphicsPathItem::paint(painter, &plain, widget);
    }
};

// Symbols and texts keep their size in pixels whatever the zoom: anchor is a place on the plan,
// offset is in pixels from it.
void Pinned(QGraphicsItem* item, QPointF anchor, QPointF offset = {})
{
    item->setPos(anchor);
    item->setTransform(QTransform::fromTranslate(offset.x(), offset.y()));
    // The flag keeps the item at pixel scale; its position still follows the plan, and the
    // translation moves it in pixels.
    item->setFlag(QGraphicsItem::ItemIgnoresTransformations);
}

QGraphicsSimpleTextItem* AddText(QGraphicsScene& scene, const QString& text, QPointF anchor, QPointF offset,
                                 double size, const QColor& colour)
{
    auto* item = new QGraphicsSimpleTextItem(text);
    item->setFont(SmallFont(size));
    item->setBrush(colour);
    Pinned(item, anchor, offset);
    scene.addItem(item);
    return item;
}

// A track's label: above a level track, to the right of a steep one (in pixels from its middle).
QPointF TrackLabelOffset(QPointF a, QPointF b)
{
    // Level means the rise is under half the run. For example, from (0, 0) to (10, 4) is level
    // because 4 < 5, while (10, 6) is steep.
    return std::abs(a.y() - b.y()) < std::abs(a.x() - b.x()) * 0.5 ? QPointF(-12, -17) : QPointF(6, -7);
}

QString TrackLabel(const PlanTrack& track)
{
    // Only the fields that are set (non-zero) are joined. A track with none gives an empty text,
    // and ShowPlan then adds no label.
    QStringList parts;
    if (track.detector != 0) {
        parts << Qs(PlanDetectorName(track.detector));
    }
    if (track.kolej != 0) {
        parts << QStringLiteral("k%1").arg(track.kolej);
    }
    if (track.sensor != 0) {
        parts << Qs(PlanSensorName(track.sensor));
    }
    return parts.join(QStringLiteral(" · "));
}

// Where a signal's mast stands and which way it faces.
struct SignalPlace {
    QPointF base;
    QPointF u;
};

// In pixels from the signal's node.
SignalPlace PlaceOf(const TrackPlan& plan, const PlanSignal& signal)
{
    const QPointF at = NodePoint(plan, signal.at);
    const QPointF u = Unit(at, NodePoint(plan, signal.toward));
    // The mast stands 8 pixels to the right of the direction toward the neighbour, and u keeps
    // that direction.
    return {RightOf(u) * 8.0, u};
}

QPainterPath SignalPath(const SignalPlace& place, bool shunt)
{
    // A crossbar 6 pixels wide across the foot, a mast 6 long along u, and a head 9.5 from the
    // base: a square for a shunt signal, a circle otherwise.
    const QPointF n = RightOf(place.u);
    QPainterPath path;
    path.moveTo(place.base - n * 3.0);
    path.lineTo(place.base + n * 3.0);
    path.moveTo(place.base);
    path.lineTo(place.base + place.u * 6.0);
    const QPointF head = place.base + place.u * 9.5;
    if (shunt) {
        path.addRect(QRectF(head - QPointF(3, 3), QSizeF(6, 6)));
    } else {
        path.addEllipse(head, 3.5, 3.5);
    }
    return path;
}

}  // namespace

QPointF PlanScenePoint(int x, int y)
{
    return {x * PlanCell, y * PlanCell};
}

// Rounds to the nearest cell and clamps to 0..PlanGridLast, so a point outside the grid lands on
// its edge. For example, 2.6 cells becomes 3, and -1 becomes 0.
QPoint PlanGridPoint(QPointF scenePoint)
{
    return {std::clamp(static_cast<int>(std::lround(scenePoint.x() / PlanCell)), 0, PlanGridLast),
            std::clamp(static_cast<int>(std::lround(scenePoint.y() / PlanCell)), 0, PlanGridLast)};
}

PlanScene::PlanScene(QObject* parent) : QGraphicsScene(parent)
{
    // The scene spans the whole grid with 30 units to spare on each side, whatever items exist.
    setSceneRect(QRectF(PlanScenePoint(0, 0), PlanScenePoint(PlanGridLast, PlanGridLast)).adjusted(-30, -30, 30, 30));
    setItemIndexMethod(QGraphicsScene::NoIndex);  // redrawn whole after each edit
}

void PlanScene::ShowPlan(const TrackPlan& plan, const std::vector<PlanProblem>& problems)
{
    // Selected items are deleted by clear(), so the selection is kept as element references and
    // restored at the end.
    const std::vector<PlanElementRef> selected = SelectedElements();
    // pathItems_ is emptied before clear() deletes those items, so a later ShowPath does not
    // delete them again.
    pathItems_.clear();
    pathTracks_.clear();
    clear();

    // The diverging legs: a point's node and the neighbour on its diverging leg.
    std::set<std::pair<std::string, std::string>> diverging;
    // Pairs are ordered (point, neighbour), so a track is thin at whichever of its ends is the
    // point.
    for (const PlanNode& node : plan.nodes) {
        if (node.IsPoint() && !node.diverging.empty()) {
            diverging.insert({node.id, node.diverging});
        }
    }
    std::map<PlanElementRef, QPointF> anchors;  // where an element's problems are written
    std::map<PlanElementRef, QPointF> offsets;  // and how many pixels from there

    for (const PlanTrack& track : plan.tracks) {
        if (!FindPlanNode(plan, track.from) || !FindPlanNode(plan, track.to)) {
            continue;  // its problem names it; there is nothing to draw between
        }
        const QPointF a = NodePoint(plan, track.from);
        const QPointF b = NodePoint(plan, track.to);
        // contains({from, to}) marks the from end as a point's diverging end, and contains({to,
        // from}) marks the to end.
        auto* item =
            new TrackItem(a, b, diverging.contains({track.from, track.to}), diverging.contains({track.to, track.from}));
        Tag(item, TrackRef(track));
        item->setToolTip(Qs(track.from) + QStringLiteral(" – ") + Qs(track.to));
        addItem(item);
        const QString label = TrackLabel(track);
        if (!label.isEmpty()) {
            AddText(*this, label, (a + b) / 2, TrackLabelOffset(a, b), 7, QColor(90, 60, 0));
        }
        // A track's problems are written at its middle.
        anchors[TrackRef(track)] = (a + b) / 2;
    }

    for (const PlanNode& node : plan.nodes) {
        const QPointF at = PlanScenePoint(node.x, node.y);
        // Shapes are built around the origin and placed with Pinned, so they keep their pixel
        // size.
        const QPointF origin;
        QPainterPath shape;
        QBrush fill(Qt::white);
        if (node.IsPoint()) {
            shape.addEllipse(origin, NodeRadius + 0.5, NodeRadius + 0.5);
            fill = QBrush(TrackColour);
        } else if (node.IsCrossing()) {
            shape.addPolygon(QPolygonF({QPointF(0, -5), QPointF(5, 0), QPointF(0, 5), QPointF(-5, 0), QPointF(0, -5)}));
        } else if (node.end == PlanEnd::Stop) {
            // The stop's direction comes from its first track's other node; tracks for which Other
            // gives an empty id are left out.
            const std::vector<std::string> next = [&] {
                std::vector<std::string> ids;
                for (const PlanTrack& track : plan.tracks) {
                    if (!track.Other(node.id).empty()) {
                        ids.emplace_back(track.Other(node.id));
                    }
                }
                return ids;
            }();
            // u points from the neighbour into the stop, and the bar crosses it 6 pixels each way.
            // A node without tracks gets a vertical bar.
            const QPointF u = next.empty() ? QPointF(1, 0) : Unit(NodePoint(plan, next.front()), at);
            const QPointF n = RightOf(u) * 6.0;
            shape.addRect(QRectF(QPointF(-2, -2), QSizeF(4, 4)));
            shape.moveTo(-n);
            shape.lineTo(n);
            fill = QBrush(TrackColour);
        } else {
            shape.addEllipse(origin, NodeRadius, NodeRadius);
        }
        auto* item = new ShapeItem(shape);
        Pinned(item, at);
        item->setPen(QPen(TrackColour, 1.5));
        item->setBrush(fill);
        // Z values are: path layer -1, tracks 0, nodes 2, signals and buttons 3, switch marks 4,
        // problems 5, stop cross 6. ElementAt relies on nodes lying above tracks.
        item->setZValue(2);
        Tag(item, NodeRef(node.id));
        item->setToolTip(Qs(node.id));
        addItem(item);
        AddText(*this, Qs(node.id), at, QPointF(3, 3), 6, QColor(140, 140, 140));
        if (node.IsPoint()) {
            AddText(*this, QStringLiteral("V%1").arg(node.point), at, QPointF(-8, -20), 8, Qt::black);
        }
        if (node.end == PlanEnd::Line || node.end == PlanEnd::Partner) {
            AddText(*this, node.end == PlanEnd::Line ? QStringLiteral("trať") : QStringLiteral("soused"), at,
                    QPointF(-10, -18), 7, QColor(80, 80, 80));
        }
        anchors[NodeRef(node.id)] = at;
    }

    for (const PlanSignal& signal : plan.planSignals) {
        // A signal whose node or target is missing gets no symbol, only a place for its problems
        // below the node.
        if (!FindPlanNode(plan, signal.at) || !FindPlanNode(plan, signal.toward)) {
            anchors[SignalRef(signal)] = NodePoint(plan, signal.at);
            offsets[SignalRef(signal)] = QPointF(6, 20);
            continue;
        }
        const SignalPlace place = PlaceOf(plan, signal);
        const bool shunt = signal.kind == PlanSignalKind::Shunt;
        const QPointF at = NodePoint(plan, signal.at);
        auto* item = new ShapeItem(SignalPath(place, shunt));
        Pinned(item, at);
        item->setPen(QPen(shunt ? ShuntColour : SignalColour, 1.5));
        item->setBrush(Qt::white);
        item->setZValue(3);
        Tag(item, SignalRef(signal));
        addItem(item);
        // Worked through, facing right: base (0, 8), plus 9.5 along gives (9.5, 8), plus 10 to the
        // right gives (9.5, 18), minus (8, 7) gives (1.5, 11).
        const QPointF label = place.base + place.u * 9.5 + RightOf(place.u) * 10.0 - QPointF(8, 7);
        AddText(*this, Qs(PlanSignalName(signal)), at, label, 8, shunt ? ShuntColour : SignalColour)->setZValue(3);
        anchors[SignalRef(signal)] = at;
        // The signal's problems start one line under its name.
        offsets[SignalRef(signal)] = label + QPointF(0, 12);
    }

    // Buttons stand below their node, side by side in the order of their numbers.
    std::vector<PlanButton> buttons = plan.buttons;
    std::ranges::sort(buttons, {}, &PlanButton::number);
    std::map<std::string, int> atNode;
    for (const PlanButton& button : buttons) {
        // slot counts the buttons already placed at this node. For example, the third button gets
        // slot 2, so corner x is -14 + 52 = 38.
        const int slot = atNode[button.at]++;
        const QPointF node = NodePoint(plan, button.at);
        const QPointF corner(-14 + slot * 26.0, -36);
        QPainterPath square;
        square.addRect(QRectF(corner, QSizeF(24, 13)));
        auto* item = new ShapeItem(square);
        Pinned(item, node);
        item->setPen(QPen(TrackColour, 1));
        // A button kept for one end of its routes is told apart at a glance, and by its tooltip.
        switch (button.role) {
        case PlanButtonRole::Any:
            item->setBrush(QColor(255, 250, 200));
            item->setToolTip(Qs(PlanButtonName(button.number)) + QStringLiteral(": ODKUD i KAM"));
            break;
        case PlanButtonRole::From:
            item->setBrush(QColor(210, 240, 205));
            item->setToolTip(Qs(PlanButtonName(button.number)) + QStringLiteral(": jen ODKUD"));
            break;
        case PlanButtonRole::To:
            item->setBrush(QColor(210, 228, 250));
            item->setToolTip(Qs(PlanButtonName(button.number)) + QStringLiteral(": jen KAM"));
            break;
        }
        item->setZValue(3);
        Tag(item, ButtonRef(button.number));
        addItem(item);
        // The label is a child of the square, so it moves with it, and ElementOf reaches the
        // button by walking to the parent.
        auto* label = new QGraphicsSimpleTextItem(Qs(PlanButtonName(button.number)), item);
        label->setFont(SmallFont(6.5));
        // Centres the label in the 24×13 square.
        label->setPos(corner +
                      QPointF(12 - label->boundingRect().width() / 2, 6.5 - label->boundingRect().height() / 2));
        anchors[ButtonRef(button.number)] = node;
        // The button's problems start 12 pixels above its square.
        offsets[ButtonRef(button.number)] = corner + QPointF(0, -12);
    }

    // Counts the problems already written per element, so each further one goes 11 pixels lower.
    std::map<PlanElementRef, int> written;
    for (const PlanProblem& problem : problems) {
        PlanElementRef element;
        switch (problem.kind) {
        case PlanElementKind::Node:
            // problem.index points into the plan's list for the problem's kind.
            element = NodeRef(plan.nodes[problem.index].id);
            break;
        case PlanElementKind::Track:
            element = TrackRef(plan.tracks[problem.index]);
            break;
        case PlanElementKind::Signal:
            element = SignalRef(plan.planSignals[problem.index]);
            break;
        case PlanElementKind::Button:
            element = ButtonRef(plan.buttons[problem.index].number);
            break;
        }
        const QPointF offset =
            (offsets.contains(element) ? offsets[element] : QPointF(6, 8)) + QPointF(0, 11.0 * written[element]++);
        auto* text =
            AddText(*this, QStringLiteral("⚠ ") + Qs(problem.text), anchors[element], offset, 7, ProblemColour);
        text->setZValue(5);
    }
    // An element renamed or removed meanwhile has no item, so it simply stays unselected.
    Select(selected);
}

// Replaces the previous path layer; a null walk only removes it. With a null route, only the line
// and the stop cross are drawn.
void PlanScene::ShowPath(const TrackPlan& plan, const PlanWalk* walk, const TRouteDef* route)
{
    for (QGraphicsItem* item : pathItems_) {
        delete item;
    }
    pathItems_.clear();
    pathTracks_.clear();
    if (walk == nullptr) {
        return;
    }
    QPainterPath line;
    // All the walk's tracks go into one path item, and pathTracks_ keeps their indices in walk
    // order.
    for (const std::size_t index : walk->path.tracks) {
        const PlanTrack& track = plan.tracks[index];
        line.moveTo(NodePoint(plan, track.from));
        line.lineTo(NodePoint(plan, track.to));
        pathTracks_.push_back(index);
    }
    QPen wide(PathColour, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    wide.setCosmetic(true);
    auto* path = addPath(line, wide);
    // The path lies below the tracks, so each track stays visible through the wide band.
    path->setZValue(-1);
    pathItems_.push_back(path);

    // Its points, each with the position the route sets; its detectors; its first signal.
    for (const std::size_t index : walk->path.nodes) {
        const PlanNode& node = plan.nodes[index];
        if (!node.IsPoint() || route == nullptr) {
            continue;
        }
        // SwitchPos is indexed by machine number - 1, so point V4 reads SwitchPos[3]. 1 is drawn
        // as +, 2 as −, and anything else as ?.
        const int position = route->SwitchPos[static_cast<std::size_t>(node.point - 1)];
        const QString text = position == 1   ? QStringLiteral("+")
                             : position == 2 ? QStringLiteral("−")
                                             : QStringLiteral("?");
        auto* mark = addText(text, SmallFont(10));
        mark->setDefaultTextColor(QColor(180, 80, 0));
        Pinned(mark, PlanScenePoint(node.x, node.y), QPointF(9, -25));
        mark->setZValue(4);
        pathItems_.push_back(mark);
    }
    if (route != nullptr) {
        for (const PlanTrack& track : plan.tracks) {
            // Detector n is bit n - 1 of DetectorMask; for example, detector 3 tests 1 << 2, which
            // is 4.
            if (track.detector == 0 || (route->DetectorMask & (1 << (track.detector - 1))) == 0 ||
                !FindPlanNode(plan, track.from) || !FindPlanNode(plan, track.to)) {
                continue;
            }
            const QPointF a = NodePoint(plan, track.from);
            const QPointF b = NodePoint(plan, track.to);
            // The box sits where the track's label is written, widened slightly to the left.
            auto* box = addRect(QRectF(TrackLabelOffset(a, b) + QPointF(-2, 0), QSizeF(22, 14)), Qt::NoPen, PathColour);
            Pinned(box, (a + b) / 2);
            box->setZValue(-1);
            pathItems_.push_back(box);
        }
        for (const PlanSignal& signal : plan.planSignals) {
            // Only the route's first signal is marked, matched by number among the signals that
            // are not the partner's.
            if (signal.partner || signal.number != route->Signal1 || !FindPlanNode(plan, signal.at) ||
                !FindPlanNode(plan, signal.toward)) {
                continue;
            }
            const SignalPlace place = PlaceOf(plan, signal);
            auto* halo =
                addEllipse(QRectF(place.base + place.u * 9.5 - QPointF(8, 8), QSizeF(16, 16)), Qt::NoPen, PathColour);
            Pinned(halo, NodePoint(plan, signal.at));
            halo->setZValue(-1);
            pathItems_.push_back(halo);
        }
    }
    // A walk that did not reach its end gets a red cross at its last node.
    if (!walk->Reached() && !walk->path.nodes.empty()) {
        const PlanNode& last = plan.nodes[walk->path.nodes.back()];
        const QPointF at = PlanScenePoint(last.x, last.y);
        QPainterPath cross;
        cross.moveTo(-7, -7);
        cross.lineTo(7, 7);
        cross.moveTo(-7, 7);
        cross.lineTo(7, -7);
        auto* stop = addPath(cross, QPen(ProblemColour, 2.5));
        Pinned(stop, at);
        stop->setZValue(6);
        pathItems_.push_back(stop);
    }
}

// Climbs through parents to the first item with the kind tag, so a button's label resolves to its
// button. Untagged items without a tagged parent give nullopt.
std::optional<PlanElementRef> PlanScene::ElementOf(const QGraphicsItem* item)
{
    while (item != nullptr && !item->data(KindKey).isValid()) {
        item = item->parentItem();
    }
    if (item == nullptr) {
        return std::nullopt;
    }
    return PlanElementRef{static_cast<PlanElementKind>(item->data(KindKey).toInt()),
                          item->data(IdKey).toString().toStdString(), item->data(OtherKey).toString().toStdString()};
}

std::vector<PlanElementRef> PlanScene::SelectedElements() const
{
    std::vector<PlanElementRef> elements;
    for (const QGraphicsItem* item : selectedItems()) {
        if (const std::optional<PlanElementRef> element = ElementOf(item)) {
            elements.push_back(*element);
        }
    }
    // Sorted, so the same selection always yields the same order.
    std::ranges::sort(elements);
    return elements;
}

QGraphicsItem* PlanScene::ItemOf(const PlanElementRef& element) const
{
    // Searches every item for the first tagged one whose reference is equal; returns null if none
    // matches.
    for (QGraphicsItem* item : items()) {
        if (item->data(KindKey).isValid() && ElementOf(item) == element) {
            return item;
        }
    }
    return nullptr;
}

void PlanScene::Select(const std::vector<PlanElementRef>& elements)
{
    clearSelection();
    for (const PlanElementRef& element : elements) {
        if (QGraphicsItem* item = ItemOf(element)) {
            item->setSelected(true);
        }
    }
}

std::optional<PlanElementRef> PlanScene::ElementAt(QPointF scenePoint) const
{
    // Signals and buttons lie above nodes, nodes above tracks: the topmost element is meant.
    for (const QGraphicsItem* item : items(scenePoint)) {
        // items(point) lists the topmost item first. Untagged texts and path marks are passed over
        // unless their parent is tagged.
        if (const std::optional<PlanElementRef> element = ElementOf(item)) {
            return element;
        }
    }
    return std::nullopt;
}

}  // namespace voskar
