#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/x11/xcb_util.h"
#include "testkit/child_process.h"
#include "tests/e2e/program.h"
#include "tests/e2e/program_command.h"
#include "ui/framework/qt/widgets.h"
#include "ui/picture_files.h"
#include "ui/pictures.h"

// What only the Windows program shows, under wine.
namespace colvexa::e2e {
namespace {

using platform::Ask;

std::string WindowName(XServer& server, xcb_window_t window) {
    xcb_connection_t* c = server.Connection();
    auto name = Ask(c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 64),
                    xcb_get_property_reply);
    if (!name) {
        return {};
    }
    return {static_cast<const char*>(xcb_get_property_value(name.get())),
            static_cast<std::size_t>(xcb_get_property_value_length(name.get()))};
}

// The program's viewable top-level windows named so, whatever their size.
std::vector<xcb_window_t> WindowsNamed(XServer& server, const std::string& name) {
    xcb_connection_t* c = server.Connection();
    std::vector<xcb_window_t> found;
    auto tops = Ask(c, xcb_query_tree(c, server.Root()), xcb_query_tree_reply);
    if (!tops) {
        return found;
    }
    const xcb_window_t* top = xcb_query_tree_children(tops.get());
    for (int i = 0; i < xcb_query_tree_children_length(tops.get()); ++i) {
        std::vector<xcb_window_t> candidates{top[i]};
        if (auto inner = Ask(c, xcb_query_tree(c, top[i]), xcb_query_tree_reply)) {
            const xcb_window_t* child = xcb_query_tree_children(inner.get());
            candidates.insert(candidates.end(), child,
                              child + xcb_query_tree_children_length(inner.get()));
        }
        for (xcb_window_t w : candidates) {
            if (server.WmInstance(w) == ProgramWmInstance() && server.IsViewable(w) &&
                WindowName(server, w) == name) {
                found.push_back(w);
            }
        }
    }
    return found;
}

// Pure-ish red, as in the stop icon.
int CountStopRed(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90 ? 1 : 0;
        }
    }
    return count;
}

// A copy of the program whose built-in picture `name` is no PNG any more: its signature's
// "PNG" reads "XNG", in every copy of its bytes (a build with debugging information holds a
// second one). False when the picture is not in the program.
bool CopyWithDamagedPicture(const std::string& program, const std::string& copy, const char* name) {
    std::ifstream in(program, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const ui::PictureBytes picture = ui::PictureFile(name);
    if (picture.data == nullptr) {
        return false;
    }
    const std::string_view file(reinterpret_cast<const char*>(picture.data), picture.size);
    int damaged = 0;
    for (std::size_t at = bytes.find(file); at != std::string::npos;
         at = bytes.find(file, at + 1), ++damaged) {
        bytes[at + 1] = 'X';
    }
    std::ofstream(copy, std::ios::binary) << bytes;
    return damaged > 0;
}

// A damaged program file whose picture cannot be read: a start-up error. The close picture
// is read before the main window's timer exists, the About window's tick after it: then the
// timer must not tick behind the box (a tick shows the main window, top-most).
TEST(Windows, AStartUpErrorIsShownInOneStopBoxCaptionedWithTheTitleAndNothingElse) {
    for (const char* picture : {"close16.png", "tick24.png"}) {
        SCOPED_TRACE(picture);
        TempDir folder("colvexa-e2e-damaged");
        const std::string damaged = (folder.Path() / "Colvexa.exe").string();
        const char* original = std::getenv("COLVEXA_WINDOWS_PROGRAM");
        ASSERT_NE(original, nullptr);
        ASSERT_TRUE(CopyWithDamagedPicture(original, damaged, picture));
        ScopedEnv program_file("COLVEXA_WINDOWS_PROGRAM", damaged);
        ScopedEnv trace("WINEDEBUG", "-all,trace+msgbox");
        XServer server({.width = 800, .height = 700, .depth = 24, .window_manager = true});
        Program program(&server, server.Display());
        std::vector<xcb_window_t> boxes;
        ASSERT_TRUE(server.WaitUntil([&] {
            boxes = WindowsNamed(server, "Colvexa");
            return boxes.size() == 1;
        })) << program.Output();
        // The box's own text, as wine's message box dialog took it.
        EXPECT_NE(
            program.Output().find("L\"The picture " + std::string(picture) + " is missing.\""),
            std::string::npos)
            << program.Output();
        const Rect box = *server.Geometry(boxes.front());
        EXPECT_TRUE(server.WaitUntil([&] { return CountStopRed(Grab(server, box)) > 40; }))
            << "no stop icon";
        // Twenty ticks' time with the box open: no main window comes up behind it.
        EXPECT_FALSE(server.WaitUntil(
            [&] {
                return !ShownWindows(server, Program::kMainWidth, Program::kMainHeight).empty();
            },
            std::chrono::seconds(1)));

        // One button, in the middle at the bottom: OK.
        program.Click({box.x + box.width / 2, box.y + box.height - 18});
        EXPECT_EQ(program.WaitForExit(), 1) << "the run did not succeed, as on Linux";
    }
}

TEST(Windows, ThePaletteIsTheLinuxDecodeOfItsJpegPixelForPixel) {
    XServer server({.width = 800, .height = 700, .depth = 24, .window_manager = false});
    Program program(server);
    const QImage expected =
        ui::ToQImage(ui::PalettePicture()).convertToFormat(QImage::Format_RGB32);
    const Rect g = program.MainGeometry();
    const Rect palette{g.x + Program::kBorder, g.y + Program::kBorder + 112, 150, 97};
    QImage shown;
    EXPECT_TRUE(server.WaitUntil([&] {
        shown = Grab(server, palette);
        return shown == expected;
    }));
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            differing += shown.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0) << "of " << expected.width() * expected.height();
}

