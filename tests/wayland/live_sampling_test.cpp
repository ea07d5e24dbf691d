// The real program in a headless mutter session and in a headless KWin session, each with
// Xwayland, PipeWire and the real portal frontend: its colours come from the screen cast of the
// monitors, native Wayland windows included.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "testkit/child_process.h"
#include "testkit/desktop_session.h"
#include "testkit/mutter_session.h"
#include "testkit/program_windows.h"

namespace colvexa::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNoColour = "Colvexa cannot show the colour under the pointer";
constexpr int kBorder = 2;
constexpr std::uint32_t kBackground = 0x406080;

// A program of the test, with its stdout and stderr in a file of the session's.
class Program {
public:
    Program(DesktopSession& session, const std::vector<std::string>& argv, const std::string& log)
        : output_(session.Runtime() / log) {
        const int fd = open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        process_ = std::make_unique<ChildProcess>(argv, ChildProcess::Options{.output_fd = fd});
        close(fd);
    }
    ChildProcess& Process() { return *process_; }
    std::string Output() const {
        std::ostringstream out;
        out << std::ifstream(output_).rdbuf();
        return out.str();
    }
    int Lines(const std::string& text) const {
        std::istringstream in(Output());
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            n += line.find(text) != std::string::npos;
        }
        return n;
    }

private:
    fs::path output_;
    std::unique_ptr<ChildProcess> process_;
};

// The painter on Qt's wayland platform, a native Wayland window over every monitor.
std::unique_ptr<Program> StartPainterWith(DesktopSession& session,
                                          const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {COLVEXA_PAINTER};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    setenv("QT_QPA_PLATFORM", "wayland", 1);
    auto painter = std::make_unique<Program>(session, argv, "painter.log");
    unsetenv("QT_QPA_PLATFORM");
    return painter;
}

// The painter in the background colour with those patches.
std::unique_ptr<Program> StartPainter(DesktopSession& session,
                                      const std::vector<std::string>& patches) {
    char background[8];
    std::snprintf(background, sizeof(background), "%06X", kBackground);
    std::vector<std::string> arguments = {background};
    arguments.insert(arguments.end(), patches.begin(), patches.end());
    return StartPainterWith(session, arguments);
}

std::unique_ptr<Program> StartColvexa(DesktopSession& session) {
    setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
    auto program = std::make_unique<Program>(session, std::vector<std::string>{COLVEXA_PROGRAM},
                                             "colvexa.log");
    unsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    return program;
}

std::string Patch(int x, int y, int w, int h, std::uint32_t rgb) {
    char text[64];
    std::snprintf(text, sizeof(text), "%d,%d,%d,%d,%06X", x, y, w, h, rgb);
    return text;
}

// readouts.py through AT-SPI; its exit code.
int Readouts(const std::string& args, int timeout_seconds = 30) {
    setenv("COLVEXA_READOUTS_TIMEOUT", std::to_string(timeout_seconds).c_str(), 1);
    const std::string command =
        std::string("/usr/bin/python3 '") + COLVEXA_READOUTS_PY + "' " + args;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ColourReadouts(std::uint32_t rgb, int x, int y) {
    const unsigned r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
    char text[160];
    std::snprintf(
        text, sizeof(text),
        "'PIXEL:=[%d,%d]' 'RGB :=[%u,%u,%u]' 'HTML:=#%02X%02X%02X' 'HEX :=0x%02X%02X%02X'", x, y, r,
        g, b, r, g, b, b, g, r);
    return text;
}

constexpr const char* kNotRead =
    "'RGB :=n/a' 'HTML:=n/a' 'HEX :=n/a' 'CMYK:=n/a' 'HSV :=n/a' 'YUV :=n/a' 'HSL :=n/a'";

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

std::optional<Point> PlaceOf(xcb_connection_t* c, xcb_window_t window) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> reply(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0),
                                        nullptr),
        &std::free);
    if (!reply) {
        return std::nullopt;
    }
    return Point{reply->dst_x, reply->dst_y};
}

