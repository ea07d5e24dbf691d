/*
 * Runs a function once, soon, from the event loop: a timer owned by owner disables itself, then
 * calls it.
 */
#include "tests/framework/contract.h"

#include "ui/framework/timer.h"

namespace colvexa::ui {

void RunSoon(TObject* owner, std::function<void()> f) {
    auto* timer = new TTimer(owner, "Soon", 1);
    timer->OnTimer = [timer, f = std::move(f)](TObject*) {
        timer->SetEnabled(false);
        f();
    };
}

}  // namespace colvexa::ui
