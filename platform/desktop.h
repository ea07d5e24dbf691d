#pragma once

#include <cstdint>

#include "platform/native_window.h"

namespace colvexa::platform {

// What PixelAt gives for a pixel that cannot be read; the same value as a Win32 GetPixel's
// CLR_INVALID, so the readouts need no translation.
inline constexpr std::uint32_t kUnreadPixel = 0xFFFFFFFF;

struct CursorPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const CursorPoint&) const = default;
};

// What the tick and the window drag need from the desktop. Coordinates are the screen's
// own (physical) pixels, whatever the toolkit's scaling.
class Desktop {
public:
    virtual ~Desktop() = default;

    // The cursor hot spot; false, with point untouched, when it cannot be read.
    virtual bool CursorPos(CursorPoint& point) = 0;

    // The pixel at (x, y) as 0x00BBGGRR, or kUnreadPixel when it cannot be read. The colour
    // is that of the screen now: the X11 and Win32 backends read that one pixel at each call;
    // the Wayland backend answers from the last picture the screen cast sent.
    virtual std::uint32_t PixelAt(std::int32_t x, std::int32_t y) = 0;

    // Puts the window at the top of the top-most windows with its place and size unchanged,
    // without taking the keyboard focus.
    virtual void PlaceTopmost(NativeWindow& window) = 0;

    // Starts the desktop's interactive move of the window while the left button is down;
    // false when the desktop offers none (the caller then follows the pointer itself).
    virtual bool StartSystemMove(NativeWindow& window) = 0;
};

}  // namespace colvexa::platform
