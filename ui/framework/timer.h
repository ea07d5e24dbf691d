#pragma once

#include "ui/framework/types.h"

namespace colvexa::ui {

class TimerHandle;

// Calls OnTimer every Interval milliseconds from the event loop, enabled from creation. Its
// ticks never overlap: a tick that is still running, an error box of its own included, lets
// the next expiries pass.
class TTimer : public TObject {
public:
    TTimer(TObject* owner, const char* name, int interval);
    ~TTimer() override;

    TNotifyEvent OnTimer;
    int Interval() const { return interval_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    // For widgetsets: the interval has passed.
    void Expired();

private:
    int interval_;
    TimerHandle* handle_;
    bool enabled_ = false;
    bool ticking_ = false;
};

}  // namespace colvexa::ui
