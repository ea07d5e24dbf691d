#pragma once

#include <spa/buffer/buffer.h>
#include <spa/param/video/raw.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/desktop.h"
#include "platform/wayland/stream_place.h"

namespace colvexa::platform {

// The last whole frame of a monitor's stream, in the stream's own pixels.
struct StreamFrame {
    std::vector<std::uint8_t> pixels;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stride = 0;
    std::uint32_t format = SPA_VIDEO_FORMAT_UNKNOWN;  // BGRx, BGRA, RGBx or RGBA

    // The pixel as 0x00BBGGRR; kUnreadPixel outside the frame, or before there is one.
    std::uint32_t Pixel(std::int32_t x, std::int32_t y) const;
};

// What one buffer says about the pointer.
enum class CursorReport {
    None,       // no cursor metadata in this buffer
    Elsewhere,  // the pointer is on another monitor
    At,         // the pointer is at BufferContents::at
};

struct BufferContents {
    CursorReport cursor = CursorReport::None;
    CursorPoint at;  // in the stream's pixels
    bool whole_frame = false;
};

// Reads one buffer of a stream of that format: the pointer from its cursor metadata, and its
// pixels into frame where it holds a whole frame (a pointer move alone brings a buffer without
// pixels; frame is then left as it was). A buffer marked corrupted gives nothing.
BufferContents ReadBuffer(const spa_buffer& buffer, const spa_video_info_raw& format,
                          StreamFrame& frame);

// The pixel of a width x height frame under a pointer its metadata puts at `at`. The desktop
// rounds the hotspot to whole pixels, so one in the last half pixel comes as the edge itself
// (1920 on a frame 1920 wide): that is the last pixel. Nothing for a point off the frame.
std::optional<CursorPoint> PointerPixel(CursorPoint at, std::int32_t width, std::int32_t height);

// Where the monitor's pixel (0, 0) lies in PIXEL's coordinates: its place on the desktop, in
// its own pixels (a place in logical units grows by the monitor's scale, frame size over
// logical size). A portal that gives no position puts every monitor at (0, 0).
CursorPoint PixelOrigin(const StreamPlace& place, std::int32_t width, std::int32_t height);

}  // namespace colvexa::platform
