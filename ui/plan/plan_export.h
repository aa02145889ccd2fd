#pragma once

// The plan window's picture export: PNG, or SVG where Qt SVG is there, by the file's suffix.

#include <QString>

class QGraphicsScene;

namespace voskar {

// Everything drawn, with a margin, on white. False when the file cannot be written.
bool WritePlanImage(QGraphicsScene& scene, const QString& path);

}  // namespace voskar
