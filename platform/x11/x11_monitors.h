#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

namespace colvexa::platform {

// The parts of the root that some monitor shows. Two monitors of different sizes leave parts
// of the root that none shows; the server still answers a read there, with whatever its
// memory holds, so such a point counts as unreadable.
//
// The list comes from Xinerama, which also describes RandR's monitors where RandR drives the
// screen; it is read again only after RandR says the screen changed, never per read.
class X11Monitors {
public:
    struct Area {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
    };

    // Asks for RandR's change events on the root; the first Shows() reads the list.
    X11Monitors(xcb_connection_t* connection, const xcb_screen_t& screen);

    // (100, 100) on a monitor 800 x 600 at 0,0 -> true; (1000, 550) with monitors
    // 800 x 600 at 0,0 and 640 x 480 at 800,0 -> false.
    bool Shows(std::int32_t x, std::int32_t y);

    // Takes one of the connection's events; true when it was RandR's (the list is then
    // read again at the next Shows()).
    bool Take(const xcb_generic_event_t& event);

private:
    void Read();

    xcb_connection_t* connection_;
    xcb_window_t root_;
    Area root_area_;
    std::uint8_t randr_first_event_ = 0;
    bool randr_ = false;
    bool stale_ = true;
    std::vector<Area> areas_;
};

}  // namespace colvexa::platform
