// Colvexa on a Wayland desktop: a private headless mutter session, then a private headless
// KWin one, each with Xwayland, PipeWire, wireplumber and the real portal frontend (over the
// tests' stand-in dialog, which allows). CPU of the compositor, PipeWire and Colvexa at rest
// and with 20 pointer moves a second over a still screen; the time from a pointer move to the
// new swatch (to the new PIXEL on KWin); and on mutter Colvexa's own CPU per tick against its
// X11 backend on the same server. Prints Markdown tables.
// Usage: wayland_bench COLVEXA PAINTER
#include <signal.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "testkit/child_process.h"
#include "testkit/kwin_session.h"
#include "testkit/measure.h"
#include "testkit/mutter_session.h"
#include "testkit/program_windows.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using colvexa::test::ChildProcess;
using colvexa::test::DesktopSession;
using colvexa::test::KWinSession;
using colvexa::test::Median;
using colvexa::test::MutterSession;
using colvexa::test::ReadFile;

// The colour the painter fills the screen with, passed to it as six hex digits. The swatch should
// read this colour whenever the pointer is away from the patch.
constexpr std::uint32_t kBackground = 0x406080;
// The colour the swatch is expected to read with the pointer at (1200, 500).
constexpr std::uint32_t kPatch = 0x20A040;
// Length of every CPU span; at 20 moves a second it is also 200 pointer moves.
constexpr int kSpanSeconds = 10;
constexpr double kTickSeconds = 0.05;
// Moves alternate, so 40 moves are 20 onto the patch and 20 off it.
constexpr int kLatencyMoves = 40;
constexpr int kColourChanges = 20;
// A colour change not shown within this time counts as missed.
constexpr auto kChangeShownWithin = std::chrono::seconds(2);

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
        // comm ends in a newline, which is trimmed so names compare equal to the literals used
        // elsewhere.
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

// The vector is taken by value, so the caller's order is kept. Forty values give index 36, the
// 37th smallest; an empty vector gives 0.
double Percentile90(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() * 9 / 10];
}

// CPU share of one core of each process over the span, while during() runs; threads that
// come or go meanwhile count for what they ran within it.
std::map<std::string, double> CpuShares(const std::map<std::string, std::string>& processes,
                                        const std::function<void()>& during) {
    // Differences are taken per thread id. A thread born during the span counts from 0, and the
    // total is divided by the measured span: 5e7 ns over 10 s gives 0.005, or 0.5 %.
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

// Waits on the session's X connection until the program's main window is found; the wait's limit
// is WaitUntil's own.
Colvexa Start(DesktopSession& session, const std::string& program) {
    Colvexa c;
    c.process =
        std::make_unique<ChildProcess>(std::vector<std::string>{program}, ChildProcess::Options{});
    std::optional<xcb_window_t> window;
    if (!DesktopSession::WaitUntil(
            [&] { return (window = colvexa::test::ProgramMainWindow(session.X())).has_value(); })) {
        throw std::runtime_error("Colvexa showed no window");
    }
    c.window = *window;
    return c;
}

// Over the still background, one pixel to and fro.
void MoveTwentyTimesASecond(DesktopSession& session) {
    auto next = Clock::now();
    for (int i = 0; i < kSpanSeconds * 20; ++i) {
        session.MovePointer(1000 + (i % 2), 500);
        next += std::chrono::milliseconds(50);
        std::this_thread::sleep_until(next);
    }
}

// The session's processes of those names; throws when one is missing.
std::map<std::string, std::string> Measured(const fs::path& runtime,
                                            const std::vector<std::string>& names) {
    // Names are looked up in one scan; a missing one throws, since its CPU could not be reported.
    const auto processes = SessionProcesses(runtime);
    std::map<std::string, std::string> measured;
    for (const std::string& name : names) {
        if (processes.count(name) == 0) {
            throw std::runtime_error("no process named " + name);
        }
        measured[name] = processes.at(name);
    }
    return measured;
}

// Moves between (1000, 500) and (1200, 500), each somewhere in the tick's 50 ms as a user's
// move would be; the milliseconds until shown(i), made just before move i, holds.
std::vector<double> MoveLatencies(DesktopSession& session,
                                  const std::function<std::function<bool()>(int)>& shown) {
    std::vector<double> latency_ms;
    for (int i = 0; i < kLatencyMoves; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(60 + (i * 7) % 50));
        const auto done = shown(i);
        const auto moved = Clock::now();
        session.MovePointer(i % 2 == 0 ? 1200 : 1000, 500);
        while (!done()) {
            if (Clock::now() - moved > std::chrono::seconds(5)) {
                throw std::runtime_error("Colvexa did not follow a move");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        latency_ms.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - moved).count());
    }
    return latency_ms;
}

