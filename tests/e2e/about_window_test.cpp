#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "testkit/measure.h"
#include "tests/e2e/program.h"
#include "tests/e2e/program_command.h"

#ifndef COLVEXA_MAKER_URL
#error "COLVEXA_MAKER_URL must be the address the build gives the link"
#endif

namespace colvexa::e2e {
namespace {

using test::ReadFile;

constexpr Rect kAboutAtFirst{445, 523, 203, 110};

test::XServerOptions Screen() {
    return {.width = 800, .height = 700, .depth = 24, .window_manager = true};
}

std::optional<xcb_window_t> AboutWindow(XServer& server) {
    const std::vector<xcb_window_t> found = ShownWindows(server, 203, 110);
    if (found.size() != 1) {
        return std::nullopt;
    }
    return found.front();
}

xcb_window_t OpenAbout(XServer& server, Program& program) {
    program.Click(program.MainClient(121, 7));
    std::optional<xcb_window_t> about;
    if (!server.WaitUntil([&] { return (about = AboutWindow(server)).has_value(); })) {
        throw std::runtime_error("the About window did not show");
    }
    return *about;
}

// A patch of the colour under the pointer, waited for until the main window's swatch
// (client 112..149 x 16..110) shows it: proof that ticks ran meanwhile.
bool PointAtColor(XServer& server, Program& program, const Rect& patch, std::uint32_t rgb) {
    server.Paint(patch, rgb);
    server.MovePointer(patch.x + patch.width / 2, patch.y + patch.height / 2);
    return server.WaitUntil([&] {
        const QImage window = Grab(server, program.MainGeometry());
        const QImage swatch = window.copy(Program::kBorder + 112, Program::kBorder + 16, 38, 95);
        return CountColor(swatch, rgb) == swatch.width() * swatch.height();
    });
}

TEST(AboutWindow, ShowsAtItsPlaceAndHoldsTheMainWindowUntilItsTickIsClicked) {
    XServer server(Screen());
    Program program(server);
    const xcb_window_t about = OpenAbout(server, program);
    EXPECT_EQ(server.Geometry(about), kAboutAtFirst);
    EXPECT_EQ(server.Geometry(server.TopLevelOf(about)), kAboutAtFirst) << "decorated";

    // While it shows, the main window's readouts go on, but it takes no commands.
    ASSERT_TRUE(PointAtColor(server, program, {20, 20, 30, 30}, 0xFF0000));
    const Rect main_before = program.MainGeometry();
    EXPECT_FALSE(program.Drag(program.MainClient(100, 160), {40, 40}));
    EXPECT_EQ(program.MainGeometry(), main_before);
    program.Click(program.MainClient(141, 7));
    ASSERT_TRUE(PointAtColor(server, program, {700, 40, 30, 30}, 0x0000FF));
    ASSERT_TRUE(program.Running()) << "the close picture ended the program";

    program.Click({kAboutAtFirst.x + 103, kAboutAtFirst.y + 96});
    EXPECT_TRUE(server.WaitUntil([&] { return !server.IsViewable(about); }));
    const Rect moved{main_before.x + 30, main_before.y - 20, 154, 213};
    program.Drag(program.MainClient(100, 160), {30, -20}, 1, moved);
    EXPECT_EQ(program.MainGeometry(), moved);
}

// As a dialog: Esc closes the About window, and so does Enter, for its one command.
TEST(AboutWindow, EscOrEnterClosesIt) {
    XServer server(Screen());
    Program program(server);
    for (const char* key : {"Escape", "Return"}) {
        SCOPED_TRACE(key);
        const xcb_window_t about = OpenAbout(server, program);
        // The key goes where the focus is: on the About window once it has been activated.
        ASSERT_TRUE(server.WaitUntil([&] {
            const xcb_window_t focus = server.FocusWindow();
            return focus > 1 && server.TopLevelOf(focus) == server.TopLevelOf(about);
        }));
        server.RunClient({"xdotool", "key", key});
        EXPECT_TRUE(server.WaitUntil([&] { return !server.IsViewable(about); }));
    }
    program.Click(program.MainClient(141, 7));
    EXPECT_EQ(program.WaitForExit(), 0) << "the main window takes its commands again";
}

struct SmallScreen {
    const char* name;
    int width;
    int height;
    int scale;  // screen pixels per design pixel: 192 dots per inch give 2
    Rect main;
    Rect about;
};

void PrintTo(const SmallScreen& s, std::ostream* out) {
    *out << s.name;
}

class AboutOnASmallScreen : public testing::TestWithParam<SmallScreen> {};

// Where the design place would put a window partly off the screen, it opens inside the
// screen instead: the About window's tick can then be clicked, and the main window, which
// takes no command while it shows, is usable again.
TEST_P(AboutOnASmallScreen, OpensInsideTheScreenWhereItsTickCanCloseIt) {
    const SmallScreen& s = GetParam();
    const bool twice = s.scale == 2;
    ScopedEnv qtScale("QT_SCALE_FACTOR", twice ? std::optional<std::string>("2") : std::nullopt);
    ScopedEnv winePixels("COLVEXA_E2E_LOG_PIXELS",
                         twice ? std::optional<std::string>("192") : std::nullopt);
    XServer server({.width = s.width, .height = s.height, .depth = 24, .window_manager = false});
    Program program(&server, server.Display());
    std::vector<xcb_window_t> windows;
    ASSERT_TRUE(server.WaitUntil([&] {
        windows =
            ShownWindows(server, s.scale * Program::kMainWidth, s.scale * Program::kMainHeight);
        return windows.size() == 1;
    })) << program.Output();
    const Rect main = *server.Geometry(windows.front());
    EXPECT_EQ(main, s.main);
    ASSERT_TRUE(WaitForFirstTick(server, main, s.scale));
    const auto client = [&](const Rect& window, int border, int x, int y) {
        return QPoint(window.x + s.scale * (border + x), window.y + s.scale * (border + y));
    };

    program.Click(client(main, Program::kBorder, 121, 7));
    std::vector<xcb_window_t> abouts;
    ASSERT_TRUE(server.WaitUntil([&] {
        abouts = ShownWindows(server, s.scale * 203, s.scale * 110);
        return abouts.size() == 1;
    })) << "the About window did not show";
    const Rect about = *server.Geometry(abouts.front());
    ASSERT_EQ(about, s.about);

    program.Click(client(about, 0, 103, 96));
    EXPECT_TRUE(server.WaitUntil([&] { return !server.IsViewable(abouts.front()); }));
    program.Click(client(main, Program::kBorder, 141, 7));
    EXPECT_EQ(program.WaitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    AboutWindow, AboutOnASmallScreen,
    testing::Values(
        SmallScreen{"At640x480", 640, 480, 1, {317, 267, 154, 213}, {437, 370, 203, 110}},
        SmallScreen{
            "At1920x1080And192Dpi", 1920, 1080, 2, {634, 600, 308, 426}, {890, 860, 406, 220}}),
    [](const testing::TestParamInfo<SmallScreen>& info) { return info.param.name; });

std::string SearchPath() {
    const char* path = std::getenv("PATH");
    return path != nullptr ? path : "/usr/bin:/bin";
}

// An xdg-open of the test's own, first on PATH: it notes its pid, takes its time, notes its
// arguments and exits with the status asked for.
class StandInOpener {
public:
    explicit StandInOpener(int exit_status, int seconds = 0)
        : path_env_("PATH", dir_.Path().string() + ":" + SearchPath()) {
        const std::string script = (dir_.Path() / "xdg-open").string();
        std::ofstream(script) << "#!/bin/sh\n"
                              << "echo $$ >> '" << Pids() << "'\n"
                              << "sleep " << seconds << "\n"
                              << "for a in \"$@\"; do printf '<%s>' \"$a\"; done >> '" << Calls()
                              << "'\n"
                              << "echo >> '" << Calls() << "'\n"
                              << "exit " << exit_status << "\n";
        chmod(script.c_str(), 0755);
    }

    std::string Calls() const { return (dir_.Path() / "calls").string(); }
    std::string Pids() const { return (dir_.Path() / "pids").string(); }

    // True while a copy of it that was started has not ended.
    bool Running() const { return !ReadFile(Pids()).empty() && !Finished(); }
    // True once it has been run and has been reaped by whoever started it.
    bool Finished() const {
        std::istringstream pids(ReadFile(Pids()));
        std::string pid;
        bool any = false;
        while (pids >> pid) {
            any = true;
            if (std::filesystem::exists("/proc/" + pid)) {
                return false;
            }
        }
        return any;
    }

private:
    TempDir dir_{"colvexa-e2e"};
    ScopedEnv path_env_;
};

struct LinkCase {
    int exit_status;
    QRgb shown;
    QRgb not_shown;
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << "xdg-open exiting " << c.exit_status;
}

class AboutLink : public testing::TestWithParam<LinkCase> {};

// Under wine the opener's exit status never reaches the program (winebrowser exits 0
// whatever it returns): there the shell fails for want of a handler for web addresses.
TEST_P(AboutLink, HandsTheAddressToTheOpenerOnceAndTurnsPurpleOnlyWhenItSucceeded) {
    const LinkCase& c = GetParam();
    StandInOpener opener(c.exit_status);
    const bool shellFails = UnderWine() && c.exit_status != 0;
    ScopedEnv noHandlers("COLVEXA_E2E_NO_WEB_HANDLERS",
                         shellFails ? std::optional<std::string>("1") : std::nullopt);
    XServer server(Screen());
    Program program(server);
    OpenAbout(server, program);
    // The link's box: About client x 20.., y 71..84.
    const Rect link{kAboutAtFirst.x + 20, kAboutAtFirst.y + 71, 159, 14};
    ASSERT_TRUE(server.WaitUntil([&] {
        return CountColor(Grab(server, link), qRgb(0, 0, 255)) > 20;
    })) << "not blue at first";

    program.Click({link.x + 20, link.y + 7});
    if (!shellFails) {
        ASSERT_TRUE(server.WaitUntil([&] { return opener.Finished(); })) << "xdg-open never ran";
    }
    // Ticks after the opener has gone: its result has been taken in.
    ASSERT_TRUE(PointAtColor(server, program, {20, 20, 30, 30}, 0xFF0000));
    ASSERT_TRUE(PointAtColor(server, program, {700, 40, 30, 30}, 0x0000FF));
    QImage pixels;
    EXPECT_TRUE(server.WaitUntil([&] {
        pixels = Grab(server, link);
        return CountColor(pixels, c.shown) > 20 && CountColor(pixels, c.not_shown) == 0;
    })) << "the link's text is not in the colour expected";
    EXPECT_EQ(ReadFile(opener.Calls()), shellFails ? "" : "<" COLVEXA_MAKER_URL ">\n");
}

// A browser may take seconds to start; the click still takes effect when the program is closed
// meanwhile.
TEST(AboutWindow, TheOpenerOutlivesTheProgramClosedBeforeItIsDone) {
    StandInOpener opener(0, 4);
    XServer server(Screen());
    Program program(server);
    const xcb_window_t about = OpenAbout(server, program);
    program.Click({kAboutAtFirst.x + 40, kAboutAtFirst.y + 78});
    ASSERT_TRUE(server.WaitUntil([&] { return !ReadFile(opener.Pids()).empty(); }));
    program.Click({kAboutAtFirst.x + 103, kAboutAtFirst.y + 96});
    // While the About window shows, the close picture does nothing.
    ASSERT_TRUE(server.WaitUntil([&] { return !server.IsViewable(about); }));
    program.Click(program.MainClient(141, 7));
    ASSERT_EQ(program.WaitForExit(), 0) << program.Output();
    EXPECT_TRUE(opener.Running()) << "the opener had not finished when the program ended";

    EXPECT_TRUE(server.WaitUntil([&] { return !ReadFile(opener.Calls()).empty(); }));
    EXPECT_EQ(ReadFile(opener.Calls()), "<" COLVEXA_MAKER_URL ">\n");
}

INSTANTIATE_TEST_SUITE_P(AboutWindow, AboutLink,
                         testing::Values(LinkCase{0, qRgb(128, 0, 128), qRgb(0, 0, 255)},
                                         LinkCase{1, qRgb(0, 0, 255), qRgb(128, 0, 128)}),
                         [](const testing::TestParamInfo<LinkCase>& info) {
                             return info.param.exit_status == 0 ? "WhenTheOpenerSucceeds"
                                                                : "WhenTheOpenerFails";
                         });

}  // namespace
}  // namespace colvexa::e2e