// Whether the window manager keeps the window above ordinary windows (_NET_WM_STATE_ABOVE).
bool KeptAbove(xcb_connection_t* c, xcb_window_t window) {
    const auto atom = [c](const char* name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    };
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> state(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 32),
            nullptr),
        &std::free);
    if (!state) {
        return false;
    }
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(state.get()));
    const auto n = xcb_get_property_value_length(state.get()) / sizeof(xcb_atom_t);
    return std::find(atoms, atoms + n, atom("_NET_WM_STATE_ABOVE")) != atoms + n;
}

// The middle of the swatch, client (131, 63).
std::uint32_t SwatchRgb(xcb_connection_t* c, xcb_window_t window) {
    return WindowRgb(c, window, kBorder + 131, kBorder + 63);
}

xcb_window_t WaitForMainWindow(DesktopSession& session, Program& program) {
    std::optional<xcb_window_t> window;
    if (!DesktopSession::WaitUntil([&] {
            window = ProgramMainWindow(session.X());
            return window.has_value() || !program.Process().Running();
        }) ||
        !window) {
        throw std::runtime_error("no main window; the program said: " + program.Output());
    }
    return *window;
}

struct Sample {
    Point at;
    std::uint32_t rgb;
    // PIXEL, where it is not the desktop's point.
    std::optional<Point> pixel = std::nullopt;
};

// The point in its monitor's own pixels: PIXEL where the portal leaves out where the monitors
// lie, as KDE's does before Plasma 6.6.
Point InMonitorPixels(const DesktopSession& session, Point at) {
    for (const Area& m : session.Monitors()) {
        if (at.x >= m.x && at.y >= m.y && at.x < m.x + m.width && at.y < m.y + m.height) {
            return {static_cast<int>((at.x - m.x) * m.scale),
                    static_cast<int>((at.y - m.y) * m.scale)};
        }
    }
    throw std::runtime_error("no monitor holds the point");
}

// Moves the pointer there and waits for PIXEL to show it, and the swatch and the readouts the
// colour where the desktop shares the monitors' pictures ("n/a" where it sends the pointer
// alone). A desktop sends the pointer when it moves, and a move made before the sharing
// started is lost: move again, by a pixel and back, until PIXEL shows it.
void ExpectReads(DesktopSession& session, xcb_window_t window, Program& program,
                 const Sample& sample) {
    const Point pixel = sample.pixel.value_or(sample.at);
    const std::string expected = session.SharesPictures()
                                     ? ColourReadouts(sample.rgb, pixel.x, pixel.y)
                                     : "'PIXEL:=[" + std::to_string(pixel.x) + "," +
                                           std::to_string(pixel.y) + "]' " + kNotRead;
    session.MovePointer(sample.at.x, sample.at.y);
    for (int attempt = 0; attempt < 5 && Readouts("wait " + expected, 5) != 0; ++attempt) {
        session.MovePointer(sample.at.x > 0 ? sample.at.x - 1 : 1, sample.at.y);
        session.MovePointer(sample.at.x, sample.at.y);
    }
    EXPECT_EQ(Readouts("wait " + expected), 0) << program.Output();
    if (session.SharesPictures()) {
        EXPECT_TRUE(DesktopSession::WaitUntil([&] {
            return SwatchRgb(session.X(), window) == sample.rgb;
        })) << "at "
            << sample.at.x << "," << sample.at.y << " expected " << std::hex << sample.rgb
            << " swatch " << SwatchRgb(session.X(), window) << "\n"
            << program.Output();
    }
}

// Each test runs on either desktop.
class LiveSampling : public ::testing::TestWithParam<Compositor> {
protected:
    DesktopSession& StartSession(const DesktopSessionOptions& options = {}) {
        session_ = StartDesktopSession(GetParam(), options);
        return *session_;
    }

private:
    std::unique_ptr<DesktopSession> session_;
};

std::string CompositorName(Compositor compositor) {
    return compositor == Compositor::KWin ? "KWin" : "Mutter";
}

