#include "platform/x11/x11_desktop.h"

#include <cstdlib>
#include <limits>
#include <memory>

#include "platform/x11/true_color.h"
#include "platform/x11/xcb_util.h"

namespace colvexa::platform {
namespace {

const xcb_screen_t* ScreenOf(xcb_connection_t* c, int number) {
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (; it.rem && number > 0; --number) {
        xcb_screen_next(&it);
    }
    return it.rem ? it.data : nullptr;
}

bool FitsInt16(std::int32_t v) {
    return v >= std::numeric_limits<std::int16_t>::min() &&
           v <= std::numeric_limits<std::int16_t>::max();
}

}  // namespace

std::unique_ptr<X11Desktop> X11Desktop::Open() {
    int screen_number = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen_number);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<X11Desktop>(new X11Desktop(connection, screen_number));
}

// A connection of its own rather than Qt's: a reply then comes straight to the tick, not
// through Qt's event thread, and the root's events wait in its socket until the next tick.
X11Desktop::X11Desktop(xcb_connection_t* connection, int screen_number)
    : connection_(connection), screen_(ScreenOf(connection, screen_number)) {
    const xcb_setup_t& setup = *xcb_get_setup(connection);
    lsb_first_ = setup.image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    if (screen_) {
        root_format_ = {screen_->root_visual, screen_->root_depth,
                        FindVisual(*screen_, screen_->root_visual),
                        BitsPerPixel(setup, screen_->root_depth)};
        shared_ = X11SharedMemory::Attach(connection);
        monitors_ = std::make_unique<X11Monitors>(connection, *screen_);
        layers_ = std::make_unique<X11Layers>(connection, screen_->root);
        const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, screen_->root, XCB_CW_EVENT_MASK, &events);
        xcb_flush(connection);
    }
}

bool X11Desktop::CursorPos(CursorPoint& point) {
    if (!screen_) {
        return false;
    }
    xcb_connection_t* c = connection_.get();
    auto pointer = Ask(c, xcb_query_pointer(c, screen_->root), xcb_query_pointer_reply);
    // On another X screen the position is that screen's, not ours.
    if (!pointer || !pointer->same_screen) {
        return false;
    }
    point = {pointer->root_x, pointer->root_y};
    return true;
}

std::uint32_t X11Desktop::PixelAt(std::int32_t x, std::int32_t y) {
    // The request carries 16-bit coordinates; a cast would wrap onto some other pixel.
    if (!screen_ || !FitsInt16(x) || !FitsInt16(y)) {
        return kUnreadPixel;
    }
    xcb_connection_t* c = connection_.get();
    const auto left = static_cast<std::int16_t>(x);
    const auto top = static_cast<std::int16_t>(y);
    // A point between monitors is answered from whatever the server's memory holds there.
    ReadEvents();
    if (!monitors_->Shows(x, y)) {
        return kUnreadPixel;
    }
    // A point outside the root comes back as a BadMatch error, and so as no image.
    if (shared_) {
        auto image = Ask(c,
                         xcb_shm_get_image(c, screen_->root, left, top, 1, 1, ~0u,
                                           XCB_IMAGE_FORMAT_Z_PIXMAP, shared_->Segment(), 0),
                         xcb_shm_get_image_reply);
        return image ? Decode(image->visual, image->depth, shared_->Data(), image->size)
                     : kUnreadPixel;
    }
    auto image =
        Ask(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root, left, top, 1, 1, ~0u),
            xcb_get_image_reply);
    return image ? Decode(image->visual, image->depth, xcb_get_image_data(image.get()),
                          static_cast<std::uint32_t>(xcb_get_image_data_length(image.get())))
                 : kUnreadPixel;
}

std::uint32_t X11Desktop::Decode(xcb_visualid_t visual_id, std::uint8_t depth,
                                 const std::uint8_t* data, std::uint32_t length) const {
    // The root's image always comes in the root's format; anything else is looked up.
    const bool root = visual_id == root_format_.visual && depth == root_format_.depth;
    const xcb_visualtype_t* visual = root ? root_format_.type : FindVisual(*screen_, visual_id);
    if (!visual || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR) {
        return kUnreadPixel;
    }
    const int bits =
        root ? root_format_.bits : BitsPerPixel(*xcb_get_setup(connection_.get()), depth);
    const int bytes = bits / 8;
    if (bits % 8 != 0 || bytes < 1 || bytes > 4 || length < static_cast<std::uint32_t>(bytes)) {
        return kUnreadPixel;
    }
    std::uint32_t pixel = 0;
    for (int i = 0; i < bytes; ++i) {
        pixel |= std::uint32_t{data[i]} << (8 * (lsb_first_ ? i : bytes - 1 - i));
    }
    return ColorValueFromPixel(pixel, {visual->red_mask, visual->green_mask, visual->blue_mask});
}

