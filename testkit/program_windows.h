#pragma once

#include <xcb/xcb.h>

#include <string>
#include <vector>

#include "testkit/x_server.h"

namespace colvexa::test {

// The program's viewable top-level windows, known by the instance name in their WM_CLASS
// ("colvexa"; "colvexa.exe" under wine): children of the root, or of a window manager's
// frame there. Bottom first.
std::vector<xcb_window_t> ProgramWindows(XServer& server, const std::string& instance = "colvexa");
// Those of exactly that size: the main window (154 × 213 at scale 1) or the About window.
std::vector<xcb_window_t> ProgramWindows(XServer& server, int width, int height,
                                         const std::string& instance = "colvexa");

}  // namespace colvexa::test