TEST_P(LiveSampling, ReadsTheColoursOfANativeWaylandWindow) {
    DesktopSession& session = StartSession();
    // Twelve colours, four of them in the screen's corners; none under the program's window.
    const std::vector<Sample> samples = {
        {{0, 0}, 0xFF0000},       {{1919, 0}, 0x00FF00},   {{0, 1079}, 0x0000FF},
        {{1919, 1079}, 0xFFFFFF}, {{5, 5}, 0x000000},      {{100, 200}, 0x0A141E},
        {{1000, 500}, 0x808080},  {{1500, 100}, 0xC8C832}, {{700, 900}, 0x123456},
        {{1200, 800}, 0xFEDCBA},  {{250, 700}, 0x010203},  {{1800, 600}, 0x7F8081},
    };
    std::vector<std::string> patches;
    for (const Sample& s : samples) {
        patches.push_back(
            Patch(s.at.x - 1 < 0 ? 0 : s.at.x - 1, s.at.y - 1 < 0 ? 0 : s.at.y - 1, 3, 3, s.rgb));
    }
    auto painter = StartPainter(session, patches);
    auto program = StartColvexa(session);
    const xcb_window_t window = WaitForMainWindow(session, *program);

    for (const Sample& sample : samples) {
        ExpectReads(session, window, *program, sample);
    }
    // The RGB value (PIXEL, where only the pointer is shared) announces its change, as a
    // screen reader that caches names needs. The listener reaches the program some time after
    // it is registered, so the pointer goes back and forth until the announcement is heard.
    const fs::path ready = session.Runtime() / "ready";
    const std::string change =
        session.SharesPictures() ? "'RGB :' '[255,0,0]'" : "'PIXEL:' '[0,0]'";
    auto changed = std::async(std::launch::async,
                              [&] { return Readouts("change " + change + " " + ready.string()); });
    EXPECT_TRUE(DesktopSession::WaitUntil([&] { return fs::exists(ready); }));
    const auto heard = [&] {
        return changed.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    for (int round = 0; round < 10 && !heard(); ++round) {
        ExpectReads(session, window, *program, samples[3]);
        ExpectReads(session, window, *program, samples[0]);
        DesktopSession::WaitUntil(heard, std::chrono::seconds(3));
    }
    EXPECT_EQ(changed.get(), 0);

    EXPECT_TRUE(program->Process().Running());
    EXPECT_EQ(program->Lines("colvexa:"), 0) << program->Output();
    // One request for consent, with the window as the dialog's parent.
    const std::string log = session.PortalLog();
    char parent[32];
    std::snprintf(parent, sizeof(parent), "parent x11:%x", window);
    EXPECT_NE(log.find(parent), std::string::npos) << log;
    EXPECT_NE(log.find("'cursor_mode': 4"), std::string::npos) << log;
    EXPECT_NE(log.find("'persist_mode': 1"), std::string::npos) << log;
}

TEST_P(LiveSampling, FollowsThePointerAcrossTwoMonitors) {
    DesktopSession& session = StartSession({.monitors = {"1280x720", "1280x720"}});
    ASSERT_EQ(session.Monitors().size(), 2u);
    const Area& second = session.Monitors()[1];
    ASSERT_GE(second.x, 1280);
    const std::vector<Sample> samples = {
        {{second.x, second.y}, 0x336699},
        {{second.x + second.width - 1, second.y + second.height - 1}, 0x99CC33},
        {{1279, 719}, 0xCC3366},
        {{second.x + 640, second.y + 360}, 0x0F1E2D},
    };
    std::vector<std::string> patches;
    for (const Sample& s : samples) {
        patches.push_back(Patch(s.at.x - 1, s.at.y - 1, 3, 3, s.rgb));
    }
    auto painter = StartPainter(session, patches);
    auto program = StartColvexa(session);
    const xcb_window_t window = WaitForMainWindow(session, *program);
    for (Sample sample : samples) {
        // The stand-in for KDE's portal says where no monitor lies: PIXEL is then the pixel of
        // the monitor itself.
        if (GetParam() == Compositor::KWin) {
            sample.pixel = InMonitorPixels(session, sample.at);
        }
        ExpectReads(session, window, *program, sample);
    }
}

// KWin lays out its monitors in logical units and sends the pointer in the monitor's pixels
// (whole logical pixels times the scale): PIXEL is the physical pixel.
TEST(KWinSampling, ShowsThePhysicalPixelAtScaleTwo) {
    auto owned = StartDesktopSession(Compositor::KWin, {.scale = 2});
    DesktopSession& session = *owned;
    ASSERT_EQ(session.Monitors().size(), 1u);
    ASSERT_EQ(session.Monitors()[0].width, 960);
    auto painter = StartPainter(session, {});
    auto program = StartColvexa(session);
    const xcb_window_t window = WaitForMainWindow(session, *program);
    for (const Point at : {Point{0, 0}, Point{959, 539}, Point{101, 33}, Point{480, 270}}) {
        ExpectReads(session, window, *program, {at, kBackground, Point{at.x * 2, at.y * 2}});
    }
}

TEST_P(LiveSampling, WindowStaysOnTopOfAClickedWaylandWindowWithoutTheFocusAndDrags) {
    DesktopSession& session = StartSession();
    auto painter = StartPainter(session, {});
    auto program = StartColvexa(session);
    const xcb_window_t window = WaitForMainWindow(session, *program);
    xcb_connection_t* x = session.X();
    EXPECT_TRUE(DesktopSession::WaitUntil([&] { return PlaceOf(x, window) == Point{317, 300}; }));
    ExpectReads(session, window, *program, {{1000, 500}, kBackground});

    // Clicked, the Wayland window comes to the front of its layer, and has the focus.
    session.MovePointer(1500, 900);
    session.PressLeft();
    session.ReleaseLeft();
    const Point palette{317 + kBorder + 75, 300 + kBorder + 160};
    if (session.SharesPictures()) {
        // Colvexa's own palette, read back through the screen cast, shows it is still above.
        const std::uint32_t shown = WindowRgb(x, window, kBorder + 75, kBorder + 160);
        ASSERT_NE(shown, kBackground);
        session.MovePointer(palette.x, palette.y);
        EXPECT_TRUE(DesktopSession::WaitUntil([&] { return SwatchRgb(x, window) == shown; }))
            << std::hex << SwatchRgb(x, window) << " for " << shown;
    } else {
        // The desktop keeps it in the layer above ordinary windows.
        EXPECT_TRUE(DesktopSession::WaitUntil([&] { return KeptAbove(x, window); }));
        session.MovePointer(palette.x, palette.y);
    }
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
        xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr), &std::free);
    ASSERT_TRUE(focus);
    EXPECT_NE(focus->focus, window);

    // Under KWin 5.27 a press on the window starts no move while the full-screen Wayland
    // window is up, clicked or not (without it, it does): not yet mended.
    if (GetParam() == Compositor::KWin) {
        return;
    }
    // Dragged from the palette. The desktop anchors its move where the pointer is when the
    // move begins, which a busy machine may delay: nudge the pointer by one pixel until the
    // window follows, then drag by (100, 50).
    session.PressLeft();
    int nudges = 0;
    EXPECT_TRUE(DesktopSession::WaitUntil([&] {
        session.MovePointer(palette.x + (++nudges % 2), palette.y);
        return PlaceOf(x, window) != Point{317, 300};
    })) << "the window did not follow the pointer";
    session.MovePointer(palette.x + 100, palette.y + 50);
    EXPECT_TRUE(DesktopSession::WaitUntil([&] {
        const auto place = PlaceOf(x, window);
        return place && (place->x == 416 || place->x == 417) && place->y == 350;
    })) << PlaceOf(x, window)->x
        << "," << PlaceOf(x, window)->y;
    session.ReleaseLeft();
}

