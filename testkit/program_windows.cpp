#include "testkit/program_windows.h"

#include <optional>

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

}  // namespace colvexa::test
