#pragma once

#include <xcb/xcb.h>

#include <memory>

#include "platform/desktop.h"
#include "platform/x11/x11_layers.h"
#include "platform/x11/x11_monitors.h"
#include "platform/x11/x11_shared_memory.h"
#include "platform/x11/xcb_util.h"

namespace colvexa::platform {

// The desktop of an X server, asked over a connection of its own to the server DISPLAY
// names (the one Qt uses too). Positions and pixels are the root window's.
class X11Desktop final : public Desktop {
public:
    // Connects; nothing when the server cannot be reached.
    static std::unique_ptr<X11Desktop> Open();

    bool CursorPos(CursorPoint& point) override;
    std::uint32_t PixelAt(std::int32_t x, std::int32_t y) override;
    void PlaceTopmost(NativeWindow& window) override;
    bool StartSystemMove(NativeWindow& window) override;

private:
    // How the root's pixels are laid out: looked up once, as the screen's formats never
    // change; the pixel itself is read afresh every time.
    struct RootFormat {
        xcb_visualid_t visual = XCB_NONE;
        std::uint8_t depth = 0;
        const xcb_visualtype_t* type = nullptr;
        int bits = 0;
    };

    X11Desktop(xcb_connection_t* connection, int screen_number);

    // The colour of the first pixel of an image the server sent; kUnreadPixel for any format
    // but TrueColor.
    std::uint32_t Decode(xcb_visualid_t visual, std::uint8_t depth, const std::uint8_t* data,
                         std::uint32_t length) const;
    // Takes the events that arrived since the last call: stacking, state and monitor changes.
    void ReadEvents();
    void TakeStackingEvent(const xcb_generic_event_t& event);
    // The root's child that holds the window (its frame under a window manager), or none.
    xcb_window_t TopLevelOf(xcb_window_t window);
    // Asks the window manager to put _NET_WM_STATE_ABOVE back where another program took it.
    void KeepAboveState(xcb_window_t window);

    Connection connection_;
    // Pixels come through it where the server can share memory, else in GetImage replies.
    std::unique_ptr<X11SharedMemory> shared_;
    const xcb_screen_t* screen_;
    RootFormat root_format_;
    bool lsb_first_ = true;
    std::unique_ptr<X11Monitors> monitors_;

    // The top-most placement. A raise that changes nothing still makes the window manager,
    // the server and the toolkit wake up, 20 times a second; so the window is raised only
    // when another window may have come above it since it last was.
    xcb_window_t placed_ = XCB_NONE;     // the window last raised
    xcb_window_t top_level_ = XCB_NONE;  // the root's child holding it
    xcb_window_t sibling_ = XCB_NONE;    // the one its top level was last seen stacked on
    bool may_be_covered_ = true;
    std::unique_ptr<X11Layers> layers_;
    // Another program (a pager, a script) may take the window's "above" state away; the window
    // manager then lowers it among ordinary windows, which a raise alone does not undo.
    bool state_changed_ = false;
};

}  // namespace colvexa::platform