// Waiting for the user's answer: no colour, and nothing to tell yet; then the colours come.
TEST_P(LiveSampling, ShowsNoColourUntilTheUserAllows) {
    DesktopSession& session = StartSession({.portal = "hold"});
    auto painter = StartPainter(session, {Patch(999, 499, 3, 3, 0x2468AC)});
    auto program = StartColvexa(session);
    const xcb_window_t window = WaitForMainWindow(session, *program);
    session.MovePointer(1000, 500);
    EXPECT_TRUE(DesktopSession::WaitUntil(
        [&] { return session.PortalLog().find("parent") != std::string::npos; }));
    EXPECT_EQ(Readouts(std::string("wait ") + kNotRead), 0);
    EXPECT_EQ(program->Lines("colvexa:"), 0) << program->Output();

    session.AllowScreenCasts();
    ExpectReads(session, window, *program, {{1000, 500}, 0x2468AC});
    EXPECT_EQ(program->Lines("colvexa:"), 0) << program->Output();
}

constexpr const char* kNothingRead =
    "'PIXEL:=n/a' 'RGB :=n/a' 'HTML:=n/a' 'HEX :=n/a' "
    "'CMYK:=n/a' 'HSV :=n/a' 'YUV :=n/a' 'HSL :=n/a'";

// A point of a monitor in its own pixels: where the pointer goes (fractions allowed), the
// pixel its hotspot is on, and what PIXEL should say.
struct MonitorPoint {
    std::size_t monitor;
    double x, y;
    int pixel_x, pixel_y;
    Point shown;
};

