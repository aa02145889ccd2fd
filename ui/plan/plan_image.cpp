/*
 * Draws a plan into an image. PlanSheetImage builds a scene with no problems and takes its items'
 * bounds plus the margin from PlanDrawnRect. It then sizes the image to that shape and hands both
 * to RenderPlan.
 */
#include "plan_image.h"

#include <QGraphicsScene>
#include <QPainter>

#include "plan_scene.h"
#include "track_plan.h"

namespace voskar {

namespace {

constexpr double Margin = 16;

}  // namespace

QRectF PlanDrawnRect(const QGraphicsScene& scene)
{
    return scene.itemsBoundingRect().adjusted(-Margin, -Margin, Margin, Margin);
}

void RenderPlan(QGraphicsScene& scene, const QRectF& source, QImage& image)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&painter, QRectF(image.rect()), source);
}

QImage PlanSheetImage(const TrackPlan& plan, QSize maxPixels)
{
    if (plan.nodes.empty()) {
        return {};
    }
    PlanScene scene;
    scene.ShowPlan(plan, {});
    const QRectF source = PlanDrawnRect(scene);
    // The drawn area is scaled to fit maxPixels with its proportions kept. For example, 800×400
    // fitted into 1000×1000 gives 1000×500.
    QImage image(source.size().scaled(QSizeF(maxPixels), Qt::KeepAspectRatio).toSize(), QImage::Format_RGB32);
    if (image.isNull()) {
        return {};
    }
    RenderPlan(scene, source, image);
    return image;
}

}  // namespace voskar
