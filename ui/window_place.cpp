// The rule that decides whether a saved main-window place can be used on the screens of today.

#include "window_place.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include <algorithm>

namespace voskar {

namespace {
// Enough of the top edge to grab the title bar and drag the window back.
constexpr int GrabWidth = 100;
constexpr int GrabHeight = 20;
}  // namespace

std::optional<QRect> UsablePlace(const WindowPlace& saved, const QList<QRect>& screens, QSize minimum)
{
    if (saved.Width < minimum.width() || saved.Height < minimum.height()) {
        return std::nullopt;
    }
    // In 64 bits: a junk position near the end of int must not wrap round onto a screen.
    const qint64 left = saved.X;
    const qint64 top = saved.Y;
    for (const QRect& screen : screens) {
        const qint64 overlapLeft = std::max<qint64>(left, screen.left());
        const qint64 overlapRight = std::min<qint64>(left + saved.Width - 1, screen.right());
        const qint64 overlapTop = std::max<qint64>(top, screen.top());
        const qint64 overlapBottom = std::min<qint64>(top + GrabHeight - 1, screen.bottom());
        if (overlapRight - overlapLeft + 1 < std::min(GrabWidth, saved.Width) ||
            overlapBottom - overlapTop + 1 < GrabHeight) {
            continue;
        }
        // A screen that has become smaller than the window: no larger than the screen.
        return QRect(saved.X, saved.Y, std::min(saved.Width, screen.width()), std::min(saved.Height, screen.height()));
    }
    return std::nullopt;
}

void RestoreMainWindowPlace(QMainWindow& window, const AppSettings& settings, QSize size, QSize smallest)
{
    const std::optional<WindowPlace> saved = settings.ReadMainWindowPlace();
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        screens << screen->availableGeometry();
    }
    const std::optional<QRect> place = saved ? UsablePlace(*saved, screens, smallest) : std::nullopt;
    if (!place) {
        window.resize(size);  // the first start, or a place no screen shows any more
        return;
    }
    window.setGeometry(*place);
    if (saved->Maximized) {
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    }
}

void SaveMainWindowPlace(const QMainWindow& window, AppSettings& settings)
{
    const QRect area = window.isMaximized() ? window.normalGeometry() : window.geometry();
    settings.WriteMainWindowPlace({area.x(), area.y(), area.width(), area.height(), window.isMaximized()});
}

}  // namespace voskar
