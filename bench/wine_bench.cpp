// The Windows program against its Win32 floors under wine, in one wine session (one prefix,
// one wine server) on a private Xvfb without a window manager: CPU per tick against a bare
// SetTimer loop doing the same reads, start to window shown against a plain popup window,
// and the program's size. Prints one Markdown table. Everything it starts it stops, wine's
// own services of the prefix included.
// Usage: wine_bench COLVEXA.EXE WIN32_FLOOR.EXE  (./dev bench runs it)
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "testkit/child_process.h"
#include "testkit/measure.h"
#include "testkit/scoped_env.h"
#include "testkit/temp_dir.h"
#include "testkit/x_server.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using colvexa::platform::Connection;
using colvexa::test::ChildProcess;
using colvexa::test::CpuSeconds;
using colvexa::test::Median;
using colvexa::test::ScopedEnv;
using colvexa::test::TempDir;
using colvexa::test::XServer;
using namespace std::chrono_literals;

constexpr int kStarts = 10;     // recorded starts of each, alternating
constexpr int kRounds = 3;      // CPU rounds of each, alternating
constexpr auto kCpuSpan = 10s;  // 200 ticks
constexpr auto kSettle = 3s;    // after the start, before the CPU is counted
constexpr double kTicks = 200.0;

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what);
}

// The private X server with a connection that watches the root, and the wine session: a
// prefix of its own with a persistent wine server.
struct Session {
    Session()
        : server({.width = 1280, .height = 1024, .depth = 24, .window_manager = false}),
          watcher(xcb_connect(server.Display().c_str(), nullptr)) {
        if (xcb_connection_has_error(watcher.get())) {
            Fail("cannot connect to " + server.Display());
        }
        const std::uint32_t mask[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
        xcb_change_window_attributes(watcher.get(), server.Root(), XCB_CW_EVENT_MASK, mask);
        xcb_flush(watcher.get());
        server.MovePointer(100, 100);
        std::fprintf(stderr, "  making the wine prefix\n");
        wineserver = std::make_unique<ChildProcess>(
            std::vector<std::string>{"wineserver", "-f", "-p"}, ChildProcess::Options{});
        if (ChildProcess({"wineboot", "--init"}, {}).Wait() != 0) {
            Fail("wineboot failed");
        }
    }

    // wineboot started the prefix's services (services.exe, winedevice.exe, plugplay.exe,
    // svchost.exe), which outlive the programs: the wine server ends them with itself.
    ~Session() {
        ChildProcess({"wineserver", "-k"}, {}).Wait();
        wineserver->Wait();
    }

    XServer server;
    Connection watcher;
    TempDir prefix{"colvexa-wine-bench"};
    ScopedEnv prefix_env{"WINEPREFIX", prefix.Path().string()};
    ScopedEnv debug_env{"WINEDEBUG", "-all"};
    ScopedEnv overrides_env{"WINEDLLOVERRIDES", "mscoree,mshtml="};
    std::unique_ptr<ChildProcess> wineserver;
};

// Waits for the map of a child of the root of the window's size; the time it took.
std::optional<double> WaitForMap(Session& s, Clock::time_point from, int width, int height) {
    const auto deadline = from + 30s;
    while (Clock::now() < deadline) {
        xcb_generic_event_t* event = xcb_poll_for_event(s.watcher.get());
        if (event == nullptr) {
            std::this_thread::sleep_for(1ms);
            continue;
        }
        const auto now = Clock::now();
        bool found = false;
        if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(
                    s.watcher.get(), xcb_get_geometry(s.watcher.get(), map->window), nullptr)) {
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
    while (xcb_generic_event_t* stale = xcb_poll_for_event(s.watcher.get())) {
        std::free(stale);
    }
    const auto from = Clock::now();
    ChildProcess child(argv, {});
    const std::optional<double> took = WaitForMap(s, from, 154, 213);
    child.Stop();
    if (!took) {
        Fail("no window showed for " + argv.back());
    }
    return *took;
}

// Process and wine server CPU per tick, in microseconds.
std::pair<double, double> CpuPerTick(Session& s, const std::vector<std::string>& argv) {
    ChildProcess child(argv, {});
    std::this_thread::sleep_for(kSettle);
    const double own0 = CpuSeconds(child.Pid());
    const double server0 = CpuSeconds(s.wineserver->Pid());
    std::this_thread::sleep_for(kCpuSpan);
    const double own = CpuSeconds(child.Pid()) - own0;
    const double server = CpuSeconds(s.wineserver->Pid()) - server0;
    child.Stop();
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
