/*
 * Keeps a window reachable by gathering each screen's full and available geometry and applying
 * PlaceReachable to the window's frame geometry. The frame geometry includes any window decoration
 * in the box.
 */
#include "ui/framework/screen_place.h"

#include <QGuiApplication>
#include <QScreen>

#include "ui/framework/qt/widgets.h"

namespace colvexa::ui {

namespace {

ScreenBox BoxOf(const QRect& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

}  // namespace

void KeepReachable(QWidget& window) {
    std::vector<MonitorBox> monitors;
    for (const QScreen* screen : QGuiApplication::screens()) {
        monitors.push_back({BoxOf(screen->geometry()), BoxOf(screen->availableGeometry())});
    }
    const ScreenBox placed = PlaceReachable(BoxOf(window.frameGeometry()), monitors);
    // The window is always moved, to the same place when its box was already reachable.
    window.move(placed.left, placed.top);
}

}  // namespace colvexa::ui