MonitorPoint On(std::size_t monitor, int x, int y, Point shown) {
    return {monitor, double(x), double(y), x, y, shown};
}

// The pointer there, and the readouts show that pixel as the compositor renders it. The
// compositor's newest frame may still be on its way, and the painter may still redraw (its
// first frames can come before its window has the monitor's size), so the truth is read again
// until the swatch and the readouts agree with it.
void ExpectReadsExactly(DesktopSession& session, xcb_window_t window, const MonitorPoint& p) {
    session.MovePointerOnMonitor(p.monitor, p.x, p.y);
    std::uint32_t truth = 0;
    const auto agrees = [&] {
        truth = session.MonitorPixel(p.monitor, p.pixel_x, p.pixel_y);
        return SwatchRgb(session.X(), window) == truth &&
               Readouts("wait " + ColourReadouts(truth, p.shown.x, p.shown.y), 3) == 0;
    };
    EXPECT_TRUE(DesktopSession::WaitUntil(agrees))
        << "monitor " << p.monitor << " at " << p.x << "," << p.y << " truth " << std::hex << truth;
}

// The coordinates pattern is up once the pixel shows its blue mark; each point is one whose
// neighbours all look different, so a read one pixel off shows.
void WaitForPattern(DesktopSession& session, const std::vector<MonitorPoint>& points) {
    for (const MonitorPoint& p : points) {
        const auto stands_out = [&] {
            const std::uint32_t here = session.MonitorPixel(p.monitor, p.pixel_x, p.pixel_y);
            if ((here & 0x80) == 0) {
                return false;
            }
            for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                if (session.MonitorPixel(p.monitor, p.pixel_x + dx, p.pixel_y + dy) == here) {
                    return false;
                }
            }
            return true;
        };
        ASSERT_TRUE(DesktopSession::WaitUntil(stands_out))
            << "no pattern at " << p.pixel_x << "," << p.pixel_y
            << " that tells it from its neighbours";
    }
}

struct ScaleCase {
    const char* name;
    double scale;
    bool logical_layout;
};

void PrintTo(const ScaleCase& c, std::ostream* out) {
    *out << c.name;
}

class ScaledMonitor : public ::testing::TestWithParam<ScaleCase> {};

