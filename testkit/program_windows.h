#pragma once

#include <xcb/xcb.h>

#include <vector>

#include "testkit/x_server.h"

namespace colvexa::test {

// The program's viewable top-level windows, known by the instance name "colvexa" in their
// WM_CLASS: children of the root, or of a window manager's frame there. Bottom first.
std::vector<xcb_window_t> ProgramWindows(XServer& server);
// Those of exactly that size: the main window (154 × 213 at scale 1) or the About window.
std::vector<xcb_window_t> ProgramWindows(XServer& server, int width, int height);

}  // namespace colvexa::test
