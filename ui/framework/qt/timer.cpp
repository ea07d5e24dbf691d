#include "ui/framework/timer.h"

#include <QTimer>

#include "ui/framework/handler.h"

namespace colvexa::ui {

struct TTimer::Impl {
    QTimer timer;
};

TTimer::TTimer(TObject* owner, const char* name, int interval)
    : TObject(owner, name), impl_(std::make_unique<Impl>()) {
    impl_->timer.setObjectName(QString::fromLatin1(name));
    impl_->timer.setInterval(interval);
    QObject::connect(&impl_->timer, &QTimer::timeout, [this] {
        if (OnTimer) {
            RunHandler([this] { OnTimer(this); });
        }
    });
    impl_->timer.start();
}

TTimer::~TTimer() = default;

int TTimer::Interval() const {
    return impl_->timer.interval();
}

bool TTimer::Enabled() const {
    return impl_->timer.isActive();
}

}  // namespace colvexa::ui
