/*
 * Tests PlaceReachable and MonitorOf, which place a window box against monitor rectangles. A table
 * of cases runs in one loop, and a second test checks which monitor is chosen. PrintTo lets
 * failures print boxes as left,top widthxheight.
 */
#include "ui/framework/screen_place.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace colvexa::ui {

void PrintTo(const ScreenBox& box, std::ostream* out) {
    *out << box.left << "," << box.top << " " << box.width << "x" << box.height;
}

namespace {

MonitorBox Monitor(int left, int top, int width, int height, int panel = 0) {
    // The second box keeps the top and loses panel pixels at the bottom: Monitor(0, 0, 800, 640,
    // 40) gives a 600-high box, so the taskbar case lifts y to 600 - 110 = 490.
    return {{left, top, width, height}, {left, top, width, height - panel}};
}

struct PlaceCase {
    const char* what;
    std::vector<MonitorBox> monitors;
    ScreenBox box;
    ScreenBox placed;
};

// The About window (203 x 110 at 445, 523) and the main window (154 x 213 at 317, 300), at
// one and two screen pixels per design pixel.
TEST(PlaceReachable, KeepsTheDesignPlaceInsideAWorkAreaAndMovesOnlyWhatWouldLeaveTheScreen) {
    // On 640 x 480 the About box ends at 648, 633, so it moves to 640 - 203 = 437 and 480 - 110 =
    // 370. In the overlapped-most case the box covers 148 x 50 of the right monitor against 55 x
    // 110 of the left, so x becomes 500 and y becomes 500 - 110 = 390.
    const PlaceCase cases[] = {
        {"About on 800 x 700",
         {Monitor(0, 0, 800, 700)},
         {445, 523, 203, 110},
         {445, 523, 203, 110}},
        {"About on 640 x 480",
         {Monitor(0, 0, 640, 480)},
         {445, 523, 203, 110},
         {437, 370, 203, 110}},
        {"main on 640 x 480",
         {Monitor(0, 0, 640, 480)},
         {317, 300, 154, 213},
         {317, 267, 154, 213}},
        {"About at 2 on 1920 x 1080",
         {Monitor(0, 0, 1920, 1080)},
         {890, 1046, 406, 220},
         {890, 860, 406, 220}},
        {"main at 2 on 1920 x 1080",
         {Monitor(0, 0, 1920, 1080)},
         {634, 600, 308, 426},
         {634, 600, 308, 426}},
        {"above a taskbar",
         {Monitor(0, 0, 800, 640, 40)},
         {445, 523, 203, 110},
         {445, 490, 203, 110}},
        {"larger than the work area: its top-left corner stays in",
         {Monitor(0, 0, 300, 200)},
         {445, 523, 406, 220},
         {0, 0, 406, 220}},
        {"across two monitors side by side",
         {Monitor(0, 0, 500, 700), Monitor(500, 0, 500, 700)},
         {445, 523, 203, 110},
         {445, 523, 203, 110}},
        {"into the monitor it overlaps most",
         {Monitor(0, 0, 500, 700), Monitor(500, 0, 500, 500)},
         {445, 450, 203, 110},
         {500, 390, 203, 110}},
        {"half off the lower of two",
         {Monitor(0, 0, 500, 700), Monitor(500, 0, 500, 500)},
         {520, 450, 203, 110},
         {520, 390, 203, 110}},
        {"off every monitor: into the nearest",
         {Monitor(0, 0, 640, 480), Monitor(-1280, 0, 1280, 1024)},
         {-1500, 100, 203, 110},
         {-1280, 100, 203, 110}},
        {"no monitor known", {}, {445, 523, 203, 110}, {445, 523, 203, 110}},
    };
    for (const PlaceCase& c : cases) {
        EXPECT_EQ(PlaceReachable(c.box, c.monitors), c.placed) << c.what;
    }
}

TEST(MonitorOf, IsTheMonitorOverlappedMostElseTheNearest) {
    const std::vector<MonitorBox> monitors{Monitor(0, 0, 1920, 1080), Monitor(1920, 0, 1280, 1024)};
    // The box spans columns 1800 to 1954: 120 of them on the first monitor against 34 on the
    // second. Moved to 1850, the split is 70 against 84, so monitor 1 wins.
    EXPECT_EQ(MonitorOf({1800, 0, 154, 213}, monitors), 0);
    EXPECT_EQ(MonitorOf({1850, 0, 154, 213}, monitors), 1);
    EXPECT_EQ(MonitorOf({3300, 1100, 10, 10}, monitors), 1);
    EXPECT_EQ(MonitorOf({-50, -50, 10, 10}, monitors), 0);
    // With no monitors there is no index to give, so the answer is -1.
    EXPECT_EQ(MonitorOf({0, 0, 10, 10}, {}), -1);
}

}  // namespace
}  // namespace colvexa::ui