// The icons as the Windows program decodes them (what pictures_probe.exe of tests/windows
// prints) are the Linux program's, pixel for pixel.
TEST(Windows, TheIconsAreTheLinuxDecodeOfTheirPngsPixelForPixel) {
    const char* probe = std::getenv("COLVEXA_WINDOWS_PICTURES_PROBE");
    if (probe == nullptr || *probe == '\0') {
        GTEST_SKIP() << "COLVEXA_WINDOWS_PICTURES_PROBE is not set";
    }
    XServer server({.width = 800, .height = 700, .depth = 24, .window_manager = false});
    TempDir run;
    const std::string prefix = CloneWinePrefix(run.Path());
    const std::string list = (run.Path() / "pictures").string();
    {
        test::ChildProcess child({"env", "WINEPREFIX=" + prefix, "wine", probe},
                                 {.output_file = list});
        // The first program in a new prefix starts wine's own services too.
        ASSERT_TRUE(server.WaitUntil([&] { return !child.Running(); }, std::chrono::seconds(60)));
        EXPECT_EQ(child.ExitCode(), 0);
    }
    std::map<std::string, std::vector<std::uint32_t>> decoded;
    std::ifstream in(list);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string name;
        int width = 0;
        int height = 0;
        fields >> name >> width >> height;
        std::vector<std::uint32_t>& pixels = decoded[name];
        pixels = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
        for (std::uint32_t pixel = 0; fields >> std::hex >> pixel;) {
            pixels.push_back(pixel);
        }
    }
    const std::pair<const char*, ui::TPicture> icons[] = {
        {"emblem", ui::EmblemPicture()},
        {"about", ui::AboutPicture()},
        {"close", ui::ClosePicture()},
        {"tick", ui::TickPicture()},
        {"application", ui::ApplicationPicture()},
    };
    for (const auto& [name, linux_decode] : icons) {
        std::vector<std::uint32_t> expected = {static_cast<std::uint32_t>(linux_decode.Width()),
                                               static_cast<std::uint32_t>(linux_decode.Height())};
        for (int y = 0; y < linux_decode.Height(); ++y) {
            for (int x = 0; x < linux_decode.Width(); ++x) {
                expected.push_back(linux_decode.Pixel(x, y));
            }
        }
        const std::vector<std::uint32_t>& got = decoded[name];
        ASSERT_EQ(got.size(), expected.size()) << name;
        int differing = 0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            differing += got[i] != expected[i] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0) << name << ": of " << expected.size() - 2 << " pixels";
    }
}

