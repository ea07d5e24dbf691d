/*
 * Reads the root's stacking order and window properties to tell whether an ordinary window lies
 * above a top-most one. CoveredFromBelow finds the top level among the root's children, which
 * QueryTree lists from bottom to top, and checks only the siblings after it. Managed siblings are
 * judged by their client's _NET_WM_STATE through ClientOf and AboveState, and popups by whether
 * the window itself lacks WM_STATE. The atoms are interned once in the constructor and shared by
 * every query.
 */
#include "platform/x11/x11_layers.h"

#include <vector>

#include "platform/x11/xcb_util.h"

namespace colvexa::platform {
namespace {

struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

Box BoxOf(const xcb_get_geometry_reply_t& g) {
    // The reply's x, y and size leave out the border, which lies on both sides: width 100 with
    // border 2 spans 104 pixels from x.
    const int border = 2 * g.border_width;
    return {g.x, g.y, g.x + g.width + border, g.y + g.height + border};
}

bool Overlap(const Box& a, const Box& b) {
    // Edges are half-open, so boxes that only touch, one's right equal to the other's left, do not
    // overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

X11Layers::X11Layers(xcb_connection_t* connection, xcb_window_t root)
    : connection_(connection),
      root_(root),
      wm_state_(InternAtom(connection, "WM_STATE")),
      net_wm_state_(InternAtom(connection, "_NET_WM_STATE")),
      net_wm_state_above_(InternAtom(connection, "_NET_WM_STATE_ABOVE")) {}

bool X11Layers::CoveredFromBelow(xcb_window_t window, xcb_window_t top_level) {
    xcb_connection_t* c = connection_;
    auto tree = Ask(c, xcb_query_tree(c, root_), xcb_query_tree_reply);
    if (!tree) {
        return true;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    int own = 0;
    while (own < count && children[own] != top_level) {
        ++own;
    }
    // The top level is no longer among the root's children; true, so that a raise goes out.
    if (own == count) {
        return true;
    }
    // The last child is the top of the stack, so nothing lies above it.
    if (own == count - 1) {
        return false;
    }
    // Asked all at once: one wait for the replies rather than two per window.
    const auto own_cookie = xcb_get_geometry(c, top_level);
    std::vector<xcb_get_window_attributes_cookie_t> attributes;
    std::vector<xcb_get_geometry_cookie_t> geometries;
    for (int i = own + 1; i < count; ++i) {
        attributes.push_back(xcb_get_window_attributes(c, children[i]));
        geometries.push_back(xcb_get_geometry(c, children[i]));
    }
    // Without its own geometry, every viewable window above counts as overlapping.
    auto own_geometry = Ask(c, own_cookie, xcb_get_geometry_reply);
    std::vector<xcb_window_t> overlapping;
    for (int i = own + 1; i < count; ++i) {
        // The cookies were pushed in child order from own + 1, so index i - own - 1 pairs each
        // reply with its child.
        auto attr = Ask(c, attributes[i - own - 1], xcb_get_window_attributes_reply);
        auto geometry = Ask(c, geometries[i - own - 1], xcb_get_geometry_reply);
        if (!attr || !geometry || attr->map_state != XCB_MAP_STATE_VIEWABLE) {
            continue;  // gone meanwhile, or not on screen
        }
        if (own_geometry && !Overlap(BoxOf(*own_geometry), BoxOf(*geometry))) {
            continue;
        }
        // Managed windows are judged after the loop, as reading a client's state takes more round
        // trips; a popup over a window that has WM_STATE is passed over, since the window manager
        // keeps managed windows below popups.
        if (!attr->override_redirect) {
            overlapping.push_back(children[i]);
        } else if (!HasProperty(window, wm_state_)) {
            return true;
        }
    }
    for (xcb_window_t other : overlapping) {
        // Toolkits write the state themselves on a window nobody manages.
        if (!AboveState(ClientOf(other)).value_or(false)) {
            return true;
        }
    }
    return false;
}

xcb_window_t X11Layers::ClientOf(xcb_window_t top_level) {
    // The window manager marks the client it manages with WM_STATE; frames nest it a level
    // or two deep.
    std::vector<xcb_window_t> level{top_level};
    // Breadth first, at most three levels, checking every window of a level before going deeper;
    // with none marked, the top level itself is returned.
    for (int depth = 0; depth < 3 && !level.empty(); ++depth) {
        std::vector<xcb_window_t> next;
        for (xcb_window_t window : level) {
            if (HasProperty(window, wm_state_)) {
                return window;
            }
            auto tree = Ask(connection_, xcb_query_tree(connection_, window), xcb_query_tree_reply);
            if (tree) {
                const xcb_window_t* children = xcb_query_tree_children(tree.get());
                next.insert(next.end(), children,
                            children + xcb_query_tree_children_length(tree.get()));
            }
        }
        level = std::move(next);
    }
    return top_level;
}

bool X11Layers::HasProperty(xcb_window_t window, xcb_atom_t property) {
    // A length of zero asks for no value: the reply's type alone tells whether the property
    // exists, XCB_NONE when it does not.
    auto reply =
        Ask(connection_, xcb_get_property(connection_, 0, window, property, XCB_ATOM_ANY, 0, 0),
            xcb_get_property_reply);
    return reply && reply->type != XCB_NONE;
}

std::optional<bool> X11Layers::AboveState(xcb_window_t window) {
    // The length is in 32-bit units, so at most 64 atoms of the state are read and checked.
    auto state = Ask(connection_,
                     xcb_get_property(connection_, 0, window, net_wm_state_, XCB_ATOM_ATOM, 0, 64),
                     xcb_get_property_reply);
    if (!state || state->type != XCB_ATOM_ATOM || state->format != 32) {
        return std::nullopt;
    }
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(state.get()));
    // The value length is in bytes, and each atom takes 4.
    const int count = xcb_get_property_value_length(state.get()) / 4;
    for (int i = 0; i < count; ++i) {
        if (atoms[i] == net_wm_state_above_) {
            return true;
        }
    }
    return false;
}

}  // namespace colvexa::platform
