#include "platform/display_probe.h"

#include <cstdlib>
#include <string_view>

#include <xcb/xcb.h>

#include "platform/x11/xcb_util.h"

namespace colvexa::platform {

void PreferX11WhereAvailable() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    if ((platform == nullptr || *platform == '\0') && display != nullptr && *display != '\0') {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
}

bool DisplayAvailable(std::string& reason) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && *platform != '\0' &&
        std::string_view(platform).substr(0, 3) != "xcb") {
        return true;  // another toolkit platform: it reports for itself
    }
    const char* display = std::getenv("DISPLAY");
    if ((display == nullptr || *display == '\0') && platform == nullptr &&
        std::getenv("WAYLAND_DISPLAY") != nullptr) {
        return true;  // Wayland alone: the toolkit's own platform, which says it reads nothing
    }
    if (display == nullptr || *display == '\0') {
        reason = "no display to show the window on (DISPLAY is not set)";
        return false;
    }
    int screen_number = 0;
    Connection connection(xcb_connect(nullptr, &screen_number));
    if (xcb_connection_has_error(connection.get()) != 0) {
        reason = std::string("cannot open display \"") + display + "\"";
        return false;
    }
    // On a colour-mapped screen the window would be a black rectangle, the toolkit would
    // complain many times a second, and no colour could be read.
    auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (; screen.rem && screen_number > 0; --screen_number) {
        xcb_screen_next(&screen);
    }
    const xcb_visualtype_t* visual =
        screen.rem ? FindVisual(*screen.data, screen.data->root_visual) : nullptr;
    if (visual == nullptr || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR) {
        reason = std::string("display \"") + display +
                 "\" has no TrueColor visual; Colvexa needs one (15, 16, 24 or 30 bits per pixel)";
        return false;
    }
    return true;
}

}  // namespace colvexa::platform
