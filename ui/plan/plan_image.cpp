#include "plan_image.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#ifdef VOSKAR_HAVE_SVG
#include <QSvgGenerator>
#endif

#include "plan_scene.h"
#include "track_plan.h"

namespace voskar {

namespace {

constexpr double Margin = 16;
constexpr double PixelsPerUnit = 2.0;  // a sharp PNG: two pixels for each scene unit

QRectF DrawnRect(const QGraphicsScene& scene)
{
    return scene.itemsBoundingRect().adjusted(-Margin, -Margin, Margin, Margin);
}

}  // namespace

QImage PlanSheetImage(const TrackPlan& plan, QSize maxPixels)
{
    if (plan.nodes.empty()) {
        return {};
    }
    PlanScene scene;
    scene.ShowPlan(plan, {});
    const QRectF source = DrawnRect(scene);
    QImage image(source.size().scaled(QSizeF(maxPixels), Qt::KeepAspectRatio).toSize(), QImage::Format_RGB32);
    if (image.isNull()) {
        return {};
    }
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&painter, QRectF(image.rect()), source);
    painter.end();
    return image;
}

bool WritePlanImage(QGraphicsScene& scene, const QString& path)
{
#ifndef VOSKAR_HAVE_SVG
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        return false;  // no SVG writer in this Qt: never PNG bytes under an SVG name
    }
#endif
    const QRectF source = DrawnRect(scene);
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
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        scene.render(&painter, QRectF(image.rect()), source);
        painter.end();
        written = image.save(path, "PNG");
    }
    for (QGraphicsItem* item : selected) {
        item->setSelected(true);
    }
    return written;
}

}  // namespace voskar
