#include "ui/framework/timer.h"

#include <map>

#include "ui/framework/handler.h"
#include "ui/framework/win32/widgets.h"

namespace colvexa::ui {

namespace {

// SetTimer without a window: the thread's message loop (the main one or a modal one)
// dispatches the expiries to TimerExpired.
std::map<UINT_PTR, TTimer*>& Timers() {
    static std::map<UINT_PTR, TTimer*> timers;
    return timers;
}

void CALLBACK TimerExpired(HWND, UINT, UINT_PTR id, DWORD) {
    const auto found = Timers().find(id);
    if (found != Timers().end() && found->second->OnTimer) {
        TTimer* timer = found->second;
        RunHandler([timer] { timer->OnTimer(timer); });
    }
}

}  // namespace

struct TTimer::Impl {
    UINT_PTR id = 0;
    int interval = 0;
};

TTimer::TTimer(TObject* owner, const char* name, int interval)
    : TObject(owner, name), impl_(std::make_unique<Impl>()) {
    impl_->interval = interval;
    impl_->id = SetTimer(nullptr, 0, static_cast<UINT>(interval), &TimerExpired);
    if (impl_->id != 0) {
        Timers()[impl_->id] = this;
    }
}

TTimer::~TTimer() {
    if (impl_->id != 0) {
        KillTimer(nullptr, impl_->id);
        Timers().erase(impl_->id);
    }
}

int TTimer::Interval() const {
    return impl_->interval;
}

bool TTimer::Enabled() const {
    return impl_->id != 0;
}

}  // namespace colvexa::ui
