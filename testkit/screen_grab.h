#pragma once

#include <QImage>

#include "testkit/x_server.h"

namespace colvexa::test {

// The screen's pixels over the area, as the server holds them, in an RGB32 image: each
// channel of the root visual widened or cut to 8 bits, so a 16-bit screen's 0xF800 reads as
// red 0xF8. Works at every TrueColor depth (15, 16, 24, 30 bits). Throws std::runtime_error
// when the root visual is not TrueColor or the area is not all on screen.
QImage Grab(XServer& server, const Rect& area);

}  // namespace colvexa::test
