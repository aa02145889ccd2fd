#include "plan_export.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#ifdef VOSKAR_HAVE_SVG
#include <QSvgGenerator>
#endif

#include "plan_image.h"

namespace voskar {

namespace {

constexpr double PixelsPerUnit = 2.0;  // a sharp PNG: two pixels for each scene unit

}  // namespace

bool WritePlanImage(QGraphicsScene& scene, const QString& path)
{
#ifndef VOSKAR_HAVE_SVG
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        return false;  // no SVG writer in this Qt: never PNG bytes under an SVG name
    }
#endif
    const QRectF source = PlanDrawnRect(scene);
    const QList<QGraphicsItem*> selected = scene.selectedItems();
    scene.clearSelection();  // the picture shows the plan, not what the user has selected
    bool written = false;
#ifdef VOSKAR_HAVE_SVG
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        QSvgGenerator svg;
        svg.setFileName(path);
        svg.setSize(source.size().toSize());
        svg.setViewBox(QRectF(QPointF(0, 0), source.size()));
        svg.setTitle(QStringLiteral("Kolejiště"));
        QPainter painter;
        if (painter.begin(&svg)) {
            painter.setRenderHint(QPainter::Antialiasing);
            scene.render(&painter, QRectF(QPointF(0, 0), source.size()), source);
            written = painter.end();
        }
    } else
#endif
    {
        QImage image((source.size() * PixelsPerUnit).toSize(), QImage::Format_ARGB32);
        RenderPlan(scene, source, image);
        written = image.save(path, "PNG");
    }
    for (QGraphicsItem* item : selected) {
        item->setSelected(true);
    }
    return written;
}

}  // namespace voskar
