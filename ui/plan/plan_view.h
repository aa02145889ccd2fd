#pragma once

// The view of the drawing: the grid, zoom (Ctrl + wheel, Ctrl+0 back to the whole plan), and the
// mouse and keys that edit the plan through its document. In drawing mode a click on the grid
// places a node (a click on a track puts one into it), and a drag from a node joins it to the node
// (or the new node) where the drag ends, straight or at 45°; in selecting mode a click or a frame
// selects and a drag moves the selected nodes. Arrow keys move the selection by one grid step in
// either mode; Alt + arrow selects the nearest node that way (with Shift, adds it).

#include <QGraphicsView>
#include <QPoint>

#include <optional>
#include <string>

namespace voskar {

class PlanDocument;
class PlanScene;

enum class PlanTool { Select, Draw };

class PlanView final : public QGraphicsView {
    Q_OBJECT

public:
    PlanView(PlanDocument& document, PlanScene& scene, QWidget* parent = nullptr);

    void SetTool(PlanTool tool);
    PlanTool Tool() const { return tool_; }

    void ZoomBy(double factor);
    void ZoomToPlan();  // the whole plan in view, at most at twice its size
    double Zoom() const;

    // Where a drag from a grid corner ends: the corner nearest to target along one of the eight
    // directions (straight or at 45°).
    static QPoint SnapAlongDirection(QPoint from, QPointF targetScenePoint);

signals:
    void editRequested();  // Enter on a selection

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void EndDrag();
    void SelectToward(int dx, int dy, bool add);

    PlanDocument& document_;
    PlanScene& scene_;
    PlanTool tool_ = PlanTool::Select;

    // A drag in progress.
    std::optional<std::string> joinFrom_;  // drawing: the node the track starts at
    QPoint pressCorner_;
    bool moving_ = false;  // selecting: the selected nodes follow the mouse
    bool dragged_ = false;
    QGraphicsLineItem* rubber_ = nullptr;
    std::string lastKeyNode_;  // where Alt + arrow goes on from
};

}  // namespace voskar
