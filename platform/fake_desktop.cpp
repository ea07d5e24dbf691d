/*
 * Implements the test desktop: each call is appended to calls, its arguments are recorded, and the
 * values the test set are returned.
 */
#include "platform/fake_desktop.h"

#include <algorithm>

namespace colvexa::platform {

bool FakeDesktop::CursorPos(CursorPoint& point) {
    calls.push_back(Call::CursorPos);
    // The point is written only when readable, so a test can check that a failed read leaves the
    // caller's value untouched.
    if (cursor_readable) {
        point = cursor;
    }
    return cursor_readable;
}

std::uint32_t FakeDesktop::PixelAt(std::int32_t x, std::int32_t y) {
    calls.push_back(Call::PixelAt);
    pixel_reads.push_back({x, y});
    return pixel;
}

void FakeDesktop::PlaceTopmost(NativeWindow& window) {
    calls.push_back(Call::PlaceTopmost);
    topmost_windows.push_back(&window);
}

bool FakeDesktop::StartSystemMove(NativeWindow& window) {
    calls.push_back(Call::StartSystemMove);
    moved_windows.push_back(&window);
    return system_move_result;
}

}  // namespace colvexa::platform
