/*
 * Turns mouse, wheel and key input on the plan into zoom, selection and edits through the plan's
 * document: moving, joining, splitting and placing nodes, and removing. A left press records the
 * drag state (the press corner, the node a track starts at, the rubber line, whether nodes are
 * moving), each mouse move updates it, and the release acts on it and clears it through EndDrag.
 * Selection is read from and set on the scene, so every gesture works on what the scene shows. The
 * grid is drawn as dots behind the scene.
 */
#include "plan_view.h"

#include <QGraphicsLineItem>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "plan_document.h"
#include "plan_scene.h"

namespace voskar {

namespace {

// One Ctrl + wheel notch multiplies or divides the zoom by this; the zoom is always kept between
// the two bounds below.
constexpr double WheelStep = 1.15;
constexpr double SmallestZoom = 0.2;
constexpr double LargestZoom = 8.0;

// The keys of the selected nodes, in the order the scene gives them; selected elements of other
// kinds are left out.
std::vector<std::string> SelectedNodes(const PlanScene& scene)
{
    std::vector<std::string> ids;
    for (const PlanElementRef& element : scene.SelectedElements()) {
        if (element.Kind == PlanElementKind::Node) {
            ids.push_back(element.Key);
        }
    }
    return ids;
}

}  // namespace

PlanView::PlanView(PlanDocument& document, PlanScene& scene, QWidget* parent)
    : QGraphicsView(&scene, parent), document_(document), scene_(scene)
{
    setObjectName(QStringLiteral("PlanView1"));
    setAccessibleName(QStringLiteral("Kolejiště"));
    setRenderHint(QPainter::Antialiasing);
    setDragMode(QGraphicsView::RubberBandDrag);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setFocusPolicy(Qt::StrongFocus);
    setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);
}

void PlanView::SetTool(PlanTool tool)
{
    tool_ = tool;
    setDragMode(tool == PlanTool::Select ? QGraphicsView::RubberBandDrag : QGraphicsView::NoDrag);
    viewport()->setCursor(tool == PlanTool::Select ? Qt::ArrowCursor : Qt::CrossCursor);
}

double PlanView::Zoom() const
{
    // The horizontal scale stands for the zoom, since every scale here is applied equally to both
    // axes and fitInView keeps the aspect ratio.
    return transform().m11();
}

void PlanView::ZoomBy(double factor)
{
    // The clamped target is reached by scaling with its ratio to the current zoom, e.g. zoom 7.5 ×
    // 1.15 = 8.625 clamps to 8, so the view scales by 8 / 7.5.
    const double target = std::clamp(Zoom() * factor, SmallestZoom, LargestZoom);
    scale(target / Zoom(), target / Zoom());
}

void PlanView::ZoomToPlan()
{
    // Reset first so the fit is measured from no zoom; an empty plan is fitted to a 60 × 30 cell
    // area instead.
    resetTransform();
    QRectF bounds = scene_.itemsBoundingRect();
    if (bounds.isEmpty()) {
        bounds = QRectF(PlanScenePoint(0, 0), PlanScenePoint(60, 30));
    }
    // A margin of 20 scene units on each side; a small plan that would then be drawn at more than
    // twice its size is shown at 2 and centred.
    fitInView(bounds.adjusted(-20, -20, 20, 20), Qt::KeepAspectRatio);
    if (Zoom() > 2.0) {
        resetTransform();
        scale(2.0, 2.0);
        centerOn(bounds.center());
    }
}

