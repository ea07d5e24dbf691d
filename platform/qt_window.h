/*
 * Adapts a Qt widget to NativeWindow: the id is the widget's internal window id, raising goes
 * through the widget, and a move asks its QWindow.
 */
#pragma once

#include <QWidget>
#include <QWindow>

#include "platform/native_window.h"

namespace colvexa::platform {

// A Qt top-level widget as the desktop backends see it.
class QtWindow final : public NativeWindow {
public:
    explicit QtWindow(QWidget& widget) : widget_(widget) {}

    std::uintptr_t NativeId() const override {
        return static_cast<std::uintptr_t>(widget_.internalWinId());
    }
    void Raise() override { widget_.raise(); }
    bool StartToolkitMove() override {
        QWindow* handle = widget_.windowHandle();
        // False while the widget has no window handle yet, as well as when Qt refuses the move.
        return handle != nullptr && handle->startSystemMove();
    }

private:
    // Held by reference: the widget must outlive this adapter.
    QWidget& widget_;
};

}  // namespace colvexa::platform