// One 1920 x 1080 monitor at a scale other than 1: PIXEL is the physical pixel, and the colour
// that pixel's, at odd and even positions alike; a hotspot the desktop rounds onto the edge is
// on the last pixel. None of the points lies under Colvexa's window.
TEST_P(ScaledMonitor, ReadsThePhysicalPixelUnderThePointer) {
    const ScaleCase& c = GetParam();
    MutterSession session({.scale = c.scale, .logical_layout = c.logical_layout});
    auto painter = StartPainterWith(session, {"pattern"});
    auto program = StartColvexa(session);
    const xcb_window_t window = WaitForMainWindow(session, *program);
    std::vector<MonitorPoint> points;
    for (const auto& [x, y] : {std::pair{0, 0},
                               {1, 1},
                               {2, 1},
                               {1, 2},
                               {3, 5},
                               {1201, 77},
                               {1202, 78},
                               {1503, 601},
                               {1504, 602},
                               {1918, 1078}}) {
        points.push_back(On(0, x, y, {x, y}));
    }
    WaitForPattern(session, points);
    for (const MonitorPoint& p : points) {
        ExpectReadsExactly(session, window, p);
    }
    ExpectReadsExactly(session, window, {0, 1919.6, 1079.6, 1919, 1079, {1919, 1079}});
}

INSTANTIATE_TEST_SUITE_P(LiveSampling, ScaledMonitor,
                         ::testing::Values(ScaleCase{"Scale2Logical", 2, true},
                                           ScaleCase{"Scale1_5Logical", 1.5, true},
                                           ScaleCase{"Scale2Physical", 2, false}),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) {
                             return info.param.name;
                         });

struct PlaceCase {
    const char* name;
    const char* portal;
    bool second_at_origin;  // PIXEL on the second monitor counts from its own corner
};

void PrintTo(const PlaceCase& c, std::ostream* out) {
    *out << c.name;
}

class MonitorPlace : public ::testing::TestWithParam<PlaceCase> {};

// Two monitors, from a portal that leaves out where they lie or how big they are: each point
// reads its own monitor's pixel, never the other's at the same place.
TEST_P(MonitorPlace, EachMonitorReadsItsOwnPixels) {
    const PlaceCase& c = GetParam();
    MutterSession session({.monitors = {"1280x720", "1280x720"}, .portal = c.portal});
    ASSERT_EQ(session.Monitors().size(), 2u);
    const int second_x = c.second_at_origin ? 0 : session.Monitors()[1].x;
    auto painter = StartPainterWith(session, {"pattern"});
    auto program = StartColvexa(session);
    const xcb_window_t window = WaitForMainWindow(session, *program);
    const std::vector<MonitorPoint> points = {
        On(1, 740, 100, {second_x + 740, 100}), On(1, 0, 0, {second_x, 0}),
        On(0, 1279, 719, {1279, 719}), On(0, 740, 100, {740, 100}),
        On(1, 1279, 719, {second_x + 1279, 719})};
    WaitForPattern(session, points);
    for (const MonitorPoint& p : points) {
        ExpectReadsExactly(session, window, p);
    }
}

INSTANTIATE_TEST_SUITE_P(LiveSampling, MonitorPlace,
                         ::testing::Values(PlaceCase{"NoPosition", "allow,no-position", true},
                                           PlaceCase{"NoSize", "allow,no-size", false}),
                         [](const ::testing::TestParamInfo<PlaceCase>& info) {
                             return info.param.name;
                         });

struct UnsharedCase {
    const char* name;
    MutterSessionOptions options;
    bool add_monitor;  // the second monitor comes after the sharing began
};

void PrintTo(const UnsharedCase& c, std::ostream* out) {
    *out << c.name;
}

class UnsharedMonitor : public ::testing::TestWithParam<UnsharedCase> {};

// The pointer on a monitor whose stream nobody reads: neither a position nor a colour, until
// it comes back; and nothing to tell, as the sharing goes on.
TEST_P(UnsharedMonitor, ShowsNothingWhileThePointerIsThere) {
    const UnsharedCase& c = GetParam();
    MutterSession session(c.options);
    auto painter = StartPainterWith(session, {"pattern"});
    auto program = StartColvexa(session);
    const xcb_window_t window = WaitForMainWindow(session, *program);
    const MonitorPoint shared = On(0, 1001, 99, {1001, 99});
    WaitForPattern(session, {shared});
    ExpectReadsExactly(session, window, shared);
    if (c.add_monitor) {
        session.AddMonitor(1280, 720);
    }
    ASSERT_EQ(session.Monitors().size(), 2u);
    session.MovePointerOnMonitor(1, 640, 360);
    EXPECT_EQ(Readouts(std::string("wait ") + kNothingRead), 0);
    ExpectReadsExactly(session, window, On(0, 1002, 98, {1002, 98}));
    EXPECT_EQ(program->Lines("colvexa:"), 0) << program->Output();
}

