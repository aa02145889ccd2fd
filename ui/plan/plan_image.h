#pragma once

// The drawing as a picture, PNG or SVG by the file's suffix.

#include <QString>

class QGraphicsScene;

namespace voskar {

// Everything drawn, with a margin, on white. False when the file cannot be written.
bool WritePlanImage(QGraphicsScene& scene, const QString& path);

}  // namespace voskar