QPoint PlanView::SnapAlongDirection(QPoint from, QPointF targetScenePoint)
{
    const QPointF origin = PlanScenePoint(from.x(), from.y());
    const QPointF d = targetScenePoint - origin;
    // Scene y grows downward, so octant 2 is a step down. Rounding angle / 45° gives −4..4, and &
    // 7 wraps the negative ones: −1 becomes 7, the step (1, −1), and −4 and 4 both become 4, the
    // step left.
    const double angle = std::atan2(d.y(), d.x());
    const int octant = static_cast<int>(std::lround(angle / (std::numbers::pi / 4))) & 7;
    static constexpr int StepX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static constexpr int StepY[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    const int sx = StepX[octant];
    const int sy = StepY[octant];
    // The number of grid steps: the projection of the drag onto the direction.
    const double along = (d.x() * sx + d.y() * sy) / (sx * sx + sy * sy) / PlanCell;
    const int steps = std::max(0, static_cast<int>(std::lround(along)));
    // Each coordinate is kept within the grid.
    return {std::clamp(from.x() + sx * steps, 0, PlanGridLast), std::clamp(from.y() + sy * steps, 0, PlanGridLast)};
}

void PlanView::drawBackground(QPainter* painter, const QRectF& rect)
{
    painter->fillRect(rect, Qt::white);
    // Dots at the grid's corners; too dense to see when zoomed far out, so every fifth then.
    const int step = Zoom() < 0.6 ? 5 : 1;
    // Only the corners within the exposed rectangle are drawn.
    const QPoint first = PlanGridPoint(rect.topLeft());
    const QPoint last = PlanGridPoint(rect.bottomRight());
    // The pen width is divided by the zoom so the dots stay about 1.2 pixels wide at any zoom.
    painter->setPen(QPen(QColor(190, 190, 200), 1.2 / Zoom()));
    QList<QPointF> dots;
    // Starting at a multiple of step keeps the sparse dots on the same corners while scrolling,
    // e.g. first corner 13 with step 5 starts at 10.
    for (int x = first.x() - first.x() % step; x <= last.x(); x += step) {
        for (int y = first.y() - first.y() % step; y <= last.y(); y += step) {
            dots << PlanScenePoint(x, y);
        }
    }
    painter->drawPoints(dots.constData(), static_cast<int>(dots.size()));
}

void PlanView::wheelEvent(QWheelEvent* event)
{
    if ((event->modifiers() & Qt::ControlModifier) == 0) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    // Only the sign of the vertical delta counts: one event zooms by one step whatever its size.
    ZoomBy(event->angleDelta().y() > 0 ? WheelStep : 1 / WheelStep);
    event->accept();
}

void PlanView::keyPressEvent(QKeyEvent* event)
{
    // An arrow sets a one-step direction; Delete and Enter act only on a selection, and otherwise
    // the key goes on to the base view.
    int dx = 0;
    int dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    case Qt::Key_Delete:
        if (!scene_.SelectedElements().empty()) {
            document_.Remove(scene_.SelectedElements());
            event->accept();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!scene_.SelectedElements().empty()) {
            emit editRequested();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    // Alt is checked before moving, so Alt + arrow only ever selects.
    if ((dx != 0 || dy != 0) && (event->modifiers() & Qt::AltModifier) != 0) {
        SelectToward(dx, dy, (event->modifiers() & Qt::ShiftModifier) != 0);
        event->accept();
        return;
    }
    // Plain arrows move only the selected nodes; with none selected the base view gets the key.
    const std::vector<std::string> nodes = SelectedNodes(scene_);
    if ((dx != 0 || dy != 0) && !nodes.empty()) {
        document_.Move(nodes, dx, dy);
        event->accept();
        return;
    }
    QGraphicsView::keyPressEvent(event);
}

void PlanView::SelectToward(int dx, int dy, bool add)
{
    const TrackPlan& plan = document_.Plan();
    if (plan.nodes.empty()) {
        return;
    }
    // From the node selected last (the first of the plan when none): the nearest node whose
    // place lies in that direction, within 45° of it.
    const std::vector<std::string> selected = SelectedNodes(scene_);
    // The last node reached by Alt + arrow while a selection exists and that node is still in the
    // plan; else the first selected node; else the plan's first node.
    const std::string& from = !selected.empty() && !lastKeyNode_.empty() && FindPlanNode(plan, lastKeyNode_)
                                  ? lastKeyNode_
                              : !selected.empty() ? selected.front()
                                                  : plan.nodes.front().id;
    const PlanNode& origin = plan.nodes[*FindPlanNode(plan, from)];
    const PlanNode* best = nullptr;
    // With nothing selected, the first key press only selects the start node.
    if (selected.empty()) {
        best = &origin;  // nothing selected yet: the keys start here
    }
    long bestDistance = 0;
    for (const PlanNode& node : plan.nodes) {
        if (selected.empty()) {
            break;
        }
        // along is the offset projected on the key's direction and across its distance from that
        // line, so across > along drops nodes more than 45° off; going right from (0, 0), a node
        // at (3, 2) is kept and one at (2, 3) is not. along ≤ 0 drops the origin itself and nodes
        // behind it.
        const long along = static_cast<long>(node.x - origin.x) * dx + static_cast<long>(node.y - origin.y) * dy;
        const long across =
            std::abs(static_cast<long>(node.x - origin.x) * dy - static_cast<long>(node.y - origin.y) * dx);
        if (along <= 0 || across > along) {
            continue;
        }
        // Squared distance; on a tie the node earlier in the plan is kept.
        const long distance = along * along + across * across;
        if (best == nullptr || distance < bestDistance) {
            best = &node;
            bestDistance = distance;
        }
    }
    if (best == nullptr) {
        return;
    }
    std::vector<PlanElementRef> selection = add ? scene_.SelectedElements() : std::vector<PlanElementRef>();
    selection.push_back(NodeRef(best->id));
    scene_.Select(selection);
    // Remembered so that a chain of Alt + arrow goes on from the node just reached, even with
    // Shift keeping several selected.
    lastKeyNode_ = best->id;
    const QPointF at = PlanScenePoint(best->x, best->y);
    // Scrolls so the node reached lies at least 60 pixels inside the view.
    ensureVisible(QRectF(at, QSizeF(1, 1)), 60, 60);
}

void PlanView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    const QPointF at = mapToScene(event->position().toPoint());
    pressCorner_ = PlanGridPoint(at);
    dragged_ = false;
    const std::optional<PlanElementRef> element = scene_.ElementAt(at);
    if (tool_ == PlanTool::Draw) {
        // A press on a node starts a track from it, with the press corner set to the node's own
        // corner so the rubber line and the snapping start exactly there; a press elsewhere does
        // nothing until the release.
        if (element && element->Kind == PlanElementKind::Node) {
            joinFrom_ = element->Key;
            const std::optional<std::size_t> node = FindPlanNode(document_.Plan(), element->Key);
            pressCorner_ = {document_.Plan().nodes[*node].x, document_.Plan().nodes[*node].y};
            rubber_ = scene_.addLine(QLineF(PlanScenePoint(pressCorner_.x(), pressCorner_.y()),
                                            PlanScenePoint(pressCorner_.x(), pressCorner_.y())),
                                     QPen(QColor(0, 110, 220), 2, Qt::DashLine));
            // Drawn above the plan's items.
            rubber_->setZValue(10);
        }
        event->accept();
        return;
    }
    // Selecting: a press on a selected node starts a move of the selection.
    if (element && element->Kind == PlanElementKind::Node) {
        // moving_ stays false when a Ctrl-click leaves no node selected; NoDrag keeps the frame
        // from opening while nodes move.
        QGraphicsView::mousePressEvent(event);  // selects it (Ctrl adds) first
        moving_ = !SelectedNodes(scene_).empty();
        setDragMode(QGraphicsView::NoDrag);
        return;
    }
    QGraphicsView::mousePressEvent(event);
}

void PlanView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = mapToScene(event->position().toPoint());
    if (rubber_ != nullptr) {
        const QPoint end = SnapAlongDirection(pressCorner_, at);
        rubber_->setLine(QLineF(PlanScenePoint(pressCorner_.x(), pressCorner_.y()), PlanScenePoint(end.x(), end.y())));
        dragged_ = true;
        return;
    }
    if (moving_) {
        const QPoint corner = PlanGridPoint(at);
        if (corner != pressCorner_) {
            // Each grid step of the drag is a move; the steps of one drag are one step back.
            if (document_.Move(SelectedNodes(scene_), corner.x() - pressCorner_.x(), corner.y() - pressCorner_.y())) {
                // The press corner advances only when the document takes the move, so a refused
                // step is tried again with the whole offset on the next mouse move.
                pressCorner_ = corner;
            }
            dragged_ = true;
        }
        return;
    }
    QGraphicsView::mouseMoveEvent(event);
}

