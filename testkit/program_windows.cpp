#include "testkit/program_windows.h"

#include <cstring>
#include <optional>

#include "platform/x11/xcb_util.h"

namespace colvexa::test {

std::vector<xcb_window_t> ProgramWindows(XServer& server, const std::string& instance) {
    std::vector<xcb_window_t> found;
    for (const xcb_window_t top : server.Stacking()) {
        std::vector<xcb_window_t> candidates = server.Children(top);
        candidates.push_back(top);
        for (const xcb_window_t w : candidates) {
            if (server.WmInstance(w) == instance && server.IsViewable(w)) {
                found.push_back(w);
            }
        }
    }
    return found;
}

std::vector<xcb_window_t> ProgramWindows(XServer& server, int width, int height,
                                         const std::string& instance) {
    std::vector<xcb_window_t> found;
    for (const xcb_window_t w : ProgramWindows(server, instance)) {
        const std::optional<Rect> g = server.Geometry(w);
        if (g && g->width == width && g->height == height) {
            found.push_back(w);
        }
    }
    return found;
}

std::optional<xcb_window_t> ProgramMainWindow(xcb_connection_t* c) {
    using platform::Ask;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto tree = Ask(c, xcb_query_tree(c, root), xcb_query_tree_reply);
    if (!tree) {
        return std::nullopt;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const xcb_window_t w = children[i];
        auto geometry = Ask(c, xcb_get_geometry(c, w), xcb_get_geometry_reply);
        auto attributes = Ask(c, xcb_get_window_attributes(c, w), xcb_get_window_attributes_reply);
        auto wm_class = Ask(c, xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64),
                            xcb_get_property_reply);
        if (!geometry || !attributes || !wm_class ||
            attributes->map_state != XCB_MAP_STATE_VIEWABLE || geometry->width != 154 ||
            geometry->height != 213) {
            continue;
        }
        const auto* instance = static_cast<const char*>(xcb_get_property_value(wm_class.get()));
        const auto length = static_cast<std::size_t>(xcb_get_property_value_length(wm_class.get()));
        if (std::string(instance, strnlen(instance, length)) == "colvexa") {
            return w;
        }
    }
    return std::nullopt;
}

std::uint32_t WindowRgb(xcb_connection_t* c, xcb_window_t window, int x, int y) {
    auto image = platform::Ask(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), 1, 1, 0xFFFFFF),
        xcb_get_image_reply);
    if (!image || xcb_get_image_data_length(image.get()) < 4) {
        return 0xFFFFFFFF;
    }
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, xcb_get_image_data(image.get()), 4);
    return pixel & 0xFFFFFF;
}

}  // namespace colvexa::test
