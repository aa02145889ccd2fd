#pragma once

// The drawing as a picture, PNG or SVG by the file's suffix, or as an image for the route sheet.

#include <QImage>
#include <QSize>
#include <QString>

class QGraphicsScene;

namespace voskar {

// Everything drawn, with a margin, on white. False when the file cannot be written.
bool WritePlanImage(QGraphicsScene& scene, const QString& path);

struct TrackPlan;
// The plan drawn as the window draws it (without its problems, which belong to the editor), with
// the same margin, on white, as large as fits in maxPixels. Null for a plan without nodes.
QImage PlanSheetImage(const TrackPlan& plan, QSize maxPixels);

}  // namespace voskar