INSTANTIATE_TEST_SUITE_P(LiveSampling, UnsharedMonitor,
                         ::testing::Values(UnsharedCase{"NotChosen",
                                                        {.monitors = {"1280x720", "1280x720"},
                                                         .portal = "allow,first-only"},
                                                        false},
                                           UnsharedCase{"AddedLater", {}, true}),
                         [](const ::testing::TestParamInfo<UnsharedCase>& info) {
                             return info.param.name;
                         });

// KWin sends a stream the pointer on another monitor as no position: on the monitor the user
// did not share PIXEL shows nothing, as on mutter.
TEST(KWinSampling, ShowsNothingWhileThePointerIsOnAMonitorNotChosen) {
    auto owned = StartDesktopSession(
        Compositor::KWin, {.monitors = {"1280x720", "1280x720"}, .portal = "allow,first-only"});
    DesktopSession& session = *owned;
    ASSERT_EQ(session.Monitors().size(), 2u);
    auto painter = StartPainter(session, {});
    auto program = StartColvexa(session);
    const xcb_window_t window = WaitForMainWindow(session, *program);
    ExpectReads(session, window, *program, {{1001, 99}, kBackground});
    session.MovePointerOnMonitor(1, 640, 360);
    EXPECT_EQ(Readouts(std::string("wait ") + kNothingRead), 0);
    ExpectReads(session, window, *program, {{1002, 98}, kBackground});
    EXPECT_EQ(program->Lines("colvexa:"), 0) << program->Output();
}

int Count(const std::string& text, const std::string& word) {
    int n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        ++n;
    }
    return n;
}

// The desktop ends the sharing when its monitors are rearranged: Colvexa asks once more and
// reads again, without a word. A later end by the user, with the same monitors, is told, and
// not asked about again.
TEST(LiveSampling, AsksAgainWhenTheMonitorsAreRearrangedButNotAfterARevoke) {
    MutterSession session({.monitors = {"1280x720", "1280x720"}});
    auto painter = StartPainterWith(session, {"pattern"});
    auto program = StartColvexa(session);
    const xcb_window_t window = WaitForMainWindow(session, *program);
    WaitForPattern(session, {On(1, 100, 200, {})});
    ExpectReadsExactly(session, window, On(1, 100, 200, {1380, 200}));

    session.StackMonitors();
    ASSERT_EQ(session.Monitors()[1].y, 720);
    // The painter's windows keep no place of their own through a new arrangement.
    painter = StartPainterWith(session, {"pattern"});
    EXPECT_TRUE(DesktopSession::WaitUntil([&] {
        return Count(session.PortalLog(), "\nStart ") == 2;
    })) << session.PortalLog();
    const MonitorPoint below = On(1, 101, 201, {101, 921});
    WaitForPattern(session, {below});
    ExpectReadsExactly(session, window, below);
    EXPECT_EQ(program->Lines("colvexa:"), 0) << program->Output();

    session.CloseScreenCasts();
    EXPECT_EQ(Readouts(std::string("wait ") + kNotRead), 0);
    EXPECT_EQ(Readouts("text 'the desktop stopped sharing the screen'"), 0);
    EXPECT_EQ(program->Lines("colvexa:"), 1) << program->Output();
    EXPECT_EQ(Count(session.PortalLog(), "\nStart "), 2) << session.PortalLog();
}

