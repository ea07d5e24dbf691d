#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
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

// The main window (154 x 213, instance "colvexa") found as above, over a bare connection to a
// server the kit did not start (Xwayland); nothing while there is none.
std::optional<xcb_window_t> ProgramMainWindow(xcb_connection_t* c);
// A 24-bit TrueColor window's own pixel at (x, y) as 0xRRGGBB; 0xFFFFFFFF when it cannot be
// read.
std::uint32_t WindowRgb(xcb_connection_t* c, xcb_window_t window, int x, int y);

}  // namespace colvexa::test