std::string Percent(double v) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f %%", v * 100);
    return text;
}

// Every name must be in rest and moving, since at() throws otherwise. A name missing from
// moving_alone gets a dash in that column and adds 0 to its total.
void PrintCpu(const std::string& heading, const std::vector<std::string>& names,
              const std::map<std::string, double>& rest,
              const std::map<std::string, double>& moving,
              const std::map<std::string, double>& moving_alone) {
    std::printf(
        "| %s | Colvexa at rest | 20 pointer moves a second | The same moves without Colvexa "
        "|\n",
        heading.c_str());
    std::printf("|---|---:|---:|---:|\n");
    double rest_total = 0, moving_total = 0, alone_total = 0;
    for (const std::string& name : names) {
        const bool session_own = moving_alone.count(name) != 0;
        std::printf("| %s | %s | %s | %s |\n", name.c_str(), Percent(rest.at(name)).c_str(),
                    Percent(moving.at(name)).c_str(),
                    session_own ? Percent(moving_alone.at(name)).c_str() : "–");
        rest_total += rest.at(name);
        moving_total += moving.at(name);
        alone_total += session_own ? moving_alone.at(name) : 0.0;
    }
    std::printf("| All together | %s | %s | %s |\n", Percent(rest_total).c_str(),
                Percent(moving_total).c_str(), Percent(alone_total).c_str());
}

// The PIXEL readout as the program painted it: client (36, 16), 8 pixels high.
std::vector<std::uint8_t> PixelLabel(xcb_connection_t* c, xcb_window_t window) {
    // 38 and 18 are the client point plus the 2-pixel border, and 72 × 8 is the label's area. The
    // reply is released with free by the unique_ptr; a failed request returns an empty vector.
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 38, 18, 72, 8, 0xFFFFFF),
            nullptr),
        &std::free);
    if (!image) {
        return {};
    }
    const std::uint8_t* data = xcb_get_image_data(image.get());
    return {data, data + xcb_get_image_data_length(image.get())};
}