void X11Desktop::PlaceTopmost(NativeWindow& window) {
    const auto id = static_cast<xcb_window_t>(window.NativeId());
    if (!screen_ || id == XCB_NONE) {
        return;
    }
    ReadEvents();
    xcb_connection_t* c = connection_.get();
    if (id != placed_) {
        // Its state changes reach this connection too; the state is checked once now.
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, id, XCB_CW_EVENT_MASK, &events);
        state_changed_ = true;
        may_be_covered_ = true;
    }
    if (state_changed_) {
        state_changed_ = false;
        KeepAboveState(id);
    }
    if (id == placed_ && !may_be_covered_) {
        return;
    }
    if (id == placed_ && top_level_ != XCB_NONE && !layers_->CoveredFromBelow(id, top_level_)) {
        may_be_covered_ = false;
        return;
    }
    // The window carries Qt::WindowStaysOnTopHint, which window managers keep above; the
    // raise puts it back on top where none runs, and takes no focus. It goes out on this
    // connection at once: on the toolkit's it would wait for the toolkit's next write.
    const std::uint32_t above[] = {XCB_STACK_MODE_ABOVE};
    xcb_configure_window(c, id, XCB_CONFIG_WINDOW_STACK_MODE, above);
    xcb_flush(c);
    placed_ = id;
    top_level_ = TopLevelOf(id);
    may_be_covered_ = top_level_ == XCB_NONE;
}

void X11Desktop::KeepAboveState(xcb_window_t window) {
    // No state at all: nobody manages the window, or the toolkit has not written it yet.
    if (layers_->AboveState(window).value_or(true)) {
        return;
    }
    xcb_client_message_event_t add{};
    add.response_type = XCB_CLIENT_MESSAGE;
    add.format = 32;
    add.window = window;
    add.type = layers_->NetWmState();
    add.data.data32[0] = 1;  // _NET_WM_STATE_ADD
    add.data.data32[1] = layers_->NetWmStateAbove();
    add.data.data32[3] = 1;  // from an application
    xcb_send_event(connection_.get(), 0, screen_->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&add));
    may_be_covered_ = true;
}

void X11Desktop::ReadEvents() {
    while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(connection_.get())}) {
        if (event->response_type == 0 || monitors_->Take(*event)) {
            continue;  // errors have no window; monitor changes are read when next needed
        }
        if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
            const auto* property =
                reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            if (property->window == placed_ && property->atom == layers_->NetWmState()) {
                state_changed_ = true;
            }
            continue;
        }
        TakeStackingEvent(*event);
    }
}

void X11Desktop::TakeStackingEvent(const xcb_generic_event_t& event) {
    // The root's substructure events all name the child concerned where MapNotify does.
    const auto& notify = reinterpret_cast<const xcb_map_notify_event_t&>(event);
    const bool own = notify.window == top_level_;
    switch (event.response_type & 0x7F) {
        case XCB_CONFIGURE_NOTIFY: {
            // Moved or resized in place, its own top level covers nothing.
            const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
            if (!own || configure.above_sibling != sibling_) {
                may_be_covered_ = true;
            }
            if (own) {
                sibling_ = configure.above_sibling;
            }
            break;
        }
        case XCB_MAP_NOTIFY:
        case XCB_CIRCULATE_NOTIFY:
        case XCB_REPARENT_NOTIFY:
            may_be_covered_ = true;
            break;
        case XCB_UNMAP_NOTIFY:
        case XCB_DESTROY_NOTIFY:
            if (own) {
                may_be_covered_ = true;
            }
            break;
        default:  // a window created unmapped covers nothing yet
            break;
    }
}

xcb_window_t X11Desktop::TopLevelOf(xcb_window_t window) {
    xcb_connection_t* c = connection_.get();
    // Window managers nest a window a level or two deep; the bound only stops a cycle.
    for (int depth = 0; window != XCB_NONE && depth < 16; ++depth) {
        auto tree = Ask(c, xcb_query_tree(c, window), xcb_query_tree_reply);
        if (!tree) {
            return XCB_NONE;
        }
        if (tree->parent == tree->root) {
            return window;
        }
        window = tree->parent;
    }
    return XCB_NONE;
}

bool X11Desktop::StartSystemMove(NativeWindow& window) {
    // False when no window manager offers _NET_WM_MOVERESIZE.
    return window.StartToolkitMove();
}

}  // namespace colvexa::platform
