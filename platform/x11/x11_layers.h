#pragma once

#include <xcb/xcb.h>

#include <optional>

namespace colvexa::platform {

// Tells whether a top-most window is covered by a window that belongs below it. Window
// managers keep the order inside the top-most layer as it is; a raise above another top-most
// window (a second copy of the program, say) is only that window's reason to raise again, and
// the two would trade places for as long as both run.
class X11Layers {
public:
    X11Layers(xcb_connection_t* connection, xcb_window_t root);

    // Whether a viewable window stacked above top_level (a child of the root that holds
    // window) overlaps it and is not top-most: a window whose client lacks
    // _NET_WM_STATE_ABOVE, or a popup (override-redirect) where no window manager manages
    // window. A window manager keeps its windows below popups, as it must for menus, so a raise
    // cannot go above one there. True also when the stacking cannot be read, so that a raise
    // goes out.
    bool CoveredFromBelow(xcb_window_t window, xcb_window_t top_level);

    // Whether the window's _NET_WM_STATE holds _NET_WM_STATE_ABOVE; nothing when it has no
    // state at all (nobody manages it, or its toolkit has not written it yet).
    std::optional<bool> AboveState(xcb_window_t window);

    xcb_atom_t NetWmState() const { return net_wm_state_; }
    xcb_atom_t NetWmStateAbove() const { return net_wm_state_above_; }

private:
    // The window inside a window manager's frame that carries the client's state; the
    // window itself where nobody manages it.
    xcb_window_t ClientOf(xcb_window_t top_level);
    bool HasProperty(xcb_window_t window, xcb_atom_t property);

    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_atom_t wm_state_ = XCB_NONE;
    xcb_atom_t net_wm_state_ = XCB_NONE;
    xcb_atom_t net_wm_state_above_ = XCB_NONE;
};

}  // namespace colvexa::platform
