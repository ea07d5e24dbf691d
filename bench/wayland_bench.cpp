// Colvexa on a Wayland desktop: a private headless mutter session with Xwayland, PipeWire,
// wireplumber and the real portal frontend (over the tests' stand-in dialog, which allows).
// CPU of the compositor, PipeWire and Colvexa at rest and with 20 pointer moves a second over
// a still screen; the time from a pointer move to the new swatch; and Colvexa's own CPU per
// tick against its X11 backend on the same server. Prints Markdown tables.
// Usage: wayland_bench COLVEXA PAINTER
#include <signal.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "testkit/child_process.h"
#include "testkit/mutter_session.h"
#include "testkit/program_windows.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using colvexa::test::ChildProcess;
using colvexa::test::MutterSession;

constexpr std::uint32_t kBackground = 0x406080;
constexpr std::uint32_t kPatch = 0x20A040;
constexpr int kSpanSeconds = 10;
constexpr double kTickSeconds = 0.05;
constexpr int kLatencyMoves = 40;
constexpr int kColourChanges = 20;
constexpr auto kChangeShownWithin = std::chrono::seconds(2);

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// CPU nanoseconds of each thread of the process: the scheduler's own count.
std::map<std::string, double> ThreadCpu(const std::string& pid) {
    std::map<std::string, double> threads;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + pid + "/task", error)) {
        const std::string text = ReadFile(task.path() / "schedstat");
        if (!text.empty()) {
            threads[task.path().filename()] = std::stod(text.substr(0, text.find(' ')));
        }
    }
    return threads;
}

// The session's processes by name: those whose environment names its runtime folder.
std::map<std::string, std::string> SessionProcesses(const fs::path& runtime) {
    const std::string marker = "XDG_RUNTIME_DIR=" + runtime.string();
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename();
        if (pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const std::string environ = ReadFile(entry.path() / "environ");
        std::size_t at = environ.find(marker);
        if (at == std::string::npos || (at > 0 && environ[at - 1] != '\0') ||
            (at + marker.size() < environ.size() && environ[at + marker.size()] != '\0')) {
            continue;
        }
        std::string name = ReadFile(entry.path() / "comm");
        name.erase(name.find_last_not_of('\n') + 1);
        found[name] = pid;
    }
    return found;
}

// The middle of the swatch, as the program painted it, 0xRRGGBB.
// The swatch's middle: client (131, 63) and the 2-pixel border.
std::uint32_t Swatch(xcb_connection_t* c, xcb_window_t window) {
    return colvexa::test::WindowRgb(c, window, 133, 65);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double Percentile90(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() * 9 / 10];
}

// CPU share of one core of each process over the span, while during() runs; threads that
// come or go meanwhile count for what they ran within it.
std::map<std::string, double> CpuShares(const std::map<std::string, std::string>& processes,
                                        const std::function<void()>& during) {
    std::map<std::string, std::map<std::string, double>> before;
    for (const auto& [name, pid] : processes) {
        before[name] = ThreadCpu(pid);
    }
    const auto start = Clock::now();
    during();
    const double span = std::chrono::duration<double>(Clock::now() - start).count();
    std::map<std::string, double> shares;
    for (const auto& [name, pid] : processes) {
        double ns = 0;
        for (const auto& [tid, after] : ThreadCpu(pid)) {
            const auto it = before[name].find(tid);
            ns += after - (it != before[name].end() ? it->second : 0.0);
        }
        shares[name] = ns * 1e-9 / span;
    }
    return shares;
}

struct Colvexa {
    std::unique_ptr<ChildProcess> process;
    xcb_window_t window = XCB_NONE;
};

Colvexa Start(MutterSession& session, const std::string& program) {
    Colvexa c;
    c.process =
        std::make_unique<ChildProcess>(std::vector<std::string>{program}, ChildProcess::Options{});
    std::optional<xcb_window_t> window;
    if (!MutterSession::WaitUntil(
            [&] { return (window = colvexa::test::ProgramMainWindow(session.X())).has_value(); })) {
        throw std::runtime_error("Colvexa showed no window");
    }
    c.window = *window;
    return c;
}

