#pragma once

#include <memory>

#include "ui/framework/types.h"

namespace colvexa::ui {

// Calls OnTimer every Interval milliseconds from the event loop, enabled from creation.
class TTimer : public TObject {
public:
    TTimer(TObject* owner, const char* name, int interval);
    ~TTimer() override;

    TNotifyEvent OnTimer;
    int Interval() const;
    bool Enabled() const;

    struct Impl;  // the widgetset's timer

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace colvexa::ui
