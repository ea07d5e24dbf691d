/*
 * A left press starts a window drag, using the desktop's own move when it has one, or else making
 * the window follow the pointer from the pressed control.
 */
#include "ui/window_drag.h"

namespace colvexa::ui {

void WindowDrag(TObject* sender, TMouseButton button, int x, int y, TForm& window,
                platform::Desktop& desktop) {
    if (button != TMouseButton::mbLeft) {
        return;
    }
    if (!desktop.StartSystemMove(window)) {
        // If the sender is not a control, the window's client area serves as the reference for x
        // and y.
        const auto* pressed = dynamic_cast<const TControl*>(sender);
        window.FollowPointer(pressed != nullptr ? *pressed : *window.Client(), x, y);
    }
}

}  // namespace colvexa::ui