void PlanView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    const QPointF at = mapToScene(event->position().toPoint());
    if (tool_ == PlanTool::Draw) {
        if (joinFrom_) {
            // Copied before EndDrag clears the start node and deletes the rubber line.
            const std::string from = *joinFrom_;
            const QPoint start = pressCorner_;
            EndDrag();
            // A track ends at the node under the mouse, else at the snapped corner.
            const std::optional<PlanElementRef> element = scene_.ElementAt(at);
            // A release on the start node itself snaps instead, and a drag that ends where it
            // started adds no track.
            if (element && element->Kind == PlanElementKind::Node && element->Key != from) {
                document_.Join(from, element->Key);
            } else {
                const QPoint end = SnapAlongDirection(start, at);
                if (end != start) {
                    document_.JoinToPlace(from, end.x(), end.y());
                }
            }
        } else {
            // A click on a track puts a node into it; elsewhere it places a node alone.
            const QPoint corner = PlanGridPoint(at);
            const std::optional<PlanElementRef> element = scene_.ElementAt(at);
            const std::string id = element && element->Kind == PlanElementKind::Track
                                       ? document_.SplitTrack(*element, corner.x(), corner.y())
                                       : document_.PlaceNode(corner.x(), corner.y());
            // Both calls give the new node's key; an empty key leaves the selection as it was.
            if (!id.empty()) {
                scene_.Select({NodeRef(id)});
            }
        }
        event->accept();
        return;
    }
    if (moving_) {
        // Restores the frame drag that the press on a node switched off.
        EndDrag();
    }
    QGraphicsView::mouseReleaseEvent(event);  // the scene ends its press too, moved or not
}

void PlanView::EndDrag()
{
    // Deleting the item also takes it off the scene; with no drag in progress it is null and
    // nothing happens.
    delete rubber_;
    rubber_ = nullptr;
    joinFrom_.reset();
    moving_ = false;
    setDragMode(tool_ == PlanTool::Select ? QGraphicsView::RubberBandDrag : QGraphicsView::NoDrag);
}

}  // namespace voskar