// KWin's screen cast sends the pointer alone from its virtual outputs, so its figures are the
// cost of the pointer's metadata and the time from a move to the new PIXEL.
void KWinFigures(const std::string& colvexa, const std::string& painter_program) {
    KWinSession session({});
    xcb_connection_t* x = session.X();
    // Room for six hex digits and the terminating NUL.
    char background[8];
    std::snprintf(background, sizeof(background), "%06X", kBackground);
    // Set only around the painter's launch and removed again before Colvexa starts.
    setenv("QT_QPA_PLATFORM", "wayland", 1);
    ChildProcess painter({painter_program, background}, {});
    unsetenv("QT_QPA_PLATFORM");
    // Time for the painter's window to cover the screen before the first measurement.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::vector<std::string> names = {"kwin_wayland", "Xwayland", "pipewire", "wireplumber",
                                            "colvexa"};
    std::fprintf(stderr, "KWin: 20 pointer moves a second without Colvexa, %d s\n", kSpanSeconds);
    // names.end() - 1 leaves out "colvexa", which is not running yet.
    const auto moving_alone =
        CpuShares(Measured(session.Runtime(), {names.begin(), names.end() - 1}),
                  [&] { MoveTwentyTimesASecond(session); });

    std::fprintf(stderr, "KWin: Colvexa on the portal, waiting for the pointer\n");
    Colvexa program = Start(session, colvexa);
    const auto before = PixelLabel(x, program.window);
    // Wiggles between 900 and 1000 until the PIXEL label's pixels change, which shows that pointer
    // positions reach Colvexa.
    if (!DesktopSession::WaitUntil([&] {
            session.MovePointer(900, 500);
            session.MovePointer(1000, 500);
            return PixelLabel(x, program.window) != before;
        })) {
        throw std::runtime_error("PIXEL did not follow the pointer");
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // Looked up only now, so that Colvexa's pid is among the processes found.
    const auto measured = Measured(session.Runtime(), names);
    std::fprintf(stderr, "KWin: at rest, %d s\n", kSpanSeconds);
    const auto rest = CpuShares(
        measured, [] { std::this_thread::sleep_for(std::chrono::seconds(kSpanSeconds)); });
    std::fprintf(stderr, "KWin: 20 pointer moves a second, %d s\n", kSpanSeconds);
    const auto moving = CpuShares(measured, [&] { MoveTwentyTimesASecond(session); });

    std::fprintf(stderr, "KWin: pointer move to new PIXEL, %d moves\n", kLatencyMoves);
    // Each predicate snapshots the label just before its move and is met once any of its bytes
    // differ.
    const auto latency_ms = MoveLatencies(session, [&](int) {
        return [x, window = program.window, shown = PixelLabel(x, program.window)] {
            return PixelLabel(x, window) != shown;
        };
    });
    // The session and the painter end with this function's locals.
    program.process->Stop();

    std::printf("\n");
    PrintCpu("Process on KWin (one core)", names, rest, moving, moving_alone);
    std::printf("\n| Figure on KWin | Value |\n|---|---:|\n");
    std::printf("| Pointer move to new PIXEL, median (ms, %d moves) | %.1f |\n", kLatencyMoves,
                Median(latency_ms));
    std::printf("| Pointer move to new PIXEL, 90th percentile (ms) | %.1f |\n",
                Percentile90(latency_ms));
}

