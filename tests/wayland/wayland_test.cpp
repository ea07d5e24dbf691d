#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/x_server.h"

namespace colvexa::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNoPortal = "offers no screen sharing portal";

struct TempDir {
    TempDir() {
        char name[] = "/tmp/colvexa-wl-XXXXXX";
        path = mkdtemp(name) != nullptr ? name : "";  // mode 0700, as Wayland wants
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

// A private headless weston in its own runtime folder, which XDG_RUNTIME_DIR then names.
class Weston {
public:
    static constexpr const char* kSocket = "colvexa-wayland";

    Weston() {
        setenv("XDG_RUNTIME_DIR", runtime_.path.c_str(), 1);
        const int log =
            open((runtime_.path / "weston.log").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        weston_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"weston", "--backend=headless-backend.so",
                                     std::string("--socket=") + kSocket, "--idle-time=0"},
            ChildProcess::Options{.output_fd = log});
        close(log);
    }

    bool WaitReady(XServer& server) {
        return server.WaitUntil([&] { return fs::exists(runtime_.path / kSocket); });
    }
    const fs::path& Runtime() const { return runtime_.path; }

private:
    TempDir runtime_;
    std::unique_ptr<ChildProcess> weston_;
};

// The program with its stdout and stderr in a file.
class Program {
public:
    explicit Program(const fs::path& output) : output_(output) {
        const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        process_ = std::make_unique<ChildProcess>(std::vector<std::string>{COLVEXA_PROGRAM},
                                                  ChildProcess::Options{.output_fd = fd});
        close(fd);
    }
    ChildProcess& Process() { return *process_; }
    int Count(const std::string& text) {
        std::ifstream in(output_);
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            n += line.find(text) != std::string::npos;
        }
        return n;
    }
    std::string Output() {
        std::ostringstream out;
        out << std::ifstream(output_).rdbuf();
        return out.str();
    }

private:
    fs::path output_;
    std::unique_ptr<ChildProcess> process_;
};

// The root's pixel as 0xRRGGBB, on a 24-bit TrueColor screen.
std::uint32_t RootRgb(XServer& server, int x, int y) {
    xcb_connection_t* c = server.Connection();
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, server.Root(), static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), 1, 1, 0xFFFFFF),
            nullptr),
        &std::free);
    if (!image || xcb_get_image_data_length(image.get()) < 4) {
        return 0xFFFFFFFF;
    }
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, xcb_get_image_data(image.get()), 4);
    return pixel & 0xFFFFFF;
}

int ReadoutsPy(const std::string& args) {
    const std::string command =
        std::string("/usr/bin/python3 '") + COLVEXA_READOUTS_PY + "' " + args;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr const char* kNotRead =
    "'RGB :=n/a' 'HTML:=n/a' 'HEX :=n/a' 'CMYK:=n/a' 'HSV :=n/a' 'YUV :=n/a' 'HSL :=n/a'";

// A Wayland session whose bus has no screen cast portal: the readouts say that nothing was
// read rather than show a colour, and stderr says why once.
TEST(Wayland, QtWaylandWithoutAPortalSaysOnceThatItShowsNoColour) {
    XServer server;  // only for its waiting; the program does not use it
    Weston weston;
    ASSERT_TRUE(weston.WaitReady(server));
    ChildProcess bus({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"}, {});
    setenv("WAYLAND_DISPLAY", Weston::kSocket, 1);
    setenv("XDG_SESSION_TYPE", "wayland", 1);
    setenv("QT_QPA_PLATFORM", "wayland", 1);
    setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
    Program program(weston.Runtime() / "program.log");

    EXPECT_EQ(ReadoutsPy(std::string("wait ") + kNotRead), 0);
    // Twenty ticks later, still one line.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_TRUE(program.Process().Running()) << program.Output();
    EXPECT_EQ(program.Count("colvexa:"), 1) << program.Output();
    EXPECT_EQ(program.Count(kNoPortal), 1) << program.Output();
    program.Process().Stop();
    for (const char* name : {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QT_QPA_PLATFORM",
                             "XDG_SESSION_TYPE", "WAYLAND_DISPLAY"}) {
        unsetenv(name);
    }
}

// Under Xwayland the X server holds the pixels of X programs only, and the pointer only over
// them: without a portal no colour is shown, not even that of an X window, rather than one
// that may be wrong; PIXEL still follows the pointer as the X server sees it.
TEST(Wayland, XWaylandWithoutAPortalShowsNoColour) {
    XServer server({.width = 800, .height = 700});
    Weston weston;
    ASSERT_TRUE(weston.WaitReady(server));
    ChildProcess bus({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"}, {});
    setenv("WAYLAND_DISPLAY", Weston::kSocket, 1);
    setenv("XDG_SESSION_TYPE", "wayland", 1);
    setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
    unsetenv("QT_QPA_PLATFORM");  // the program itself prefers XWayland to Qt's wayland
    server.Paint({193, 147, 21, 21}, 0x3366CC);
    server.MovePointer(203, 157);
    Program program(weston.Runtime() / "program.log");

    EXPECT_EQ(ReadoutsPy(std::string("wait 'PIXEL:=[203,157]' ") + kNotRead), 0);
    // The swatch's middle, client (131, 63) of the window at (317, 300).
    EXPECT_NE(RootRgb(server, 317 + 2 + 131, 300 + 2 + 63), 0x3366CCu);
    EXPECT_EQ(program.Count("colvexa:"), 1) << program.Output();
    EXPECT_EQ(program.Count(kNoPortal), 1) << program.Output();
    program.Process().Stop();
    for (const char* name : {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QT_QPA_PLATFORM",
                             "XDG_SESSION_TYPE", "WAYLAND_DISPLAY"}) {
        unsetenv(name);
    }
}

}  // namespace
}  // namespace colvexa::test
