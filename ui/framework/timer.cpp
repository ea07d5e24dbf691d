#include "ui/framework/timer.h"

#include "ui/framework/handler.h"
#include "ui/framework/widgetset.h"

namespace colvexa::ui {

TTimer::TTimer(TObject* owner, const char* name, int interval)
    : TObject(owner, name), interval_(interval), handle_(CreateTimer(*this, interval)) {
    SetEnabled(true);
}

TTimer::~TTimer() {
    DestroyTimer(handle_);
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled != enabled_) {
        enabled_ = enabled;
        EnableTimer(*handle_, enabled);
    }
}

void TTimer::Expired() {
    if (ticking_ || !enabled_ || !OnTimer) {
        return;
    }
    // The error box of a tick that threw runs a message loop, which would tick again.
    struct Ticking {
        bool& flag;
        ~Ticking() { flag = false; }
    } ticking{ticking_ = true};
    RunHandler([this] { OnTimer(this); });
}

}  // namespace colvexa::ui