// Over the still background, one pixel to and fro.
void MoveTwentyTimesASecond(MutterSession& session) {
    auto next = Clock::now();
    for (int i = 0; i < kSpanSeconds * 20; ++i) {
        session.MovePointer(1000 + (i % 2), 500);
        next += std::chrono::milliseconds(50);
        std::this_thread::sleep_until(next);
    }
}

}  // namespace

int main(int argc, char** argv) try {
    if (argc != 3) {
        std::fprintf(stderr, "usage: wayland_bench COLVEXA PAINTER\n");
        return 2;
    }
    const std::string colvexa = fs::absolute(argv[1]);
    MutterSession session;
    xcb_connection_t* x = session.X();
    char background[8];
    std::snprintf(background, sizeof(background), "%06X", kBackground);
    char patch[64];
    std::snprintf(patch, sizeof(patch), "1195,495,11,11,%06X", kPatch);
    setenv("QT_QPA_PLATFORM", "wayland", 1);
    ChildProcess painter({fs::absolute(argv[2]), background, patch}, {});
    unsetenv("QT_QPA_PLATFORM");

    // The session's own cost of the pointer moves, before Colvexa runs.
    const auto session_processes = SessionProcesses(session.Runtime());
    std::map<std::string, std::string> session_measured;
    for (const char* name : {"mutter", "Xwayland", "pipewire", "wireplumber"}) {
        if (session_processes.count(name) == 0) {
            throw std::runtime_error(std::string("no process named ") + name);
        }
        session_measured[name] = session_processes.at(name);
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::fprintf(stderr, "20 pointer moves a second without Colvexa, %d s\n", kSpanSeconds);
    const auto moving_alone = CpuShares(session_measured, [&] { MoveTwentyTimesASecond(session); });

    std::fprintf(stderr, "Colvexa on the portal, waiting for the first frame\n");
    Colvexa program = Start(session, colvexa);
    session.MovePointer(1000, 500);
    if (!MutterSession::WaitUntil([&] { return Swatch(x, program.window) == kBackground; })) {
        throw std::runtime_error("no colour from the screen cast");
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const auto processes = SessionProcesses(session.Runtime());
    std::map<std::string, std::string> measured;
    for (const char* name : {"mutter", "Xwayland", "pipewire", "wireplumber", "colvexa"}) {
        if (processes.count(name) == 0) {
            throw std::runtime_error(std::string("no process named ") + name);
        }
        measured[name] = processes.at(name);
    }

    std::fprintf(stderr, "at rest, %d s\n", kSpanSeconds);
    const auto rest = CpuShares(
        measured, [] { std::this_thread::sleep_for(std::chrono::seconds(kSpanSeconds)); });

    std::fprintf(stderr, "20 pointer moves a second over a still screen, %d s\n", kSpanSeconds);
    const auto moving = CpuShares(measured, [&] { MoveTwentyTimesASecond(session); });

    std::fprintf(stderr, "pointer move to new swatch, %d moves\n", kLatencyMoves);
    std::vector<double> latency_ms;
    for (int i = 0; i < kLatencyMoves; ++i) {
        const bool to_patch = i % 2 == 0;
        const std::uint32_t expected = to_patch ? kPatch : kBackground;
        // Somewhere in the tick's 50 ms, as a user's move would be.
        std::this_thread::sleep_for(std::chrono::milliseconds(60 + (i * 7) % 50));
        const auto moved = Clock::now();
        session.MovePointer(to_patch ? 1200 : 1000, 500);
        while (Swatch(x, program.window) != expected) {
            if (Clock::now() - moved > std::chrono::seconds(5)) {
                throw std::runtime_error("the swatch did not follow a move");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        latency_ms.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - moved).count());
    }

    std::fprintf(stderr, "colour change under the resting pointer, %d changes\n", kColourChanges);
    session.MovePointer(1200, 500);
    if (!MutterSession::WaitUntil([&] { return Swatch(x, program.window) == kPatch; })) {
        throw std::runtime_error("no colour at the patch");
    }
    std::vector<double> change_ms;
    int missed = 0;
    for (int i = 0; i < kColourChanges; ++i) {
        const std::uint32_t expected = i % 2 == 0 ? kPatch ^ 0xFFFFFF : kPatch;
        // At another point of the tick each time, and of the time since the last frame.
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + (i * 37) % 200));
        const auto changed = Clock::now();
        kill(painter.Pid(), SIGUSR1);
        while (Swatch(x, program.window) != expected &&
               Clock::now() - changed < kChangeShownWithin) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (Swatch(x, program.window) == expected) {
            change_ms.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - changed).count());
            continue;
        }
        // Never shown: a pointer move on the patch makes the next frame, to go on from.
        ++missed;
        int nudges = 0;
        if (!MutterSession::WaitUntil([&] {
                session.MovePointer(1200 + (++nudges % 2), 500);
                return Swatch(x, program.window) == expected;
            })) {
            throw std::runtime_error("the swatch did not follow a colour change");
        }
    }
    program.process->Stop();

    std::fprintf(stderr, "Colvexa on its X11 backend, same server, at rest, %d s\n", kSpanSeconds);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("XDG_SESSION_TYPE");
    Colvexa on_x11 = Start(session, colvexa);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::string x11_pid = SessionProcesses(session.Runtime()).at("colvexa");
    const auto x11_rest = CpuShares({{"colvexa", x11_pid}}, [] {
        std::this_thread::sleep_for(std::chrono::seconds(kSpanSeconds));
    });
    on_x11.process->Stop();

    auto pct = [](double v) {
        char text[32];
        std::snprintf(text, sizeof(text), "%.2f %%", v * 100);
        return std::string(text);
    };
    std::printf(
        "| Process (one core) | Colvexa at rest | 20 pointer moves a second | The same moves "
        "without Colvexa |\n");
    std::printf("|---|---:|---:|---:|\n");
    double rest_total = 0, moving_total = 0, alone_total = 0;
    for (const char* name : {"mutter", "Xwayland", "pipewire", "wireplumber", "colvexa"}) {
        const bool session_own = moving_alone.count(name) != 0;
        std::printf("| %s | %s | %s | %s |\n", name, pct(rest.at(name)).c_str(),
                    pct(moving.at(name)).c_str(),
                    session_own ? pct(moving_alone.at(name)).c_str() : "–");
        rest_total += rest.at(name);
        moving_total += moving.at(name);
        alone_total += session_own ? moving_alone.at(name) : 0.0;
    }
    std::printf("| All together | %s | %s | %s |\n", pct(rest_total).c_str(),
                pct(moving_total).c_str(), pct(alone_total).c_str());
    const double wayland_tick_us = rest.at("colvexa") * kTickSeconds * 1e6;
    const double x11_tick_us = x11_rest.at("colvexa") * kTickSeconds * 1e6;
    std::printf("\n| Figure | Value | Goal |\n|---|---:|---|\n");
    std::printf("| Pointer move to new swatch, median (ms, %d moves) | %.1f | ≤ 60 |\n",
                kLatencyMoves, Median(latency_ms));
    std::printf("| Pointer move to new swatch, 90th percentile (ms) | %.1f | |\n",
                Percentile90(latency_ms));
    std::printf(
        "| Colour change under a resting pointer to new swatch, median (ms, %d changes) | "
        "%.1f | ≤ 250 |\n",
        kColourChanges, Median(change_ms));
    std::printf("| Colour change under a resting pointer, slowest shown (ms) | %.1f | ≤ 250 |\n",
                change_ms.empty() ? 0.0 : *std::max_element(change_ms.begin(), change_ms.end()));
    std::printf("| Colour changes not shown within %lld s | %d of %d | 0 |\n",
                static_cast<long long>(kChangeShownWithin.count()), missed, kColourChanges);
    std::printf("| Colvexa's CPU per tick at rest, Wayland (µs) | %.1f | |\n", wayland_tick_us);
    std::printf(
        "| Colvexa's CPU per tick at rest, X11 backend on the same server (µs) | %.1f | |\n",
        x11_tick_us);
    std::printf("| Wayland / X11 | %.2f | ≤ 1.5 |\n",
                x11_tick_us > 0 ? wayland_tick_us / x11_tick_us : 0.0);
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "wayland_bench: %s\n", e.what());
    return 1;
}
