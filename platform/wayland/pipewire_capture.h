#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/desktop.h"
#include "platform/wayland/stream_place.h"

struct pw_thread_loop;
struct pw_context;
struct pw_core;

namespace colvexa::platform {

// The monitors' PipeWire streams, read on PipeWire's own thread: each keeps a copy of its
// last full frame and the pointer position from its latest cursor metadata. The GUI thread
// asks for the pointer and for one pixel; a mutex guards what the two threads share.
class PipeWireCapture {
public:
    // Connects over the remote fd (taken over, also on failure) and opens one stream per
    // monitor; nothing when PipeWire cannot be reached.
    static std::unique_ptr<PipeWireCapture> Open(int fd, const std::vector<StreamPlace>& places);
    ~PipeWireCapture();

    PipeWireCapture(const PipeWireCapture&) = delete;
    PipeWireCapture& operator=(const PipeWireCapture&) = delete;

    // The pointer on the desktop, from the newest metadata of the monitor it is on; false
    // before any stream has reported it.
    bool Cursor(CursorPoint& point);
    // The pixel of the last full frame of the monitor holding (x, y), as 0x00BBGGRR;
    // kUnreadPixel where no frame has come yet or no monitor lies.
    std::uint32_t Pixel(std::int32_t x, std::int32_t y);
    // Whether any monitor has sent a full frame yet.
    bool HasFrame();
    // Whether every stream has ended or failed.
    bool Ended();

private:
    class Stream;
    friend class Stream;

    PipeWireCapture() = default;

    pw_thread_loop* loop_ = nullptr;
    pw_context* context_ = nullptr;
    pw_core* core_ = nullptr;
    std::vector<std::unique_ptr<Stream>> streams_;

    // Shared with PipeWire's thread.
    std::mutex mutex_;
    std::uint64_t cursor_updates_ = 0;
};

}  // namespace colvexa::platform
