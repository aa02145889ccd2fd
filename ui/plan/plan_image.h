#pragma once

// The drawing as a picture: PNG, or SVG where Qt SVG is built in, chosen by the file's suffix.

#include <QString>

class QGraphicsScene;

namespace voskar {

// Everything drawn, with a margin, on white. False when the file cannot be written (or SVG is
// asked for without Qt SVG).
bool WritePlanImage(QGraphicsScene& scene, const QString& path);

}  // namespace voskar
