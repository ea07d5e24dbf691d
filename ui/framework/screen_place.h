#pragma once

#include <vector>

// Where a window may open so that it can be reached: toolkit-free, so that both widgetsets
// place their forms by the same rule.
namespace colvexa::ui {

// A box on the screen, in whatever pixels the caller uses for all boxes of one question.
struct ScreenBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
    bool operator==(const ScreenBox&) const = default;
};

struct MonitorBox {
    ScreenBox bounds;
    ScreenBox work;  // the bounds less the taskbar and panels
};

// The monitor a window in box opens on: the one it overlaps most, else the nearest; -1 when
// there is no monitor.
int MonitorOf(const ScreenBox& box, const std::vector<MonitorBox>& monitors);

// box itself where every pixel of it lies in the work area of some monitor; else box moved
// into the work area of the monitor it opens on, by as little as it takes. Larger than that
// work area, its top-left corner is kept inside, where a window's title strip lies.
ScreenBox PlaceReachable(const ScreenBox& box, const std::vector<MonitorBox>& monitors);

}  // namespace colvexa::ui
