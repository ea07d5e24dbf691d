#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "testkit/child_process.h"
#include "testkit/scoped_env.h"
#include "testkit/screen_grab.h"
#include "testkit/temp_dir.h"
#include "testkit/x_server.h"

namespace colvexa::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNoPortal = "offers no screen sharing portal";

// A private headless weston in its own runtime folder, which XDG_RUNTIME_DIR then names.
class Weston {
public:
    static constexpr const char* kSocket = "colvexa-wayland";

    Weston() {
        const int log =
            open((runtime_.Path() / "weston.log").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        weston_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"weston", "--backend=headless-backend.so",
                                     std::string("--socket=") + kSocket, "--idle-time=0"},
            ChildProcess::Options{.output_fd = log});
        close(log);
    }

    bool WaitReady(XServer& server) {
        return server.WaitUntil([&] { return fs::exists(runtime_.Path() / kSocket); });
    }
    const fs::path& Runtime() const { return runtime_.Path(); }

private:
    TempDir runtime_{"colvexa-wl"};
    ScopedEnv runtime_env_{"XDG_RUNTIME_DIR", runtime_.Path().string()};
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

// The root's pixel as 0xRRGGBB.
std::uint32_t RootRgb(XServer& server, int x, int y) {
    return Grab(server, {x, y, 1, 1}).pixel(0, 0) & 0xFFFFFF;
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
    const ScopedEnv wayland("WAYLAND_DISPLAY", Weston::kSocket);
    const ScopedEnv session("XDG_SESSION_TYPE", "wayland");
    const ScopedEnv platform("QT_QPA_PLATFORM", "wayland");
    const ScopedEnv a11y("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    Program program(weston.Runtime() / "program.log");

    EXPECT_EQ(ReadoutsPy(std::string("wait ") + kNotRead), 0);
    // Twenty ticks later, still one line.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_TRUE(program.Process().Running()) << program.Output();
    EXPECT_EQ(program.Count("colvexa:"), 1) << program.Output();
    EXPECT_EQ(program.Count(kNoPortal), 1) << program.Output();
    program.Process().Stop();
}

// Under Xwayland the X server holds the pixels of X programs only, and the pointer only over
// them: without a portal no colour is shown, not even that of an X window, rather than one
// that may be wrong; PIXEL still follows the pointer as the X server sees it.
TEST(Wayland, XWaylandWithoutAPortalShowsNoColour) {
    XServer server({.width = 800, .height = 700});
    Weston weston;
    ASSERT_TRUE(weston.WaitReady(server));
    ChildProcess bus({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"}, {});
    const ScopedEnv wayland("WAYLAND_DISPLAY", Weston::kSocket);
    const ScopedEnv session("XDG_SESSION_TYPE", "wayland");
    const ScopedEnv a11y("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    // The program itself prefers XWayland to Qt's wayland.
    const ScopedEnv platform("QT_QPA_PLATFORM", std::nullopt);
    server.Paint({193, 147, 21, 21}, 0x3366CC);
    server.MovePointer(203, 157);
    Program program(weston.Runtime() / "program.log");

    EXPECT_EQ(ReadoutsPy(std::string("wait 'PIXEL:=[203,157]' ") + kNotRead), 0);
    // The swatch's middle, client (131, 63) of the window at (317, 300).
    EXPECT_NE(RootRgb(server, 317 + 2 + 131, 300 + 2 + 63), 0x3366CCu);
    EXPECT_EQ(program.Count("colvexa:"), 1) << program.Output();
    EXPECT_EQ(program.Count(kNoPortal), 1) << program.Output();
    program.Process().Stop();
}

}  // namespace
}  // namespace colvexa::test