// At 192 dots per inch the window is laid out twice as large in whole blocks, and PIXEL
// still gives the screen's own pixel.
TEST(Windows, At192DotsPerInchTheWindowScalesWholeAndPixelStaysPhysical) {
    ScopedEnv dpi("COLVEXA_E2E_LOG_PIXELS", "192");
    XServer server({.width = 1280, .height = 1100, .depth = 24, .window_manager = false});
    Program program(&server, server.Display());
    std::vector<xcb_window_t> windows;
    ASSERT_TRUE(server.WaitUntil([&] {
        windows = ShownWindows(server, 2 * Program::kMainWidth, 2 * Program::kMainHeight);
        return windows.size() == 1;
    })) << program.Output();
    const Rect g = *server.Geometry(windows.front());
    EXPECT_EQ(g, (Rect{634, 600, 308, 426}));

    server.Paint({1100, 40, 41, 41}, 0x12ABEF);
    server.MovePointer(1120, 60);
    const QImage text = ReadoutText("[1120,60]", 112 - 36);
    const QImage expected =
        text.scaled(text.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage label;
    EXPECT_TRUE(server.WaitUntil([&] {
        label = Grab(server, {g.x + 2 * (Program::kBorder + 36), g.y + 2 * (Program::kBorder + 16),
                              expected.width(), expected.height()});
        return label == expected;
    })) << "PIXEL is not \"[1120,60]\" in blocks of 2 x 2";
    const QImage swatch = Grab(server, {g.x + 2 * (Program::kBorder + 112),
                                        g.y + 2 * (Program::kBorder + 16), 2 * 38, 2 * 95});
    EXPECT_EQ(CountColor(swatch, qRgb(0x12, 0xAB, 0xEF)), swatch.width() * swatch.height());
}

// Screen readers get every label as an object named by its text: what readouts_probe.exe
// (tests/windows) reads through the accessibility interface while the program runs.
TEST(Windows, ScreenReadersGetEveryLabelNamedByItsText) {
    const char* probe = std::getenv("COLVEXA_WINDOWS_READOUTS_PROBE");
    if (probe == nullptr || *probe == '\0') {
        GTEST_SKIP() << "COLVEXA_WINDOWS_READOUTS_PROBE is not set";
    }
    XServer server({.width = 800, .height = 700, .depth = 24, .window_manager = false});
    Program program(server);
    server.Paint({600, 100, 21, 21}, 0x12ABEF);
    server.MovePointer(610, 110);
    ASSERT_TRUE(server.WaitUntil([&] {
        const QImage swatch = Grab(server, program.MainGeometry())
                                  .copy(Program::kBorder + 112, Program::kBorder + 16, 38, 95);
        return CountColor(swatch, qRgb(0x12, 0xAB, 0xEF)) == swatch.width() * swatch.height();
    }));

    TempDir out("colvexa-e2e-probe");
    const std::string list = (out.Path() / "objects").string();
    {
        test::ChildProcess child(
            {"env", "WINEPREFIX=" + program.RunDir() + "/prefix", "wine", probe},
            {.output_file = list});
        ASSERT_TRUE(server.WaitUntil([&] { return !child.Running(); }));
        EXPECT_EQ(child.ExitCode(), 0);
    }
    // One "<role>\t<name>" line per label; the console ends its lines with "\r\n".
    std::ifstream in(list);
    std::vector<std::string> names;
    std::string all;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        all += line + "\n";
        const std::size_t tab = line.find('\t');
        if (tab != std::string::npos) {
            names.push_back(line.substr(tab + 1));
        }
    }
    EXPECT_EQ(names.size(), 17u) << all;
    const auto has = [&](const std::regex& name) {
        return std::any_of(names.begin(), names.end(),
                           [&](const std::string& n) { return std::regex_match(n, name); });
    };
    // The captions and the title by their texts; the values by their shapes, as the pointer
    // may have moved since.
    for (const char* caption : {"PIXEL:", "RGB :", "HTML:", "HEX :", "CMYK:", "HSV :", "YUV :",
                                "HSL :", "Colvexa \u00a9 1.0"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), caption), names.end())
            << caption << " not among:\n"
            << all;
    }
    EXPECT_TRUE(has(std::regex(R"(#[0-9A-F]{6})"))) << all;
    EXPECT_TRUE(has(std::regex(R"(0x[0-9A-F]{6})"))) << all;
    EXPECT_TRUE(has(std::regex(R"(\[-?\d+,-?\d+,-?\d+,-?\d+\])"))) << "CMYK\n" << all;
}

xcb_window_t TransientFor(XServer& server, xcb_window_t window) {
    xcb_connection_t* c = server.Connection();
    auto hint =
        Ask(c, xcb_get_property(c, 0, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
            xcb_get_property_reply);
    if (!hint || xcb_get_property_value_length(hint.get()) != 4) {
        return XCB_NONE;
    }
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(hint.get()));
}

