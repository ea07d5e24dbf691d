/*
 * Fits the Win32 calls to the Desktop interface, turning each NativeWindow's id into a window
 * handle; moving_ is true only while StartSystemMove's blocking call runs, so PlaceTopmost skips
 * placements during the drag.
 */
#include "platform/win32/win32_desktop.h"

#include "platform/win32/win32_calls.h"

namespace colvexa::platform {

namespace {

HWND HandleOf(NativeWindow& window) {
    return reinterpret_cast<HWND>(window.NativeId());
}

}  // namespace

bool Win32Desktop::CursorPos(CursorPoint& point) {
    const std::optional<POINT> cursor = win32::ReadCursor();
    if (!cursor) {
        return false;
    }
    point = {static_cast<std::int32_t>(cursor->x), static_cast<std::int32_t>(cursor->y)};
    return true;
}

std::uint32_t Win32Desktop::PixelAt(std::int32_t x, std::int32_t y) {
    return win32::ReadPixel(x, y);
}

void Win32Desktop::PlaceTopmost(NativeWindow& window) {
    if (moving_) {
        return;
    }
    win32::PlaceTopmost(HandleOf(window));
}

bool Win32Desktop::StartSystemMove(NativeWindow& window) {
    moving_ = true;
    const bool started = win32::StartSystemMove(HandleOf(window));
    // Cleared once the call returns at button release, so placements resume from the next tick.
    moving_ = false;
    return started;
}

}  // namespace colvexa::platform
