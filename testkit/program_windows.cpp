/*
 * Finds the program's viewable windows on an X server by walking the top levels of the window tree
 * and comparing the instance name in WM_CLASS, optionally keeping only those of one size, and
 * reads single window pixels. A failed reply makes a window count as not matching rather than
 * raising an error.
 */
#include "testkit/program_windows.h"

#include <cstring>
#include <optional>

#include "platform/x11/xcb_util.h"

namespace colvexa::test {
namespace {

using platform::Ask;

std::vector<xcb_window_t> ChildrenOf(xcb_connection_t* c, xcb_window_t window) {
    // The tree query lists children bottom first in stacking order, which is the order the callers
    // keep.
    auto tree = Ask(c, xcb_query_tree(c, window), xcb_query_tree_reply);
    if (!tree) {
        return {};
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return {children, children + xcb_query_tree_children_length(tree.get())};
}

bool IsProgramWindow(xcb_connection_t* c, xcb_window_t w, const std::string& instance) {
    auto attributes = Ask(c, xcb_get_window_attributes(c, w), xcb_get_window_attributes_reply);
    // Reads at most 64 four-byte units of WM_CLASS, which holds the instance name and then the
    // class name, each ending in a NUL.
    auto wm_class = Ask(c, xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64),
                        xcb_get_property_reply);
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || !wm_class) {
        return false;
    }
    const auto* name = static_cast<const char*>(xcb_get_property_value(wm_class.get()));
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(wm_class.get()));
    // strnlen stops at the first NUL, bounded by the reply's length, so only the instance part is
    // compared.
    return std::string(name, strnlen(name, length)) == instance;
}

// Window managers put a client window in a frame (openbox, mutter), or in a wrapper inside a
// frame (KWin): the first three levels of the tree.
void FindProgramWindows(xcb_connection_t* c, xcb_window_t parent, const std::string& instance,
                        int depth, std::vector<xcb_window_t>& found) {
    for (const xcb_window_t w : ChildrenOf(c, parent)) {
        // A matching window is kept without searching below it; others are searched while depth
        // allows: the root's children at 3, a frame's at 2, a wrapper's at 1, where it stops.
        if (IsProgramWindow(c, w, instance)) {
            found.push_back(w);
        } else if (depth > 1) {
            FindProgramWindows(c, w, instance, depth - 1, found);
        }
    }
}

std::vector<xcb_window_t> ProgramWindowsOn(xcb_connection_t* c, const std::string& instance) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::vector<xcb_window_t> found;
    FindProgramWindows(c, root, instance, 3, found);
    return found;
}

std::vector<xcb_window_t> OfSize(xcb_connection_t* c, const std::vector<xcb_window_t>& windows,
                                 int width, int height) {
    std::vector<xcb_window_t> found;
    for (const xcb_window_t w : windows) {
        auto g = Ask(c, xcb_get_geometry(c, w), xcb_get_geometry_reply);
        if (g && g->width == width && g->height == height) {
            found.push_back(w);
        }
    }
    return found;
}

}  // namespace

std::vector<xcb_window_t> ProgramWindows(XServer& server, const std::string& instance) {
    return ProgramWindowsOn(server.Connection(), instance);
}

std::vector<xcb_window_t> ProgramWindows(XServer& server, int width, int height,
                                         const std::string& instance) {
    xcb_connection_t* c = server.Connection();
    return OfSize(c, ProgramWindowsOn(c, instance), width, height);
}

std::optional<xcb_window_t> ProgramMainWindow(xcb_connection_t* c) {
    const std::vector<xcb_window_t> found = OfSize(c, ProgramWindowsOn(c, "colvexa"), 154, 213);
    return found.empty() ? std::nullopt : std::optional<xcb_window_t>(found.front());
}

std::uint32_t WindowRgb(xcb_connection_t* c, xcb_window_t window, int x, int y) {
    auto image =
        Ask(c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), 1, 1, 0xFFFFFF),
            xcb_get_image_reply);
    // Fewer than 4 bytes means the reply is not a 32-bit pixel, which the read below needs.
    if (!image || xcb_get_image_data_length(image.get()) < 4) {
        return 0xFFFFFFFF;
    }
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, xcb_get_image_data(image.get()), 4);
    // The plane mask and this mask keep the low 24 bits, so a real pixel is at most 0xFFFFFF and
    // never equals the 0xFFFFFFFF of a failed read.
    return pixel & 0xFFFFFF;
}

}  // namespace colvexa::test
