#pragma once

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <memory>

namespace colvexa::platform {

// A page of memory the X server writes images into (MIT-SHM 1.2, passed as a file
// descriptor). A ShmGetImage reply then carries no data and arrives in one piece, where a
// GetImage reply comes as a header and then its data: one wake-up fewer per pixel read.
class X11SharedMemory {
public:
    static constexpr std::uint32_t kSize = 4096;

    // Attaches a page on the connection; nothing where the server cannot share memory with
    // this process (no MIT-SHM 1.2, or a connection over the network).
    static std::unique_ptr<X11SharedMemory> Attach(xcb_connection_t* connection);
    ~X11SharedMemory();

    X11SharedMemory(const X11SharedMemory&) = delete;
    X11SharedMemory& operator=(const X11SharedMemory&) = delete;

    xcb_shm_seg_t Segment() const { return segment_; }
    // What the server wrote by its last reply.
    const std::uint8_t* Data() const { return data_; }

private:
    X11SharedMemory(xcb_shm_seg_t segment, const std::uint8_t* data)
        : segment_(segment), data_(data) {}

    xcb_shm_seg_t segment_;
    const std::uint8_t* data_;
};

}  // namespace colvexa::platform
