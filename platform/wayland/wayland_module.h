#pragma once

#include "platform/desktop.h"

namespace colvexa::platform {

// The module's one entry point: a WaylandDesktop over the desktop of the toolkit's platform,
// whose ownership it takes; the caller owns the result.
using MakeWaylandDesktopFunction = Desktop* (*)(Desktop* window_desktop);
inline constexpr const char* kMakeWaylandDesktop = "colvexa_make_wayland_desktop";
// Where the module lies, from the program's own folder, installed or in the build tree.
inline constexpr const char* kWaylandModulePath = "../lib/colvexa/libcolvexa_wayland.so";

}  // namespace colvexa::platform
