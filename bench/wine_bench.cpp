// The Windows program against its Win32 floors under wine, in one wine session (one prefix,
// one wine server) on a private Xvfb without a window manager: CPU per tick against a bare
// SetTimer loop doing the same reads, start to window shown against a plain popup window,
// and the program's size. Prints one Markdown table.
// Usage: wine_bench COLVEXA.EXE WIN32_FLOOR.EXE  (./dev bench runs it)
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kStarts = 10;     // recorded starts of each, alternating
constexpr int kRounds = 3;      // CPU rounds of each, alternating
constexpr auto kCpuSpan = 10s;  // 200 ticks
constexpr auto kSettle = 3s;    // after the start, before the CPU is counted
constexpr double kTicks = 200.0;

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what);
}

pid_t Spawn(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execvp(args[0], args.data());
        _exit(127);
    }
    if (pid < 0) {
        Fail("fork failed");
    }
    return pid;
}

void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// CPU seconds of a process, all threads, from the scheduler's own count.
double CpuSeconds(pid_t pid) {
    double sum = 0;
    std::error_code error;
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        const std::string text = ReadFile((task.path() / "schedstat").string());
        sum += text.empty() ? 0.0 : std::stod(text) * 1e-9;
    }
    return sum;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty()      ? 0
           : v.size() % 2 ? v[v.size() / 2]
                          : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Session {
    std::string display;
    pid_t xvfb = -1;
    pid_t wineserver = -1;
    xcb_connection_t* watcher = nullptr;
    xcb_window_t root = XCB_NONE;
};

// Waits for the map of a child of the root of the window's size; the time it took.
std::optional<double> WaitForMap(Session& s, Clock::time_point from, int width, int height) {
    const auto deadline = from + 30s;
    while (Clock::now() < deadline) {
        xcb_generic_event_t* event = xcb_poll_for_event(s.watcher);
        if (event == nullptr) {
            std::this_thread::sleep_for(1ms);
            continue;
        }
        const auto now = Clock::now();
        bool found = false;
        if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(
                    s.watcher, xcb_get_geometry(s.watcher, map->window), nullptr)) {
                found = g->width == width && g->height == height;
                std::free(g);
            }
        }
        std::free(event);
        if (found) {
            return std::chrono::duration<double>(now - from).count();
        }
    }
    return std::nullopt;
}

double StartTime(Session& s, const std::vector<std::string>& argv) {
    while (xcb_generic_event_t* stale = xcb_poll_for_event(s.watcher)) {
        std::free(stale);
    }
    const auto from = Clock::now();
    const pid_t pid = Spawn(argv);
    const std::optional<double> took = WaitForMap(s, from, 154, 213);
    Stop(pid);
    if (!took) {
        Fail("no window showed for " + argv.back());
    }
    return *took;
}

// Process and wine server CPU per tick, in microseconds.
std::pair<double, double> CpuPerTick(Session& s, const std::vector<std::string>& argv) {
    const pid_t pid = Spawn(argv);
    std::this_thread::sleep_for(kSettle);
    const double own0 = CpuSeconds(pid);
    const double server0 = CpuSeconds(s.wineserver);
    std::this_thread::sleep_for(kCpuSpan);
    const double own = CpuSeconds(pid) - own0;
    const double server = CpuSeconds(s.wineserver) - server0;
    Stop(pid);
    return {own / kTicks * 1e6, server / kTicks * 1e6};
}

}  // namespace

int main(int argc, char** argv) try {
    if (argc != 3) {
        std::fprintf(stderr, "usage: wine_bench COLVEXA.EXE WIN32_FLOOR.EXE\n");
        return 2;
    }
    const std::string program = fs::absolute(argv[1]).string();
    const std::string floor = fs::absolute(argv[2]).string();

    Session s;
    int fds[2];
    if (pipe(fds) != 0) {
        Fail("pipe");
    }
    s.xvfb = fork();
    if (s.xvfb == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-noreset",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char number[16] = {};
    if (read(fds[0], number, sizeof number - 1) <= 0) {
        Fail("Xvfb did not start");
    }
    close(fds[0]);
    s.display = std::string(":").append(std::to_string(std::atoi(number)));
    setenv("DISPLAY", s.display.c_str(), 1);
    s.watcher = xcb_connect(s.display.c_str(), nullptr);
    if (xcb_connection_has_error(s.watcher)) {
        Fail("cannot connect to " + s.display);
    }
    s.root = xcb_setup_roots_iterator(xcb_get_setup(s.watcher)).data->root;
    const std::uint32_t mask[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_change_window_attributes(s.watcher, s.root, XCB_CW_EVENT_MASK, mask);
    xcb_warp_pointer(s.watcher, XCB_NONE, s.root, 0, 0, 0, 0, 100, 100);
    xcb_flush(s.watcher);

    char prefix[] = "/tmp/colvexa-wine-bench-XXXXXX";
    if (mkdtemp(prefix) == nullptr) {
        Fail("mkdtemp");
    }
    setenv("WINEPREFIX", prefix, 1);
    setenv("WINEDEBUG", "-all", 1);
    setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
    std::fprintf(stderr, "  making the wine prefix\n");
    s.wineserver = Spawn({"wineserver", "-f", "-p"});
    if (std::system("wineboot --init >/dev/null 2>&1") != 0) {
        Fail("wineboot failed");
    }

    std::fprintf(stderr, "  start to window shown, %d starts each\n", kStarts + 1);
    std::vector<double> programStarts;
    std::vector<double> floorStarts;
    for (int i = 0; i <= kStarts; ++i) {
        const double p = StartTime(s, {"wine", program});
        const double f = StartTime(s, {"wine", floor, "--window"});
        if (i > 0) {  // the first of each warms the caches
            programStarts.push_back(p);
            floorStarts.push_back(f);
        }
    }
    std::fprintf(stderr, "  CPU per tick, %d rounds of %lld s each\n", kRounds,
                 static_cast<long long>(kCpuSpan.count()));
    std::vector<double> programOwn, programServer, floorOwn, floorServer;
    for (int i = 0; i < kRounds; ++i) {
        const auto p = CpuPerTick(s, {"wine", program});
        const auto f = CpuPerTick(s, {"wine", floor});
        programOwn.push_back(p.first);
        programServer.push_back(p.second);
        floorOwn.push_back(f.first);
        floorServer.push_back(f.second);
    }
    Stop(s.wineserver);
    fs::remove_all(prefix);
    Stop(s.xvfb);

    const double pOwn = Median(programOwn), fOwn = Median(floorOwn);
    const double pAll = pOwn + Median(programServer), fAll = fOwn + Median(floorServer);
    const double pStart = Median(programStarts), fStart = Median(floorStarts);
    const double size = static_cast<double>(fs::file_size(program)) / (1024.0 * 1024.0);
    std::printf("| Windows, under wine | Colvexa | Win32 floor | ratio | goal |\n");
    std::printf("|---|---|---|---|---|\n");
    std::printf("| CPU per tick, the program's own (µs) | %.0f | %.0f | %.2f | ≤ 1.3 |\n", pOwn,
                fOwn, pOwn / fOwn);
    std::printf("| CPU per tick, with the wine server (µs) | %.0f | %.0f | %.2f | |\n", pAll, fAll,
                pAll / fAll);
    std::printf("| start to window shown (ms) | %.0f | %.0f | %.2f | ≤ 1.2 |\n", pStart * 1e3,
                fStart * 1e3, pStart / fStart);
    std::printf("| program size (MB) | %.2f | | | ≤ 1.5 |\n", size);
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "wine_bench: %s\n", e.what());
    return 1;
}