void MutterFigures(const std::string& colvexa, const std::string& painter_program) {
    MutterSession session;
    xcb_connection_t* x = session.X();
    char background[8];
    std::snprintf(background, sizeof(background), "%06X", kBackground);
    char patch[64];
    // 64 bytes is ample for the patch text built here.
    std::snprintf(patch, sizeof(patch), "1195,495,11,11,%06X", kPatch);
    setenv("QT_QPA_PLATFORM", "wayland", 1);
    ChildProcess painter({painter_program, background, patch}, {});
    unsetenv("QT_QPA_PLATFORM");

    // The session's own cost of the pointer moves, before Colvexa runs.
    const auto session_measured =
        Measured(session.Runtime(), {"mutter", "Xwayland", "pipewire", "wireplumber"});
    // Time for the painter to show before the session is measured alone.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::fprintf(stderr, "20 pointer moves a second without Colvexa, %d s\n", kSpanSeconds);
    const auto moving_alone = CpuShares(session_measured, [&] { MoveTwentyTimesASecond(session); });

    std::fprintf(stderr, "Colvexa on the portal, waiting for the first frame\n");
    Colvexa program = Start(session, colvexa);
    // Over the background, so a swatch equal to kBackground proves that frames of the screen cast
    // are arriving.
    session.MovePointer(1000, 500);
    if (!MutterSession::WaitUntil([&] { return Swatch(x, program.window) == kBackground; })) {
        throw std::runtime_error("no colour from the screen cast");
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::vector<std::string> names = {"mutter", "Xwayland", "pipewire", "wireplumber",
                                            "colvexa"};
    const auto measured = Measured(session.Runtime(), names);

    std::fprintf(stderr, "at rest, %d s\n", kSpanSeconds);
    const auto rest = CpuShares(
        measured, [] { std::this_thread::sleep_for(std::chrono::seconds(kSpanSeconds)); });

    std::fprintf(stderr, "20 pointer moves a second over a still screen, %d s\n", kSpanSeconds);
    const auto moving = CpuShares(measured, [&] { MoveTwentyTimesASecond(session); });

    std::fprintf(stderr, "pointer move to new swatch, %d moves\n", kLatencyMoves);
    // Even moves go to (1200, 500) and expect kPatch; odd ones go back to 1000 and expect
    // kBackground.
    const auto latency_ms = MoveLatencies(session, [&](int i) {
        return [x, window = program.window, expected = i % 2 == 0 ? kPatch : kBackground] {
            return Swatch(x, window) == expected;
        };
    });

    std::fprintf(stderr, "colour change under the resting pointer, %d changes\n", kColourChanges);
    // The changes below are watched with the pointer resting on the patch, which must show first.
    session.MovePointer(1200, 500);
    if (!MutterSession::WaitUntil([&] { return Swatch(x, program.window) == kPatch; })) {
        throw std::runtime_error("no colour at the patch");
    }
    std::vector<double> change_ms;
    int missed = 0;
    for (int i = 0; i < kColourChanges; ++i) {
        // The code expects even-numbered signals to show the patch inverted, 0x20A040 ^ 0xFFFFFF =
        // 0xDF5FBF, and odd-numbered ones to bring kPatch back.
        const std::uint32_t expected = i % 2 == 0 ? kPatch ^ 0xFFFFFF : kPatch;
        // At another point of the tick each time, and of the time since the last frame.
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + (i * 37) % 200));
        const auto changed = Clock::now();
        kill(painter.Pid(), SIGUSR1);
        while (Swatch(x, program.window) != expected &&
               Clock::now() - changed < kChangeShownWithin) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Checked again because the loop also ends on the 2 s limit.
        if (Swatch(x, program.window) == expected) {
            change_ms.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - changed).count());
            continue;
        }
        // Never shown: a pointer move on the patch makes the next frame, to go on from.
        ++missed;
        // Steps between x 1200 and 1201, both on the patch, until the expected colour shows, so a
        // missed change is counted without stopping the run.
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
    // With these two variables removed, the next launch runs on Colvexa's X11 backend, through
    // Xwayland of the same session.
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("XDG_SESSION_TYPE");
    Colvexa on_x11 = Start(session, colvexa);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // at() throws if no colvexa is found.
    const std::string x11_pid = SessionProcesses(session.Runtime()).at("colvexa");
    const auto x11_rest = CpuShares({{"colvexa", x11_pid}}, [] {
        std::this_thread::sleep_for(std::chrono::seconds(kSpanSeconds));
    });
    on_x11.process->Stop();

    PrintCpu("Process (one core)", names, rest, moving, moving_alone);
    // Share of a core times the tick length, in µs: 0.002 × 0.05 × 1e6 = 100 µs.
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
    // Prints 0 rather than dividing when the X11 figure is not positive.
    std::printf("| Wayland / X11 | %.2f | ≤ 1.5 |\n",
                x11_tick_us > 0 ? wayland_tick_us / x11_tick_us : 0.0);
    // The mutter tables are flushed before the KWin run, which may still throw.
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) try {
    // Exit status 2 for wrong usage, as opposed to 1 for a failed run.
    if (argc != 3) {
        std::fprintf(stderr, "usage: wayland_bench COLVEXA PAINTER\n");
        return 2;
    }
    // mutter runs first; an exception there skips the KWin figures.
    MutterFigures(fs::absolute(argv[1]), fs::absolute(argv[2]));
    KWinFigures(fs::absolute(argv[1]), fs::absolute(argv[2]));
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "wayland_bench: %s\n", e.what());
    return 1;
}
