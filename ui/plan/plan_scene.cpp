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

QPointF NodePoint(const TrackPlan& plan, std::string_view id)
{
    const std::optional<std::size_t> found = FindPlanNode(plan, id);
    return found ? PlanScenePoint(plan.nodes[*found].x, plan.nodes[*found].y) : QPointF();
}

QPointF Unit(QPointF from, QPointF to)
{
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    return length > 0 ? d / length : QPointF(1, 0);
}

// The right-hand side of a movement along u (y grows downward on the screen).
QPointF RightOf(QPointF u)
{
    return {-u.y(), u.x()};
}

// A track: a thick line, thinner along the diverging leg of a point at either end.
class TrackItem final : public QGraphicsItem {
public:
    TrackItem(QPointF a, QPointF b, bool thinAtA, bool thinAtB) : a_(a), b_(b), thinAtA_(thinAtA), thinAtB_(thinAtB) {}

    QRectF boundingRect() const override { return QRectF(a_, b_).normalized().adjusted(-5, -5, 5, 5); }
    QPainterPath shape() const override
    {
        QPainterPath line(a_);
        line.lineTo(b_);
        QPainterPathStroker stroker;
        stroker.setWidth(9);
        return stroker.createStroke(line);
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const QColor colour = isSelected() ? SelectedColour : TrackColour;
        // The thin part of a diverging leg: up to half the track, at most two cells.
        const double length = QLineF(a_, b_).length();
        const double thin = std::min(length / 2, 2 * PlanCell);
        const QPointF u = Unit(a_, b_);
        const QPointF start = thinAtA_ ? a_ + u * thin : a_;
        const QPointF end = thinAtB_ ? b_ - u * thin : b_;
        painter->setPen(QPen(colour, TrackWidth, Qt::SolidLine, Qt::FlatCap));
        painter->drawLine(start, end);
        painter->setPen(QPen(colour, DivergingWidth, Qt::SolidLine, Qt::FlatCap));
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
        QStyleOptionGraphicsItem plain(*option);
        plain.state &= ~QStyle::State_Selected;
        if (isSelected()) {
            painter->setPen(QPen(SelectedColour, 2.5));
            painter->setBrush(brush());
            painter->drawPath(path());
            return;
        }
        QGraphicsPathItem::paint(painter, &plain, widget);
    }
};

QGraphicsSimpleTextItem* AddText(QGraphicsScene& scene, const QString& text, QPointF at, double size,
                                 const QColor& colour, QGraphicsItem* parent = nullptr)
{
    auto* item = new QGraphicsSimpleTextItem(text, parent);
    item->setFont(SmallFont(size));
    item->setBrush(colour);
    item->setPos(at);
    if (parent == nullptr) {
        scene.addItem(item);
    }
    return item;
}

QPointF TrackLabelPoint(QPointF a, QPointF b)
{
    // Above a level track, to the right of a steep one.
    const QPointF middle = (a + b) / 2;
    return std::abs(a.y() - b.y()) < std::abs(a.x() - b.x()) * 0.5 ? middle + QPointF(-10, -15)
                                                                   : middle + QPointF(5, -6);
}

