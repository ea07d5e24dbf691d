#include "platform/x11/x11_shared_memory.h"

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/x11/xcb_util.h"

namespace colvexa::platform {
namespace {

// Descriptors pass over local sockets only; sending one over TCP would break the connection.
bool IsLocal(xcb_connection_t* c) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    return getsockname(xcb_get_file_descriptor(c), reinterpret_cast<sockaddr*>(&address),
                       &length) == 0 &&
           address.ss_family == AF_UNIX;
}

}  // namespace

std::unique_ptr<X11SharedMemory> X11SharedMemory::Attach(xcb_connection_t* c) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_shm_id);
    if (extension == nullptr || !extension->present || !IsLocal(c)) {
        return nullptr;
    }
    auto version = Ask(c, xcb_shm_query_version(c), xcb_shm_query_version_reply);
    if (!version || (version->major_version == 1 && version->minor_version < 2)) {
        return nullptr;
    }
    const int fd = memfd_create("colvexa-pixel", MFD_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    void* data =
        ftruncate(fd, kSize) == 0 ? mmap(nullptr, kSize, PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
    if (data == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    const xcb_shm_seg_t segment = xcb_generate_id(c);
    // XCB closes the descriptor once it is sent.
    xcb_generic_error_t* error = xcb_request_check(c, xcb_shm_attach_fd_checked(c, segment, fd, 0));
    if (error != nullptr) {
        std::free(error);
        munmap(data, kSize);
        return nullptr;
    }
    return std::unique_ptr<X11SharedMemory>(
        new X11SharedMemory(segment, static_cast<const std::uint8_t*>(data)));
}

// The server lets go of the segment when the connection closes.
X11SharedMemory::~X11SharedMemory() {
    munmap(const_cast<std::uint8_t*>(data_), kSize);
}

}  // namespace colvexa::platform
