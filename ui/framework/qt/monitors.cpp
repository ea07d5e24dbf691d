/*
 * Lists every screen Qt reports, in QGuiApplication::screens() order, as a MonitorBox holding the
 * full geometry and the available geometry, which is the work area. The list is empty when there
 * are no screens.
 */
#include <QGuiApplication>
#include <QScreen>

#include "ui/framework/widgetset.h"

namespace colvexa::ui {

namespace {

ScreenBox BoxOf(const QRect& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

}  // namespace

std::vector<MonitorBox> ScreenMonitors() {
    std::vector<MonitorBox> monitors;
    for (const QScreen* screen : QGuiApplication::screens()) {
        monitors.push_back({BoxOf(screen->geometry()), BoxOf(screen->availableGeometry())});
    }
    return monitors;
}

}  // namespace colvexa::ui
