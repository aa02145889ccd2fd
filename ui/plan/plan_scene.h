#pragma once

// The drawing of a plan: tracks as lines (a point's diverging leg thinner), nodes, signals as a
// mast facing their direction with their name, push-buttons as labelled squares, a track's
// detector, station track and sensor as its label, and each problem in red beside its element.
// Above it, the path of one route in colour. The scene is drawn anew from the plan after every
// change; the route's path is a layer of its own, so that showing another route redraws only it.

#include <QGraphicsScene>
#include <QPointF>

#include <optional>
#include <vector>

#include "plan_element.h"
#include "route_def.h"
#include "track_plan.h"

class QGraphicsItem;

namespace voskar {

inline constexpr double PlanCell = 12.0;  // scene units between two grid corners

QPointF PlanScenePoint(int x, int y);
// The grid corner nearest to a scene point, kept within the grid.
QPoint PlanGridPoint(QPointF scenePoint);

class PlanScene final : public QGraphicsScene {
    Q_OBJECT

public:
    explicit PlanScene(QObject* parent = nullptr);

    // Draws plan anew and selects again what was selected before.
    void ShowPlan(const TrackPlan& plan, const std::vector<PlanProblem>& problems);
    // The route's path over the plan drawn before; none: no path. The walk's text says where a
    // walk that does not reach its end stops.
    void ShowPath(const TrackPlan& plan, const PlanWalk* walk, const TRouteDef* route);
    bool PathShown() const { return !pathItems_.empty(); }
    // The track indices of the path shown, for a test to see what is drawn.
    const std::vector<std::size_t>& PathTracks() const { return pathTracks_; }

    std::vector<PlanElementRef> SelectedElements() const;
    void Select(const std::vector<PlanElementRef>& elements);
    std::optional<PlanElementRef> ElementAt(QPointF scenePoint) const;
    static std::optional<PlanElementRef> ElementOf(const QGraphicsItem* item);

private:
    QGraphicsItem* ItemOf(const PlanElementRef& element) const;

    std::vector<QGraphicsItem*> pathItems_;
    std::vector<std::size_t> pathTracks_;
};

}  // namespace voskar
