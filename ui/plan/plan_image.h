#pragma once

// The drawing as a picture: what the route sheet shows and what the plan window exports are drawn
// alike, the scene's items with a margin on white.

#include <QImage>
#include <QRectF>
#include <QSize>

class QGraphicsScene;

namespace voskar {

struct TrackPlan;

// Everything drawn on the scene, with the margin around it.
QRectF PlanDrawnRect(const QGraphicsScene& scene);
// source of the scene drawn over the whole of image, on white.
void RenderPlan(QGraphicsScene& scene, const QRectF& source, QImage& image);

// The plan drawn as the window draws it (without its problems, which belong to the editor), with
// the same margin, on white, as large as fits in maxPixels. Null for a plan without nodes.
QImage PlanSheetImage(const TrackPlan& plan, QSize maxPixels);

}  // namespace voskar
