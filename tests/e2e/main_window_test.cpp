/*
 * End-to-end tests of the main window on a real X server, some run under openbox and some with no
 * window manager. They cover placement and decoration, staying on top, dragging, the readouts,
 * closing, and the one-line errors when no usable display exists. Each test starts an XServer,
 * then a Program on it, and observes only through the server: geometry, stacking, focus,
 * properties and grabbed pixels. The program updates on its own ticks, so every check sits inside
 * WaitUntil. PointAtColor paints a patch, moves the pointer there and waits for the swatch to show
 * that colour, which proves that a tick ran. UnderWine skips or relaxes the cases where the wine
 * build behaves differently.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/program.h"
#include "tests/e2e/program_command.h"

namespace colvexa::e2e {
namespace {

// Room for the About window at 445, 523 as well.
test::XServerOptions Screen(bool window_manager) {
    return {.width = 800, .height = 700, .depth = 24, .window_manager = window_manager};
}

std::string Describe(const QImage& image) {
    // A fixed path, so each failure overwrites the image that an earlier one saved.
    const std::string path = "/tmp/colvexa-e2e-last.png";
    image.save(QString::fromStdString(path));
    return "the window as grabbed is in " + path;
}

// The main window's pixels; client (x, y) is at (x + 2, y + 2).
QImage GrabMain(XServer& server, Program& program) {
    return Grab(server, program.MainGeometry());
}

QImage ClientPart(const QImage& window, int x, int y, int width, int height) {
    // The grabbed image starts at the window's outer corner, so client coordinates are shifted by
    // Program::kBorder.
    return window.copy(Program::kBorder + x, Program::kBorder + y, width, height);
}

// The swatch, client 112..149 x 16..110, filled with the colour.
bool SwatchShows(const QImage& window, QRgb rgb) {
    // 38 × 95 covers x 112..149 and y 16..110 inclusive. Every pixel must match, so a swatch only
    // partly drawn does not count.
    const QImage swatch = ClientPart(window, 112, 16, 38, 95);
    return CountColor(swatch, rgb) == swatch.width() * swatch.height();
}

// Moves the pointer into a patch of the colour and waits for a tick to show it.
bool PointAtColor(XServer& server, Program& program, const Rect& patch, std::uint32_t rgb) {
    server.Paint(patch, rgb);
    server.MovePointer(patch.x + patch.width / 2, patch.y + patch.height / 2);
    // False if the swatch never shows the colour before WaitUntil gives up.
    return server.WaitUntil([&] { return SwatchShows(GrabMain(server, program), rgb); });
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(MainWindow, OpensAtItsDesignedPlaceWithoutAnyDecoration) {
    XServer server(Screen(true));
    Program program(server);

    EXPECT_EQ(program.MainGeometry(), (Rect{317, 300, 154, 213}));
    // What openbox made of it: a frame no bigger than the window, no extents, and the
    // decoration hint it acted on.
    const xcb_window_t frame = server.TopLevelOf(program.Main());
    // The frame openbox made is no larger than the window itself: no room for a title bar or
    // border.
    EXPECT_EQ(server.Geometry(frame), (Rect{317, 300, 154, 213}));

    xcb_connection_t* c = server.Connection();
    // _NET_FRAME_EXTENTS holds four CARDINALs, for left, right, top and bottom: 16 bytes, which
    // must sum to 0. xcb allocates the reply with malloc, hence std::free.
    auto extents = xcb_get_property_reply(
        c,
        xcb_get_property(c, 0, program.Main(), server.Atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL,
                         0, 4),
        nullptr);
    ASSERT_NE(extents, nullptr);
    ASSERT_EQ(xcb_get_property_value_length(extents), 16);
    const auto* e = static_cast<const std::uint32_t*>(xcb_get_property_value(extents));
    EXPECT_EQ(e[0] + e[1] + e[2] + e[3], 0u);
    std::free(extents);

    // _MOTIF_WM_HINTS holds flags, functions, decorations and more. Flag bit 2 marks the
    // decorations field as in use, and a decorations value of 0 asks for none. At least 12 bytes
    // are needed before hints[2] can be read.
    auto motif = xcb_get_property_reply(
        c,
        xcb_get_property(c, 0, program.Main(), server.Atom("_MOTIF_WM_HINTS"), XCB_ATOM_ANY, 0, 5),
        nullptr);
    ASSERT_NE(motif, nullptr);
    ASSERT_GE(xcb_get_property_value_length(motif), 12);
    const auto* hints = static_cast<const std::uint32_t*>(xcb_get_property_value(motif));
    EXPECT_NE(hints[0] & 2u, 0u) << "decorations field not in use";
    EXPECT_EQ(hints[2], 0u) << "decorations asked for";
    std::free(motif);
}

class Stacking : public testing::TestWithParam<bool> {};

TEST_P(Stacking, StaysAboveAWindowActivatedAfterItAndLeavesItTheFocus) {
    if (UnderWine() && !GetParam()) {
        GTEST_SKIP() << "wine keeps the stacking of its own windows only: without a window "
                        "manager it sees its window on top already and restacks nothing";
    }
    XServer server(Screen(GetParam()));
    Program program(server);
    // Covers the whole main window.
    const xcb_window_t other = server.OpenWindow({250, 250, 300, 300}, 0x00FF00);
    server.Activate(other);
    server.Raise(other);

    // Each colour is only shown once a tick has run, and on top only if nothing covers it.
    const Rect patches[] = {{20, 20, 30, 30}, {700, 40, 30, 30}, {40, 600, 30, 30}};
    const std::uint32_t colors[] = {0xFF0000, 0x0000FF, 0xFFFF00};
    // The patches lie in three corners, away from both windows; after each tick the main window
    // must be above the other one, which keeps the focus.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(PointAtColor(server, program, patches[i], colors[i]))
            << Describe(GrabMain(server, program));
        EXPECT_TRUE(server.IsAbove(program.Main(), other));
        EXPECT_EQ(server.FocusWindow(), other);
    }
    if (GetParam()) {
        // Under openbox, the above state is also visible as a _NET_WM_STATE entry.
        EXPECT_TRUE(Has(server.NetWmState(program.Main()), "_NET_WM_STATE_ABOVE"));
    }
}

// With the pointer at rest nothing else makes the program write to the server; its raise
// must still reach it.
TEST(MainWindow, WithoutAWindowManagerComesBackOnTopWhileThePointerRests) {
    if (UnderWine()) {
        GTEST_SKIP() << "wine keeps the stacking of its own windows only: without a window "
                        "manager another program's window is not among them";
    }
    XServer server(Screen(false));
    Program program(server);
    // The pointer is moved into a corner and then left there. Each new window, shifted 10 pixels
    // further right, must in turn end up below the program's.
    server.MovePointer(700, 650);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const xcb_window_t other = server.OpenWindow({250 + 10 * i, 250, 300, 300}, 0x00FF00);
        ASSERT_TRUE(server.WaitUntil([&] { return server.IsAbove(program.Main(), other); }));
    }
}

INSTANTIATE_TEST_SUITE_P(MainWindow, Stacking, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "UnderOpenbox" : "WithoutAWindowManager";
                         });

// Restacks of the screen's top-level windows: the root's ConfigureNotify events, as every
// panel, pager and compositor watching the stacking sees them.
class RestackCounter {
public:
    explicit RestackCounter(XServer& server)
        : connection_(xcb_connect(server.Display().c_str(), nullptr)) {
        const std::uint32_t mask[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
        xcb_change_window_attributes(connection_.get(), server.Root(), XCB_CW_EVENT_MASK, mask);
        std::free(xcb_get_input_focus_reply(connection_.get(),
                                            xcb_get_input_focus(connection_.get()), nullptr));
    }

    // Those that arrived over the next span of time.
    int Over(std::chrono::milliseconds span) {
        // Events already queued are dropped first, so only those arriving during the span count;
        // the queue is then polled every 10 ms until the span ends.
        Take();
        int count = 0;
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            count += Take();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return count;
    }

private:
    int Take() {
        int count = 0;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_.get())) {
            // & 0x7F clears the bit that marks an event sent with SendEvent, so such events count
            // too. Every ConfigureNotify counts, moves and resizes included. Each event is freed
            // with free, as xcb allocates it with malloc.
            count += (event->response_type & 0x7F) == XCB_CONFIGURE_NOTIFY ? 1 : 0;
            std::free(event);
        }
        return count;
    }

    platform::Connection connection_;
};

struct CopiesCase {
    bool window_manager;
    int copies;
};

void PrintTo(const CopiesCase& c, std::ostream* out) {
    *out << c.copies << (c.window_manager ? " under openbox" : " without a window manager");
}

class Copies : public testing::TestWithParam<CopiesCase> {};

// Each copy is top-most; none may raise itself above another top-most window, or the copies
// trade the top place at every tick for as long as they run.
TEST_P(Copies, StayAtPeaceWithEachOtherButAboveAWindowActivatedLater) {
    const CopiesCase c = GetParam();
    XServer server(Screen(c.window_manager));
    server.MovePointer(700, 650);
    std::vector<std::unique_ptr<Program>> copies;
    copies.push_back(std::make_unique<Program>(server));
    while (static_cast<int>(copies.size()) < c.copies) {
        // The first copy is started on its own, and each later one is given the first.
        copies.push_back(std::make_unique<Program>(server, copies.front().get()));
    }
    RestackCounter restacks(server);
    // Each copy raises itself once when it starts; the desktop is quiet from then on.
    ASSERT_TRUE(server.WaitUntil([&] { return restacks.Over(std::chrono::seconds(1)) == 0; },
                                 std::chrono::seconds(30)))
        << "the copies never stopped restacking";
    EXPECT_LE(restacks.Over(std::chrono::seconds(5)), 3);

    if (UnderWine() && !c.window_manager) {
        return;  // wine sees no other program's window to be above without a window manager
    }
    // As in Stacking: the later window starts on top with the focus, and every copy must get back
    // above it.
    const xcb_window_t other = server.OpenWindow({250, 250, 300, 300}, 0x00FF00);
    server.Activate(other);
    server.Raise(other);
    for (const auto& copy : copies) {
        EXPECT_TRUE(server.WaitUntil([&] { return server.IsAbove(copy->Main(), other); }));
    }
    EXPECT_EQ(server.FocusWindow(), other);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, Copies,
                         testing::Values(CopiesCase{true, 2}, CopiesCase{true, 10},
                                         CopiesCase{false, 2}, CopiesCase{false, 10}),
                         [](const testing::TestParamInfo<CopiesCase>& info) {
                             return std::to_string(info.param.copies) +
                                    (info.param.window_manager ? "UnderOpenbox"
                                                               : "WithoutAWindowManager");
                         });

// One press to try: client coordinates, X button number (1 left, 2 middle, 3 right), the pointer's
// travel, and whether the window should move.
struct Press {
    const char* what;
    int x;  // client coordinates
    int y;
    int button;
    QPoint travel;
    bool moves;
};

TEST(MainWindow, LeftDragFromAnyPartButTheCommandPicturesMovesItByThePointersTravel) {
    XServer server(Screen(true));
    Program program(server);
    const Press presses[] = {
        {"the palette", 100, 160, 1, {40, 25}, true},
        {"a caption label", 10, 30, 1, {-60, 10}, true},
        {"a value label", 40, 44, 1, {5, -30}, true},
        {"the swatch", 130, 60, 1, {25, -40}, true},
        {"the emblem", 5, 5, 1, {-15, 35}, true},
        {"the title", 40, 4, 1, {12, 12}, true},
        {"a bare part", 105, 13, 1, {-20, -20}, true},
        {"the palette, right button", 100, 160, 3, {30, 30}, false},
        {"the palette, middle button", 100, 160, 2, {30, 30}, false},
        {"the close picture, released off it", 141, 7, 1, {0, 40}, false},
        {"the About picture, released off it", 121, 7, 1, {-40, 40}, false},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(press.what);
        const Rect before = program.MainGeometry();
        // The window should move by the travel and keep its 154 × 213 size, or stay where it was.
        const Rect after =
            press.moves ? Rect{before.x + press.travel.x(), before.y + press.travel.y(), 154, 213}
                        : before;
        // The expected place is passed only when a move is expected. Drag returns whether a move
        // was asked of the window manager.
        const bool requested =
            program.Drag(program.MainClient(press.x, press.y), press.travel, press.button,
                         press.moves ? std::optional<Rect>(after) : std::nullopt);
        if (!UnderWine()) {
            EXPECT_EQ(requested, press.moves) << "a move asked of the window manager";
        }
        // The geometry is read only after the window manager has finished. A release off the close
        // or About picture must neither end the program nor open the About window, whose size is
        // 203 × 110.
        server.SyncWithWindowManager();
        ASSERT_EQ(program.MainGeometry(), after);
        ASSERT_TRUE(program.Running());
        ASSERT_TRUE(ShownWindows(server, 203, 110).empty()) << "the About window opened";
    }
}

TEST(MainWindow, LeftDragMovesItWithoutAWindowManagerToo) {
    XServer server(Screen(false));
    Program program(server);
    // With no window manager the window starts at (317, 300), as the first test shows, so a travel
    // of (-50, 70) ends at (267, 370).
    program.Drag(program.MainClient(100, 160), {-50, 70}, 1, Rect{267, 370, 154, 213});
    EXPECT_EQ(program.MainGeometry(), (Rect{267, 370, 154, 213}));
}

struct Reading {
    Rect patch;
    std::uint32_t rgb;
    const char* pixel;
    const char* rgb_text;
    const char* html;
    const char* hex;
};

TEST(MainWindow, ReadoutsAndSwatchShowThePixelUnderThePointer) {
    XServer server(Screen(false));
    Program program(server);
    // A long text first, so a shorter one after it must clear what it leaves.
    const Reading readings[] = {
        {{20, 20, 41, 41}, 0xFF8000, "[40,40]", "[255,128,0]", "#FF8000", "0x0080FF"},
        {{600, 100, 21, 21}, 0x000000, "[610,110]", "[0,0,0]", "#000000", "0x000000"},
        {{700, 600, 31, 31}, 0x12ABEF, "[715,615]", "[18,171,239]", "#12ABEF", "0xEFAB12"},
    };
    // Value labels from x = 36 (RGB 35) to the swatch at 112.
    struct Line {
        int x;
        int y;
        // A member pointer picks the Reading text that each label line must show.
        const char* Reading::*text;
    };
    const Line lines[] = {{36, 16, &Reading::pixel},
                          {35, 28, &Reading::rgb_text},
                          {36, 40, &Reading::html},
                          {36, 52, &Reading::hex}};
    for (const Reading& r : readings) {
        SCOPED_TRACE(r.rgb_text);
        server.Paint(r.patch, r.rgb);
        server.MovePointer(r.patch.x + r.patch.width / 2, r.patch.y + r.patch.height / 2);
        QImage window;
        const bool shown = server.WaitUntil([&] {
            window = GrabMain(server, program);
            if (!SwatchShows(window, r.rgb)) {
                return false;
            }
            for (const Line& line : lines) {
                // The expected image reaches from the label up to the swatch at x 112, so any
                // pixels a longer earlier text left in that span make the comparison fail.
                const QImage expected = ReadoutText(r.*line.text, 112 - line.x);
                if (ClientPart(window, line.x, line.y, expected.width(), expected.height()) !=
                    expected) {
                    return false;
                }
            }
            return true;
        });
        ASSERT_TRUE(shown) << Describe(window);
    }
}

// Also without a session bus, where the libraries the toolkit loads keep what they allocated
// until the end: that is no leak of the program's, and the sanitizer build must not say so.
class Close : public testing::TestWithParam<bool> {};

TEST_P(Close, ClosePictureEndsTheProgramWithExitCodeZero) {
    std::optional<ScopedEnv> no_bus;
    if (!GetParam()) {
        // The override is held in the optional until the test ends, and is made only in the case
        // without a bus.
        no_bus.emplace("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    }
    XServer server(Screen(true));
    Program program(server);
    program.Click(program.MainClient(141, 7));
    EXPECT_EQ(program.WaitForExit(), 0) << program.Output();
}

INSTANTIATE_TEST_SUITE_P(MainWindow, Close, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithASessionBus" : "WithoutASessionBus";
                         });

TEST(Program, WithoutADisplayPrintsOneLineAndExitsWithOne) {
    if (UnderWine()) {
        GTEST_SKIP() << "wine itself reports a display it cannot open";
    }
    // The first display number from 900 up with no socket in /tmp/.X11-unix, so the program is
    // pointed at a display that no server serves.
    int number = 900;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) {
        ++number;
    }
    Program program(nullptr, ":" + std::to_string(number));
    EXPECT_EQ(program.WaitForExit(), 1);
    const std::string output = program.Output();
    ASSERT_FALSE(output.empty());
    // The output's only newline must be its last character: exactly one line.
    EXPECT_EQ(output.find('\n'), output.size() - 1) << output;
}

TEST(Program, OnAColourMappedScreenSaysOnceThatItNeedsTrueColorAndExitsWithOne) {
    if (UnderWine()) {
        GTEST_SKIP() << "under wine the X display is wine's to open";
    }
    // A depth of 8 gives a colour-mapped screen; the program must exit with 1 and name TrueColor
    // in a single line.
    XServer server({.width = 320, .height = 200, .depth = 8});
    Program program(&server, server.Display());
    EXPECT_EQ(program.WaitForExit(), 1);
    const std::string output = program.Output();
    EXPECT_NE(output.find("TrueColor"), std::string::npos) << output;
    EXPECT_EQ(output.find('\n'), output.size() - 1) << output;
}

}  // namespace
}  // namespace colvexa::e2e