// The About window belongs to the main window, as a Windows dialog does: no taskbar entry of
// its own, and where another window was activated over it, a click on the main window brings
// it forward again.
TEST(Windows, TheAboutWindowBelongsToTheMainWindow) {
    XServer server({.width = 800, .height = 700, .depth = 24, .window_manager = true});
    Program program(server);
    program.Click(program.MainClient(121, 7));
    std::vector<xcb_window_t> abouts;
    ASSERT_TRUE(server.WaitUntil([&] {
        abouts = ShownWindows(server, 203, 110);
        return abouts.size() == 1;
    }));
    const xcb_window_t about = abouts.front();
    EXPECT_EQ(TransientFor(server, about), program.Main());
    const std::vector<std::string> states = server.NetWmState(about);
    EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_SKIP_TASKBAR"), states.end())
        << "a taskbar entry of its own";

    const xcb_window_t other = server.OpenWindow({400, 480, 300, 200}, 0x00FF00);
    server.Activate(other);
    server.Raise(other);
    server.SyncWithWindowManager();
    program.Click(program.MainClient(100, 160));
    EXPECT_TRUE(server.WaitUntil([&] {
        return server.IsAbove(server.TopLevelOf(about), server.TopLevelOf(other));
    })) << "still covered after a click on the main window";
}

// Runs a Windows program in the prefix until it ends; its exit code.
std::optional<int> RunInPrefix(XServer& server, const std::string& prefix,
                               std::vector<std::string> command) {
    command.insert(command.begin(), {"env", "WINEPREFIX=" + prefix, "wine"});
    test::ChildProcess child(command, {});
    if (!server.WaitUntil([&] { return !child.Running(); }, std::chrono::seconds(60))) {
        return std::nullopt;
    }
    return child.ExitCode();
}

std::string Registry(const std::string& prefix) {
    std::stringstream registry;
    registry << std::ifstream(prefix + "/system.reg").rdbuf();
    return registry.str();
}

// The installer's steps in a wine prefix of their own: COLVEXA_WINDOWS_INSTALLER (from
// ./dev package-windows) installed silently, and the program started from its Start-menu
// entry.
class Installed : public testing::Test {
protected:
    void SetUp() override {
        const char* setup = std::getenv("COLVEXA_WINDOWS_INSTALLER");
        if (setup == nullptr || *setup == '\0') {
            GTEST_SKIP() << "COLVEXA_WINDOWS_INSTALLER is not set";
        }
        installer = setup;
        prefix = CloneWinePrefix(run.Path());
        menu = prefix + "/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Colvexa";
    }

    // Installs silently into C:\<under>.
    void Install(const std::string& under = "Program Files\\Colvexa") {
        folder = prefix + "/drive_c/" + std::regex_replace(under, std::regex(R"(\\)"), "/");
        std::vector<std::string> command{installer, "/S"};
        if (under != "Program Files\\Colvexa") {
            command.push_back("/D=C:\\" + under);  // the last, and unquoted
        }
        ASSERT_EQ(RunInPrefix(server, prefix, command), 0);
        EXPECT_TRUE(std::filesystem::exists(folder / "Colvexa.exe"));
        EXPECT_TRUE(std::filesystem::exists(folder / "Uninstall.exe"));
        ASSERT_TRUE(std::filesystem::exists(menu / "Colvexa.lnk"));
    }

    // Starts the program from its Start-menu entry; its main window, or nothing.
    std::optional<Rect> StartFromMenu() {
        if (RunInPrefix(server, prefix, {"start", "/unix", (menu / "Colvexa.lnk").string()}) != 0) {
            return std::nullopt;
        }
        std::vector<xcb_window_t> windows;
        if (!server.WaitUntil([&] {
                windows = ShownWindows(server, Program::kMainWidth, Program::kMainHeight);
                return windows.size() == 1;
            })) {
            return std::nullopt;
        }
        return server.Geometry(windows.front());
    }

    bool ProgramEnds() {
        return server.WaitUntil([&] {
            return ShownWindows(server, Program::kMainWidth, Program::kMainHeight).empty();
        });
    }

    // The uninstaller runs on from a copy of itself, so the folders going is the sign; the
    // registry is written out as the wine server ends.
    void ExpectUninstalled() {
        EXPECT_TRUE(server.WaitUntil([&] {
            return !std::filesystem::exists(folder) && !std::filesystem::exists(menu);
        })) << (std::filesystem::exists(folder / "Colvexa.exe") ? "Colvexa.exe is left" : "");
        ProgramGone(run.Path());
        EXPECT_EQ(Registry(prefix).find("CurrentVersion\\\\Uninstall\\\\Colvexa"),
                  std::string::npos);
    }

    // No menu entries of the desktop's own for the Start-menu's shortcuts.
    ScopedEnv noMenus{"WINEDLLOVERRIDES", "mscoree,mshtml,winemenubuilder.exe="};
    XServer server{{.width = 800, .height = 700, .depth = 24, .window_manager = true}};
    TempDir run;
    std::string installer;
    std::string prefix;
    std::filesystem::path folder;
    std::filesystem::path menu;
};

