// KWin's own screen cast, for the tests' stand-in portal backend: one PipeWire stream per
// output, the pointer sent as metadata, as KDE's portal asks for it.
//   kwin_screencast   (on $WAYLAND_DISPLAY)
// Prints one line per output, "NODE X Y WIDTH HEIGHT PIXEL_WIDTH PIXEL_HEIGHT" (the place in
// the desktop's logical units, then the stream's size), then "ready". Closes the streams and
// exits 0 when its standard input closes; prints "closed" and exits 1 when KWin ends a stream.
#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "zkde-screencast-unstable-v1-client-protocol.h"

namespace {

// One advertised wl_output, filled in by its events; node stays -1 until its stream's created
// event arrives.
struct Output {
    wl_output* output = nullptr;
    int x = 0;
    int y = 0;
    int pixel_width = 0;
    int pixel_height = 0;
    int scale = 1;
    zkde_screencast_stream_unstable_v1* stream = nullptr;
    long node = -1;
};

// ended is set by the closed or failed event of any stream.
struct State {
    zkde_screencast_unstable_v1* screencast = nullptr;
    std::vector<std::unique_ptr<Output>> outputs;
    bool ended = false;
};

void OnGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t,
                const char*, const char*, int32_t) {
    auto* output = static_cast<Output*>(data);
    output->x = x;
    output->y = y;
}

// Only the current mode counts; the other modes an output lists are ignored.
void OnMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    auto* output = static_cast<Output*>(data);
    if ((flags & WL_OUTPUT_MODE_CURRENT) != 0) {
        output->pixel_width = width;
        output->pixel_height = height;
    }
}

void OnDone(void*, wl_output*) {}

void OnScale(void* data, wl_output*, int32_t factor) {
    static_cast<Output*>(data)->scale = factor;
}

void OnText(void*, wl_output*, const char*) {}

// Every event gets a handler, even the ones whose data is not used.
const wl_output_listener kOutputListener = {.geometry = OnGeometry,
                                            .mode = OnMode,
                                            .done = OnDone,
                                            .scale = OnScale,
                                            .name = OnText,
                                            .description = OnText};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* state = static_cast<State*>(data);
    // Each output sits behind a unique_ptr, so the pointer given as listener data stays valid as
    // the vector grows.
    if (std::strcmp(interface, wl_output_interface.name) == 0) {
        auto output = std::make_unique<Output>();
        output->output =
            static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 2));
        wl_output_add_listener(output->output, &kOutputListener, output.get());
        state->outputs.push_back(std::move(output));
    } else if (std::strcmp(interface, zkde_screencast_unstable_v1_interface.name) == 0) {
        state->screencast = static_cast<zkde_screencast_unstable_v1*>(
            wl_registry_bind(registry, name, &zkde_screencast_unstable_v1_interface, 1));
    }
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

// The stream listener's data is the Output, so the closed and failed events reach State through
// this pointer, set in main before any stream exists.
State* state_of_streams = nullptr;

void OnClosed(void*, zkde_screencast_stream_unstable_v1*) {
    state_of_streams->ended = true;
}

void OnCreated(void* data, zkde_screencast_stream_unstable_v1*, uint32_t node) {
    static_cast<Output*>(data)->node = node;
}

void OnFailed(void*, zkde_screencast_stream_unstable_v1*, const char* error) {
    std::fprintf(stderr, "kwin_screencast: %s\n", error);
    state_of_streams->ended = true;
}

const zkde_screencast_stream_unstable_v1_listener kStreamListener = {OnClosed, OnCreated, OnFailed};

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "kwin_screencast: no Wayland display\n");
        return 2;
    }
    State state;
    state_of_streams = &state;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &state);
    // The first roundtrip delivers the globals and binds them; the second delivers the geometry,
    // mode and scale events of the outputs just bound.
    wl_display_roundtrip(display);
    wl_display_roundtrip(display);
    // Exit code 2 means setup failed, as opposed to 1 for a stream KWin ended.
    if (state.screencast == nullptr || state.outputs.empty()) {
        std::fprintf(stderr, "kwin_screencast: KWin offers no screen cast\n");
        return 2;
    }
    for (auto& output : state.outputs) {
        // One stream per output, with the pointer sent as metadata.
        output->stream = zkde_screencast_unstable_v1_stream_output(
            state.screencast, output->output, ZKDE_SCREENCAST_UNSTABLE_V1_POINTER_METADATA);
        zkde_screencast_stream_unstable_v1_add_listener(output->stream, &kStreamListener,
                                                        output.get());
    }
    const auto all_created = [&] {
        for (const auto& output : state.outputs) {
            if (output->node < 0) {
                return false;
            }
        }
        return true;
    };
    // Dispatches until every output has its node or any stream has closed or failed.
    while (!all_created() && !state.ended) {
        if (wl_display_dispatch(display) < 0) {
            return 2;
        }
    }
    if (state.ended) {
        std::printf("closed\n");
        return 1;
    }
    // The logical size is the pixel size over the scale: 3840 x 2160 at scale 2 prints "1920 1080
    // 3840 2160" after the place.
    for (const auto& output : state.outputs) {
        std::printf("%ld %d %d %d %d %d %d\n", output->node, output->x, output->y,
                    output->pixel_width / output->scale, output->pixel_height / output->scale,
                    output->pixel_width, output->pixel_height);
    }
    std::printf("ready\n");
    // Flushed so that a reader on a pipe sees "ready" now and not when the buffer fills.
    std::fflush(stdout);

    // Watches the Wayland connection and stdin together.
    pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    while (!state.ended) {
        // Sends queued requests before poll blocks.
        wl_display_flush(display);
        if (poll(fds, 2, -1) < 0) {
            break;
        }
        if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0 &&
            wl_display_dispatch(display) < 0) {
            break;
        }
        if ((fds[1].revents & (POLLIN | POLLHUP)) != 0) {
            char buffer[64];
            // Data read from stdin is thrown away; only end of file or an error ends the program.
            if (read(STDIN_FILENO, buffer, sizeof(buffer)) <= 0) {
                for (const auto& output : state.outputs) {
                    zkde_screencast_stream_unstable_v1_close(output->stream);
                }
                // The roundtrip makes sure KWin has handled the close requests before the
                // connection goes.
                wl_display_roundtrip(display);
                wl_display_disconnect(display);
                return 0;
            }
        }
    }
    // Reached when a stream ended, or when poll or dispatch failed.
    std::printf("closed\n");
    std::fflush(stdout);
    return 1;
}
