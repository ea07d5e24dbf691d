#pragma once

#include <string>

namespace colvexa::platform {

// Whether the program can reach a display before the toolkit tries (which aborts the
// process when it cannot). false, with a one-line reason, when no other toolkit platform was
// asked for and no X display opens, or its screen has no TrueColor visual (an 8-bit
// colour-mapped screen).
bool DisplayAvailable(std::string& reason);

// Under a Wayland session with XWayland, asks the toolkit for its X11 platform unless the
// user chose one: the desktop keeps an X11 window on top and moves it when asked, which it
// does not do for a Wayland one.
void PreferX11WhereAvailable();

}  // namespace colvexa::platform
