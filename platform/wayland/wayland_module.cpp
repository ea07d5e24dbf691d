// The Wayland backend as a module of its own: make_desktop.cpp loads it only in a Wayland
// session, so that an X11 start maps neither GIO nor PipeWire.
#include "platform/wayland/wayland_module.h"

#include "platform/wayland/wayland_desktop.h"

extern "C" __attribute__((visibility("default"))) colvexa::platform::Desktop*
colvexa_make_wayland_desktop(colvexa::platform::Desktop* window_desktop) {
    return new colvexa::platform::WaylandDesktop(
        std::unique_ptr<colvexa::platform::Desktop>(window_desktop));
}