// A PipeWire that goes and comes back (a crash, an update) ends every screen cast: Colvexa asks
// once more and reads again, without a word.
TEST(LiveSampling, AsksAgainWhenPipeWireRestarts) {
    MutterSession session;
    auto painter = StartPainterWith(session, {"pattern"});
    auto program = StartColvexa(session);
    const xcb_window_t window = WaitForMainWindow(session, *program);
    WaitForPattern(session, {On(0, 100, 200, {})});
    ExpectReadsExactly(session, window, On(0, 100, 200, {100, 200}));

    session.RestartPipeWire();
    EXPECT_TRUE(DesktopSession::WaitUntil([&] {
        return Count(session.PortalLog(), "\nStart ") == 2;
    })) << session.PortalLog()
        << program->Output();
    ExpectReadsExactly(session, window, On(0, 101, 201, {101, 201}));
    EXPECT_EQ(program->Lines("colvexa:"), 0) << program->Output();
}

// How the sharing ends once colours show.
enum class Ending {
    None,
    Revoke,    // the desktop closes the session
    NodeGone,  // the desktop ends it after the portal frontend died, so no one says so
};

struct NoColourCase {
    const char* name;
    const char* portal;  // the stand-in backend's answer; "" for no portal
    Ending ending;
    const char* words;  // what the user is told
};

INSTANTIATE_TEST_SUITE_P(Desktop, LiveSampling,
                         ::testing::Values(Compositor::Mutter, Compositor::KWin),
                         [](const ::testing::TestParamInfo<Compositor>& info) {
                             return CompositorName(info.param);
                         });

void PrintTo(const NoColourCase& c, std::ostream* out) {
    *out << c.name;
}

class NoColour : public ::testing::TestWithParam<std::tuple<Compositor, NoColourCase>> {};

// Whatever keeps the desktop from sharing the screen: the seven colour readouts say "n/a", the
// swatch shows no colour, stderr gets one line and the user a message box, once.
TEST_P(NoColour, SaysWhyOnce) {
    const NoColourCase& c = std::get<1>(GetParam());
    auto owned = StartDesktopSession(std::get<0>(GetParam()), {.portal = c.portal});
    DesktopSession& session = *owned;
    auto painter = StartPainter(session, {});
    auto program = StartColvexa(session);
    const xcb_window_t window = WaitForMainWindow(session, *program);
    session.MovePointer(1000, 500);
    if (c.ending != Ending::None) {
        ExpectReads(session, window, *program, {{1000, 500}, kBackground});
        if (c.ending == Ending::NodeGone) {
            session.KillPortalFrontend();
        }
        session.CloseScreenCasts();
    }
    EXPECT_EQ(Readouts(std::string("wait ") + kNotRead), 0);
    EXPECT_EQ(Readouts(std::string("text '") + c.words + "'"), 0);
    EXPECT_NE(SwatchRgb(session.X(), window), kBackground);
    EXPECT_TRUE(program->Process().Running());
    EXPECT_EQ(program->Lines("colvexa:"), 1) << program->Output();
    EXPECT_EQ(program->Lines(c.words), 1) << program->Output();
}

INSTANTIATE_TEST_SUITE_P(
    LiveSampling, NoColour,
    ::testing::Combine(::testing::Values(Compositor::Mutter, Compositor::KWin),
                       ::testing::Values(NoColourCase{"Refused", "refuse", Ending::None,
                                                      "sharing the screen was not allowed"},
                                         NoColourCase{"Revoked", "allow", Ending::Revoke,
                                                      "the desktop stopped sharing the screen"},
                                         NoColourCase{"StreamsGone", "allow", Ending::NodeGone,
                                                      "the desktop stopped sharing the screen"},
                                         NoColourCase{
                                             "NoCursorMetadata", "no-metadata", Ending::None,
                                             "screen sharing cannot tell where the pointer is"},
                                         NoColourCase{"NoPortal", "", Ending::None,
                                                      "offers no screen sharing portal"})),
    [](const ::testing::TestParamInfo<std::tuple<Compositor, NoColourCase>>& info) {
        return CompositorName(std::get<0>(info.param)) + std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace colvexa::test