// What a user does: starts the program from its Start-menu entry, closes it and uninstalls
// it silently, which leaves no file of it behind.
TEST_F(Installed, TheStartMenuEntryStartsItAndTheUninstallerTakesEveryFileAway) {
    Install();
    const std::optional<Rect> g = StartFromMenu();
    ASSERT_TRUE(g) << "the Start-menu entry started no program";
    server.MovePointer(g->x + Program::kBorder + 141, g->y + Program::kBorder + 7);
    server.PressButton();
    server.ReleaseButton();
    ASSERT_TRUE(ProgramEnds());

    ASSERT_EQ(RunInPrefix(server, prefix, {(folder / "Uninstall.exe").string(), "/S"}), 0);
    ExpectUninstalled();
}

// An upgrade, and an uninstall, while the installed program runs (with its About window
// open, the second time): the running copy is closed first, so its file can be replaced, and
// then taken away.
TEST_F(Installed, AnUpgradeOrUninstallClosesTheRunningProgramFirst) {
    Install();
    ASSERT_TRUE(StartFromMenu());
    ASSERT_EQ(RunInPrefix(server, prefix, {installer, "/S"}), 0);
    EXPECT_TRUE(ProgramEnds()) << "the upgrade left the program running";
    EXPECT_TRUE(std::filesystem::exists(folder / "Colvexa.exe"));

    const std::optional<Rect> g = StartFromMenu();
    ASSERT_TRUE(g);
    ASSERT_TRUE(WaitForFirstTick(server, *g));
    // Under load the first click on a copy just started from the Start menu once opened no
    // window; a user would click again.
    auto about_shown = [&] { return ShownWindows(server, 203, 110).size() == 1; };
    ASSERT_TRUE(server.WaitUntil(
        [&] {
            server.MovePointer(g->x + Program::kBorder + 121, g->y + Program::kBorder + 7);
            server.PressButton();
            server.ReleaseButton();
            return server.WaitUntil(about_shown, std::chrono::seconds(3));
        },
        std::chrono::seconds(60)));
    ASSERT_EQ(RunInPrefix(server, prefix, {(folder / "Uninstall.exe").string(), "/S"}), 0);
    EXPECT_TRUE(ProgramEnds()) << "the uninstall left the program running";
    ExpectUninstalled();
}

// Where another program holds the program file, the uninstaller says so: it fails, and keeps
// its entry in the list of installed programs, so that it can be run again; once the file
// is free, it takes everything away. Run in place (_?=), for its exit code, from a folder
// without spaces, as that must come unquoted.
TEST_F(Installed, AnUninstallerThatCannotRemoveTheProgramSaysSoAndKeepsItsEntry) {
    const char* holder = std::getenv("COLVEXA_WINDOWS_FILE_HOLDER");
    if (holder == nullptr || *holder == '\0') {
        GTEST_SKIP() << "COLVEXA_WINDOWS_FILE_HOLDER is not set";
    }
    Install("Colvexa");
    const std::vector<std::string> uninstall{(folder / "Uninstall.exe").string(), "/S",
                                             "_?=C:\\Colvexa"};
    const std::filesystem::path ready = run.Path() / "held";
    {
        test::ChildProcess holding({"env", "WINEPREFIX=" + prefix, "wine", holder,
                                    "C:\\Colvexa\\Colvexa.exe", ready.string()},
                                   {});
        ASSERT_TRUE(server.WaitUntil([&] { return std::filesystem::exists(ready); },
                                     std::chrono::seconds(60)));
        const std::optional<int> failed = RunInPrefix(server, prefix, uninstall);
        ASSERT_TRUE(failed);
        EXPECT_NE(*failed, 0) << "the uninstaller reported success";
        EXPECT_TRUE(std::filesystem::exists(folder / "Colvexa.exe"));
        std::filesystem::remove(ready);
        EXPECT_TRUE(server.WaitUntil([&] { return !holding.Running(); }));
    }
    // The registry is written out as the wine server ends.
    ProgramGone(run.Path());
    EXPECT_NE(Registry(prefix).find("CurrentVersion\\\\Uninstall\\\\Colvexa"), std::string::npos)
        << "the entry went";

    ASSERT_EQ(RunInPrefix(server, prefix, uninstall), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "Colvexa.exe"));
    EXPECT_FALSE(std::filesystem::exists(menu));
    ProgramGone(run.Path());
    EXPECT_EQ(Registry(prefix).find("CurrentVersion\\\\Uninstall\\\\Colvexa"), std::string::npos);
}

}  // namespace
}  // namespace colvexa::e2e