QString TrackLabel(const PlanTrack& track)
{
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

SignalPlace PlaceOf(const TrackPlan& plan, const PlanSignal& signal)
{
    const QPointF at = NodePoint(plan, signal.at);
    const QPointF u = Unit(at, NodePoint(plan, signal.toward));
    return {at + RightOf(u) * 7.0, u};
}

QPainterPath SignalPath(const SignalPlace& place, bool shunt)
{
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

QPoint PlanGridPoint(QPointF scenePoint)
{
    return {std::clamp(static_cast<int>(std::lround(scenePoint.x() / PlanCell)), 0, PlanGridLast),
            std::clamp(static_cast<int>(std::lround(scenePoint.y() / PlanCell)), 0, PlanGridLast)};
}

PlanScene::PlanScene(QObject* parent) : QGraphicsScene(parent)
{
    setSceneRect(QRectF(PlanScenePoint(0, 0), PlanScenePoint(PlanGridLast, PlanGridLast)).adjusted(-30, -30, 30, 30));
    setItemIndexMethod(QGraphicsScene::NoIndex);  // redrawn whole after each edit
}

void PlanScene::ShowPlan(const TrackPlan& plan, const std::vector<PlanProblem>& problems)
{
    const std::vector<PlanElementRef> selected = SelectedElements();
    pathItems_.clear();
    pathTracks_.clear();
    clear();

    // The diverging legs: a point's node and the neighbour on its diverging leg.
    std::set<std::pair<std::string, std::string>> diverging;
    for (const PlanNode& node : plan.nodes) {
        if (node.IsPoint() && !node.diverging.empty()) {
            diverging.insert({node.id, node.diverging});
        }
    }
    std::map<PlanElementRef, QPointF> anchors;  // where an element's problems are written

    for (const PlanTrack& track : plan.tracks) {
        if (!FindPlanNode(plan, track.from) || !FindPlanNode(plan, track.to)) {
            continue;  // its problem names it; there is nothing to draw between
        }
        const QPointF a = NodePoint(plan, track.from);
        const QPointF b = NodePoint(plan, track.to);
        auto* item =
            new TrackItem(a, b, diverging.contains({track.from, track.to}), diverging.contains({track.to, track.from}));
        Tag(item, TrackRef(track));
        item->setToolTip(Qs(track.from) + QStringLiteral(" – ") + Qs(track.to));
        addItem(item);
        const QString label = TrackLabel(track);
        if (!label.isEmpty()) {
            AddText(*this, label, TrackLabelPoint(a, b), 6.5, QColor(90, 60, 0));
        }
        anchors[TrackRef(track)] = (a + b) / 2 + QPointF(4, 4);
    }

    for (const PlanNode& node : plan.nodes) {
        const QPointF at = PlanScenePoint(node.x, node.y);
        QPainterPath shape;
        QBrush fill(Qt::white);
        if (node.IsPoint()) {
            shape.addEllipse(at, NodeRadius + 0.5, NodeRadius + 0.5);
            fill = QBrush(TrackColour);
        } else if (node.IsCrossing()) {
            shape.addPolygon(QPolygonF({at + QPointF(0, -5), at + QPointF(5, 0), at + QPointF(0, 5),
                                        at + QPointF(-5, 0), at + QPointF(0, -5)}));
        } else if (node.end == PlanEnd::Stop) {
            const std::vector<std::string> next = [&] {
                std::vector<std::string> ids;
                for (const PlanTrack& track : plan.tracks) {
                    if (!track.Other(node.id).empty()) {
                        ids.emplace_back(track.Other(node.id));
                    }
                }
                return ids;
            }();
            const QPointF u = next.empty() ? QPointF(1, 0) : Unit(NodePoint(plan, next.front()), at);
            const QPointF n = RightOf(u) * 6.0;
            shape.addRect(QRectF(at - QPointF(2, 2), QSizeF(4, 4)));
            shape.moveTo(at - n);
            shape.lineTo(at + n);
            fill = QBrush(TrackColour);
        } else {
            shape.addEllipse(at, NodeRadius, NodeRadius);
        }
        auto* item = new ShapeItem(shape);
        item->setPen(QPen(TrackColour, 1.5));
        item->setBrush(fill);
        item->setZValue(2);
        Tag(item, NodeRef(node.id));
        item->setToolTip(Qs(node.id));
        addItem(item);
        AddText(*this, Qs(node.id), at + QPointF(3, 3), 5.5, QColor(130, 130, 130));
        if (node.IsPoint()) {
            AddText(*this, QStringLiteral("V%1").arg(node.point), at + QPointF(-6, -17), 7.5, Qt::black);
        }
        if (node.end == PlanEnd::Line || node.end == PlanEnd::Partner) {
            AddText(*this, node.end == PlanEnd::Line ? QStringLiteral("trať") : QStringLiteral("soused"),
                    at + QPointF(-8, -16), 6.5, QColor(80, 80, 80));
        }
        anchors[NodeRef(node.id)] = at + QPointF(6, 8);
    }

    for (const PlanSignal& signal : plan.planSignals) {
        if (!FindPlanNode(plan, signal.at) || !FindPlanNode(plan, signal.toward)) {
            anchors[SignalRef(signal)] = NodePoint(plan, signal.at);
            continue;
        }
        const SignalPlace place = PlaceOf(plan, signal);
        const bool shunt = signal.kind == PlanSignalKind::Shunt;
        auto* item = new ShapeItem(SignalPath(place, shunt));
        item->setPen(QPen(shunt ? ShuntColour : SignalColour, 1.5));
        item->setBrush(Qt::white);
        item->setZValue(3);
        Tag(item, SignalRef(signal));
        addItem(item);
        const QPointF label = place.base + place.u * 9.5 + RightOf(place.u) * 8.0 - QPointF(8, 6);
        AddText(*this, Qs(PlanSignalName(signal)), label, 7, shunt ? ShuntColour : SignalColour);
        anchors[SignalRef(signal)] = label + QPointF(0, 10);
    }

    // Buttons stand below their node, side by side in the order of their numbers.
    std::vector<PlanButton> buttons = plan.buttons;
    std::ranges::sort(buttons, {}, &PlanButton::number);
    std::map<std::string, int> atNode;
    for (const PlanButton& button : buttons) {
        const int slot = atNode[button.at]++;
        const QPointF at = NodePoint(plan, button.at) + QPointF(-12 + slot * 22.0, -30);
        QPainterPath square;
        square.addRect(QRectF(at, QSizeF(20, 11)));
        auto* item = new ShapeItem(square);
        item->setPen(QPen(TrackColour, 1));
        item->setBrush(QColor(255, 250, 200));
        item->setZValue(3);
        Tag(item, ButtonRef(button.number));
        addItem(item);
        auto* label = AddText(*this, Qs(PlanButtonName(button.number)), {}, 5.5, Qt::black, item);
        label->setPos(at + QPointF(10 - label->boundingRect().width() / 2, 5.5 - label->boundingRect().height() / 2));
        anchors[ButtonRef(button.number)] = at + QPointF(0, -12);
    }

    std::map<PlanElementRef, int> written;
    for (const PlanProblem& problem : problems) {
        PlanElementRef element;
        switch (problem.kind) {
        case PlanElementKind::Node:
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
        const QPointF at = anchors[element] + QPointF(0, 9.0 * written[element]++);
        auto* text = AddText(*this, QStringLiteral("⚠ ") + Qs(problem.text), at, 6.5, ProblemColour);
        text->setZValue(5);
    }
    Select(selected);
}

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
    for (const std::size_t index : walk->path.tracks) {
        const PlanTrack& track = plan.tracks[index];
        line.moveTo(NodePoint(plan, track.from));
        line.lineTo(NodePoint(plan, track.to));
        pathTracks_.push_back(index);
    }
    auto* path = addPath(line, QPen(PathColour, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    path->setZValue(-1);
    pathItems_.push_back(path);

    // Its points, each with the position the route sets; its detectors; its first signal.
    for (const std::size_t index : walk->path.nodes) {
        const PlanNode& node = plan.nodes[index];
        if (!node.IsPoint() || route == nullptr) {
            continue;
        }
        const int position = route->SwitchPos[static_cast<std::size_t>(node.point - 1)];
        const QString text = position == 1   ? QStringLiteral("+")
                             : position == 2 ? QStringLiteral("−")
                                             : QStringLiteral("?");
        auto* mark = addText(text, SmallFont(8));
        mark->setDefaultTextColor(QColor(180, 80, 0));
        mark->setPos(PlanScenePoint(node.x, node.y) + QPointF(6, -18));
        mark->setZValue(4);
        pathItems_.push_back(mark);
    }
    if (route != nullptr) {
        for (const PlanTrack& track : plan.tracks) {
            if (track.detector == 0 || (route->DetectorMask & (1 << (track.detector - 1))) == 0 ||
                !FindPlanNode(plan, track.from) || !FindPlanNode(plan, track.to)) {
                continue;
            }
            const QPointF at = TrackLabelPoint(NodePoint(plan, track.from), NodePoint(plan, track.to));
            auto* box = addRect(QRectF(at + QPointF(-2, 1), QSizeF(22, 12)), Qt::NoPen, PathColour);
            box->setZValue(-1);
            pathItems_.push_back(box);
        }
        for (const PlanSignal& signal : plan.planSignals) {
            if (signal.partner || signal.number != route->Signal1 || !FindPlanNode(plan, signal.at) ||
                !FindPlanNode(plan, signal.toward)) {
                continue;
            }
            const SignalPlace place = PlaceOf(plan, signal);
            auto* halo =
                addEllipse(QRectF(place.base + place.u * 9.5 - QPointF(7, 7), QSizeF(14, 14)), Qt::NoPen, PathColour);
            halo->setZValue(-1);
            pathItems_.push_back(halo);
        }
    }
    if (!walk->Reached() && !walk->path.nodes.empty()) {
        const PlanNode& last = plan.nodes[walk->path.nodes.back()];
        const QPointF at = PlanScenePoint(last.x, last.y);
        QPainterPath cross;
        cross.moveTo(at + QPointF(-6, -6));
        cross.lineTo(at + QPointF(6, 6));
        cross.moveTo(at + QPointF(-6, 6));
        cross.lineTo(at + QPointF(6, -6));
        auto* stop = addPath(cross, QPen(ProblemColour, 2.5));
        stop->setZValue(6);
        pathItems_.push_back(stop);
    }
}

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
    std::ranges::sort(elements);
    return elements;
}

QGraphicsItem* PlanScene::ItemOf(const PlanElementRef& element) const
{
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
        if (const std::optional<PlanElementRef> element = ElementOf(item)) {
            return element;
        }
    }
    return std::nullopt;
}

}  // namespace voskar
