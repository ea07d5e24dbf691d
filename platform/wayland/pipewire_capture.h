#pragma once

#include <spa/utils/hook.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/desktop.h"
#include "platform/wayland/stream_place.h"

struct pw_thread_loop;
struct pw_context;
struct pw_core;
struct pw_registry;

namespace colvexa::platform {

// The monitors' PipeWire streams, read on PipeWire's own thread: each keeps a copy of its
// last full frame and the pointer position from its latest cursor metadata, both in the
// stream's own pixels. The GUI thread asks for the pointer and for one pixel; a mutex guards
// what the two threads share. Only a stream that is streaming from a node that still exists
// counts: a paused one, or one whose node is gone, reports no pointer and no pixel.
class PipeWireCapture {
public:
    // Where the pointer is: the stream that reports it, the pixel in that stream's frame, and
    // that pixel in PIXEL's coordinates (see PixelOrigin).
    struct Pointer {
        std::size_t stream = 0;
        CursorPoint in_stream;
        CursorPoint pixel;
    };

    // Connects over the remote fd (taken over, also on failure) and opens one stream per
    // monitor; nothing when PipeWire cannot be reached.
    static std::unique_ptr<PipeWireCapture> Open(int fd, const std::vector<StreamPlace>& places);
    ~PipeWireCapture();

    PipeWireCapture(const PipeWireCapture&) = delete;
    PipeWireCapture& operator=(const PipeWireCapture&) = delete;

    // The pointer from the newest metadata of a live stream that has it on its monitor; false
    // while none has (the pointer on a monitor nobody shares, or hidden).
    bool Cursor(Pointer& pointer);
    // That stream's pixel from its last full frame, as 0x00BBGGRR; kUnreadPixel while the
    // stream has none or is not live.
    std::uint32_t StreamPixel(std::size_t stream, CursorPoint in_stream);
    // The pixel at a point in PIXEL's coordinates, from the first live stream that covers it.
    std::uint32_t Pixel(std::int32_t x, std::int32_t y);
    // Whether every stream has ended, failed, or lost its node.
    bool Ended();
    // Whether PipeWire itself went away (crashed or restarted), which ends every stream.
    bool PipeWireLost();
    // Whether any stream has had a full frame.
    bool HadFrame();

private:
    class Stream;
    friend class Stream;

    PipeWireCapture() = default;

    pw_thread_loop* loop_ = nullptr;
    pw_context* context_ = nullptr;
    pw_core* core_ = nullptr;
    spa_hook core_listener_{};
    pw_registry* registry_ = nullptr;
    spa_hook registry_listener_{};
    std::vector<std::unique_ptr<Stream>> streams_;

    // Shared with PipeWire's thread.
    std::mutex mutex_;
    std::uint64_t cursor_updates_ = 0;
    bool pipewire_lost_ = false;
};

}  // namespace colvexa::platform
