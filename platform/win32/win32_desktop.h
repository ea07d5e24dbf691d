#pragma once

#include "platform/desktop.h"

namespace colvexa::platform {

// The Windows desktop: the Win32 calls over the window's own handle. The program declares
// itself per-monitor DPI aware, so every coordinate is a physical pixel.
class Win32Desktop final : public Desktop {
public:
    bool CursorPos(CursorPoint& point) override;
    std::uint32_t PixelAt(std::int32_t x, std::int32_t y) override;
    void PlaceTopmost(NativeWindow& window) override;
    bool StartSystemMove(NativeWindow& window) override;

private:
    // The system's move runs its own loop, which goes on dispatching the ticks. A placement
    // then would pass back the bounds the window had before the window manager moved it
    // (under wine they lag behind), and pull the window back toward where the drag began;
    // it stays top-most through the move without them.
    bool moving_ = false;
};

}  // namespace colvexa::platform
