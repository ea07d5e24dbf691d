#include "ui/framework/screen_place.h"

#include <algorithm>
#include <climits>

namespace colvexa::ui {

namespace {

ScreenBox Intersection(const ScreenBox& a, const ScreenBox& b) {
    const int left = std::max(a.left, b.left);
    const int top = std::max(a.top, b.top);
    const int right = std::min(a.Right(), b.Right());
    const int bottom = std::min(a.Bottom(), b.Bottom());
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

long long Area(const ScreenBox& box) {
    return static_cast<long long>(box.width) * box.height;
}

bool Contains(const ScreenBox& box, int x, int y) {
    return x >= box.left && x < box.Right() && y >= box.top && y < box.Bottom();
}

// Squared distance between two boxes; 0 where they touch or overlap.
long long Distance(const ScreenBox& a, const ScreenBox& b) {
    const long long dx = std::max({0, b.left - a.Right(), a.left - b.Right()});
    const long long dy = std::max({0, b.top - a.Bottom(), a.top - b.Bottom()});
    return dx * dx + dy * dy;
}

// Whether the work areas together cover box: a window across two monitors side by side is
// as reachable as one on a single monitor. Cut along every edge inside box, each cell is
// either wholly in a work area or wholly out of all.
bool Covered(const ScreenBox& box, const std::vector<MonitorBox>& monitors) {
    if (box.width <= 0 || box.height <= 0) {
        return true;
    }
    std::vector<int> xs{box.left, box.Right()};
    std::vector<int> ys{box.top, box.Bottom()};
    for (const MonitorBox& monitor : monitors) {
        const ScreenBox part = Intersection(box, monitor.work);
        if (Area(part) > 0) {
            xs.insert(xs.end(), {part.left, part.Right()});
            ys.insert(ys.end(), {part.top, part.Bottom()});
        }
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
            if (xs[i] == xs[i + 1] || ys[j] == ys[j + 1]) {
                continue;
            }
            const bool inside = std::any_of(
                monitors.begin(), monitors.end(),
                [&](const MonitorBox& monitor) { return Contains(monitor.work, xs[i], ys[j]); });
            if (!inside) {
                return false;
            }
        }
    }
    return true;
}

// start moved so that [start, start + length) lies in [low, high), or start = low where it
// cannot.
int Clamp(int start, int length, int low, int high) {
    return std::max(low, std::min(start, high - length));
}

}  // namespace

int MonitorOf(const ScreenBox& box, const std::vector<MonitorBox>& monitors) {
    int best = -1;
    long long bestOverlap = 0;
    long long bestDistance = LLONG_MAX;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const long long overlap = Area(Intersection(box, monitors[i].bounds));
        const long long distance = Distance(box, monitors[i].bounds);
        if (overlap > bestOverlap ||
            (bestOverlap == 0 && overlap == 0 && distance < bestDistance)) {
            best = static_cast<int>(i);
            bestOverlap = overlap;
            bestDistance = distance;
        }
    }
    return best;
}

ScreenBox PlaceReachable(const ScreenBox& box, const std::vector<MonitorBox>& monitors) {
    const int monitor = MonitorOf(box, monitors);
    if (monitor < 0 || Covered(box, monitors)) {
        return box;
    }
    const ScreenBox& work = monitors[static_cast<std::size_t>(monitor)].work;
    return {Clamp(box.left, box.width, work.left, work.Right()),
            Clamp(box.top, box.height, work.top, work.Bottom()), box.width, box.height};
}

}  // namespace colvexa::ui
