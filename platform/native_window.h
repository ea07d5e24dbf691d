#pragma once

#include <cstdint>

namespace colvexa::platform {

// A top-level window of the program as the desktop backends see it, whatever draws it.
class NativeWindow {
public:
    virtual ~NativeWindow() = default;

    // The windowing system's own id: the X11 window, the HWND.
    virtual std::uintptr_t NativeId() const = 0;
    // Raises the window through whatever draws it, so that it knows of the new stacking.
    virtual void Raise() = 0;
    // Asks whatever draws the window to start the desktop's move of it; false when it cannot.
    virtual bool StartToolkitMove() = 0;
};

}  // namespace colvexa::platform
