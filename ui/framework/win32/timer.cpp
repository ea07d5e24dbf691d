/*
 * Runs each TTimer on a thread timer that has no window. A map from timer id to TTimer routes each
 * expiry back to its timer. A handle's id is 0 while the timer is stopped, so enabling and
 * disabling only act on a change of state. DestroyTimer stops the timer before it frees the
 * handle.
 */
#include "ui/framework/timer.h"

#include <map>

#include "ui/framework/widgetset.h"
#include "ui/framework/win32/widgets.h"

namespace colvexa::ui {

namespace {

// SetTimer without a window: the thread's message loop (the main one or a modal one)
// dispatches the expiries to TimerExpired.
std::map<UINT_PTR, TTimer*>& Timers() {
    static std::map<UINT_PTR, TTimer*> timers;
    return timers;
}

// An expiry whose id is no longer in the map, for example one already queued when the timer was
// killed, is ignored.
void CALLBACK TimerExpired(HWND, UINT, UINT_PTR id, DWORD) {
    const auto found = Timers().find(id);
    if (found != Timers().end()) {
        found->second->Expired();
    }
}

}  // namespace

class TimerHandle {
public:
    TTimer* timer;
    int interval;
    UINT_PTR id = 0;
};

TimerHandle* CreateTimer(TTimer& timer, int interval) {
    return new TimerHandle{&timer, interval};
}

void EnableTimer(TimerHandle& handle, bool enabled) {
    // Enabling a timer that is already running does nothing, so no second system timer is made.
    if (enabled && handle.id == 0) {
        handle.id = SetTimer(nullptr, 0, static_cast<UINT>(handle.interval), &TimerExpired);
        // SetTimer returns 0 when it fails; the handle then stays stopped and nothing is added to
        // the map.
        if (handle.id != 0) {
            Timers()[handle.id] = handle.timer;
        }
    } else if (!enabled && handle.id != 0) {
        KillTimer(nullptr, handle.id);
        // Removing the entry means any expiry still queued for this id finds no timer.
        Timers().erase(handle.id);
        handle.id = 0;
    }
}

void DestroyTimer(TimerHandle* handle) {
    EnableTimer(*handle, false);
    delete handle;
}

}  // namespace colvexa::ui
