/*
 * Backs TTimer with a QTimer subclass whose timeouts call TTimer::Expired, repeating at the given
 * interval while EnableTimer has it started.
 */
#include "ui/framework/timer.h"

#include <QTimer>

#include "ui/framework/widgetset.h"

namespace colvexa::ui {

class TimerHandle : public QTimer {};

TimerHandle* CreateTimer(TTimer& timer, int interval) {
    auto* handle = new TimerHandle;
    handle->setObjectName(QString::fromStdString(timer.Name()));
    handle->setInterval(interval);
    // The lambda holds the TTimer by reference. This stays valid because TTimer's destructor
    // deletes the handle, which also drops the connection.
    QObject::connect(handle, &QTimer::timeout, [&timer] { timer.Expired(); });
    return handle;
}

void EnableTimer(TimerHandle& handle, bool enabled) {
    if (enabled) {
        handle.start();
    } else {
        handle.stop();
    }
}

void DestroyTimer(TimerHandle* handle) {
    delete handle;
}

}  // namespace colvexa::ui
