/*
 * Keeps the list of monitor areas on the root and answers whether a point lies on one. The
 * constructor subscribes to RandR changes when the server offers version 1.2 or later. Take
 * consumes those events as they come off the shared connection, updates the root's size and marks
 * the list stale; Shows then rereads it through Read on its next call. Areas come from Xinerama
 * when it is active, else the whole root stands as one area.
 */
#include "platform/x11/x11_monitors.h"

#include <xcb/randr.h>
#include <xcb/xinerama.h>

#include "platform/x11/xcb_util.h"

namespace colvexa::platform {

X11Monitors::X11Monitors(xcb_connection_t* connection, const xcb_screen_t& screen)
    : connection_(connection),
      root_(screen.root),
      root_area_{0, 0, screen.width_in_pixels, screen.height_in_pixels} {
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection, &xcb_randr_id);
    if (randr != nullptr && randr->present) {
        // Selecting input needs RandR 1.2; the version must be asked before any other request.
        auto version = Ask(connection, xcb_randr_query_version(connection, 1, 5),
                           xcb_randr_query_version_reply);
        // A version below 1.2 leaves randr_ false, so Take claims no event and nothing marks the
        // list stale after a read.
        if (version && (version->major_version > 1 || version->minor_version >= 2)) {
            randr_ = true;
            // Extension events are numbered from this base; Take adds the RandR event codes to it.
            randr_first_event_ = randr->first_event;
            xcb_randr_select_input(connection, root_,
                                   XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE |
                                       XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                                       XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
        }
    }
}

bool X11Monitors::Shows(std::int32_t x, std::int32_t y) {
    if (stale_) {
        Read();
    }
    for (const Area& a : areas_) {
        // Subtracting before comparing keeps each area half-open: on an area at x 0 with width
        // 1920, x 1919 is shown and 1920 is not.
        if (x >= a.x && y >= a.y && x - a.x < a.width && y - a.y < a.height) {
            return true;
        }
    }
    return false;
}

bool X11Monitors::Take(const xcb_generic_event_t& event) {
    if (!randr_) {
        return false;
    }
    // The top bit marks an event sent by another client; masking it lets those match too.
    const int type = event.response_type & 0x7F;
    if (type == randr_first_event_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY) {
        // The root itself may have a new size.
        const auto& change = reinterpret_cast<const xcb_randr_screen_change_notify_event_t&>(event);
        if (change.root == root_) {
            // With a 90 or 270 rotation the event's width and height are swapped: width 1080,
            // height 1920 gives a root area 1920 wide and 1080 high.
            const bool turned = (change.rotation & (XCB_RANDR_ROTATION_ROTATE_90 |
                                                    XCB_RANDR_ROTATION_ROTATE_270)) != 0;
            root_area_.width = turned ? change.height : change.width;
            root_area_.height = turned ? change.width : change.height;
        }
        // Marked stale for a change on any root, not only this one.
        stale_ = true;
        return true;
    }
    if (type == randr_first_event_ + XCB_RANDR_NOTIFY) {
        stale_ = true;
        return true;
    }
    return false;
}

void X11Monitors::Read() {
    // Cleared first, so even when the queries fail the list ends up holding the root's area until
    // the next change.
    stale_ = false;
    areas_.clear();
    xcb_connection_t* c = connection_;
    const xcb_query_extension_reply_t* xinerama = xcb_get_extension_data(c, &xcb_xinerama_id);
    if (xinerama != nullptr && xinerama->present) {
        auto active = Ask(c, xcb_xinerama_is_active(c), xcb_xinerama_is_active_reply);
        auto screens = active && active->state
                           ? Ask(c, xcb_xinerama_query_screens(c), xcb_xinerama_query_screens_reply)
                           : nullptr;
        if (screens) {
            const xcb_xinerama_screen_info_t* info =
                xcb_xinerama_query_screens_screen_info(screens.get());
            const int count = xcb_xinerama_query_screens_screen_info_length(screens.get());
            for (int i = 0; i < count; ++i) {
                areas_.push_back({info[i].x_org, info[i].y_org, info[i].width, info[i].height});
            }
        }
    }
    // A server that names no monitor shows its whole root.
    if (areas_.empty()) {
        // root_area_ holds the size RandR last reported, so this follows a resized root rather
        // than the size at connection.
        areas_.push_back(root_area_);
    }
}

}  // namespace colvexa::platform
