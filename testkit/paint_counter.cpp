/*
 * Counts paint events by object name through an event filter on a window and the controls it holds
 * at construction; the counts outlast Stop().
 */
#include "testkit/paint_counter.h"

#include <QEvent>
#include <QWidget>

namespace colvexa::test {

PaintCounter::PaintCounter(QWidget& window) : window_(window) {
    window.installEventFilter(this);
    for (QWidget* child : window.findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
}

void PaintCounter::Stop() {
    window_.removeEventFilter(this);
    for (QWidget* child : window_.findChildren<QWidget*>()) {
        child->removeEventFilter(this);
    }
}

// find, unlike operator[], gives 0 for a name that never painted without adding it.
long PaintCounter::Of(const std::string& name) const {
    const auto found = by_name_.find(name);
    return found == by_name_.end() ? 0 : found->second;
}

long PaintCounter::Total() const {
    long total = 0;
    for (const auto& [name, n] : by_name_) {
        total += n;
    }
    return total;
}

bool PaintCounter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        ++by_name_[watched->objectName().toStdString()];
    }
    // False lets the paint go on to the control; the filter only watches.
    return false;
}

}  // namespace colvexa::test
