// The program against its floors on a private X server (Xvfb -noreset, openbox): instructions
// per tick under callgrind, idle CPU from /proc, exec to mapped window and peak memory; then the
// in-process paint and memory figures (tick_bench) and the readout timing (readout_bench).
// Prints one Markdown table. Usage: system_bench [COLVEXA]  (default: ../ui/colvexa)
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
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
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "testkit/child_process.h"
#include "testkit/measure.h"
#include "testkit/x_server.h"

namespace {

namespace fs = std::filesystem;
using colvexa::platform::Connection;
using colvexa::test::ChildProcess;
using colvexa::test::CpuSeconds;
using colvexa::test::FindOnPath;
using colvexa::test::Median;
using colvexa::test::ReadFile;
using colvexa::test::XServer;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Tick period used to turn wall time into ticks: a 20 s span at 0.05 s counts as 400 ticks, both
// for switches per tick and for the µs-per-tick rows.
constexpr double kTickSeconds = 0.05;
constexpr int kStartRuns = 20;   // launches of each program for start-up and memory
constexpr int kCpuRounds = 4;    // alternating rounds of the idle CPU measurement
constexpr auto kCpuSpan = 20s;   // per program and round
// The per-tick figure comes from the difference between the long and short dumps: about 10 s more,
// or roughly 200 more ticks at 0.05 s.
constexpr auto kShortSpan = 5s;  // callgrind intervals
constexpr auto kLongSpan = 15s;

// Throws rather than exiting, so every failure reaches the catch at the end of main, which prints
// the text and returns 1.
[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what);
}

// Progress goes to stderr so that stdout carries only the Markdown tables.
void Log(const std::string& text) {
    std::fprintf(stderr, "  %s\n", text.c_str());
}

// Runs argv in the background with its stdout and stderr written to output, if named.
std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& argv,
                                    const std::string& output = {}) {
    // The returned pointer owns the child; callers either chain ->Wait() on a short-lived tool or
    // keep it and call Stop() themselves.
    return std::make_unique<ChildProcess>(argv, ChildProcess::Options{.output_file = output});
}

// The values of one field of every thread's status file, added up.
long SumOverThreads(pid_t pid, const std::string& file,
                    const std::function<long(const std::string&)>& value) {
    // The error_code form of directory_iterator turns a process that has already gone into an
    // empty loop and a sum of 0, instead of an exception.
    long sum = 0;
    std::error_code error;
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        sum += value(ReadFile((task.path() / file).string()));
    }
    return sum;
}

// Context switches, voluntary and not, all threads: each one a sleep and a wake-up, which on a
// virtual machine costs far more than the few thousand instructions of a tick.
long Switches(pid_t pid) {
    // find matches both the voluntary_ctxt_switches and nonvoluntary_ctxt_switches lines, so the
    // lambda adds the two counts for each thread.
    return SumOverThreads(pid, "status", [](const std::string& text) {
        long sum = 0;
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            const std::size_t colon = line.find("ctxt_switches:");
            if (colon != std::string::npos) {
                // 14 is the length of "ctxt_switches:", so the substring starts after the colon
                // and stol skips the tab. For example, "voluntary_ctxt_switches:\t120" gives find
                // 10, start 24 and value 120.
                sum += std::stol(line.substr(colon + 14));
            }
        }
        return sum;
    });
}

// Value of a status line whose start is key, which includes its colon, in the kB the kernel prints
// there; stol stops at " kB". Returns -1 when no line starts with key.
long StatusKb(pid_t pid, const char* key) {
    std::istringstream status(ReadFile("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::stol(line.substr(std::strlen(key)));
        }
    }
    return -1;
}

// The private X server, its window manager, and a connection that watches the root.
class Session {
public:
    // The 24-bit 1280×1024 screen with a window manager running, so top-level maps arrive the way
    // they would on a managed desktop.
    Session() : server_({.width = 1280, .height = 1024, .depth = 24, .window_manager = true}) {
        // Removed from this process's environment before any program is launched, leaving X as the
        // only display named.
        unsetenv("WAYLAND_DISPLAY");
        // A second client of its own, used only to watch the root window for maps; it sends no
        // drawing requests.
        watcher_.reset(xcb_connect(server_.Display().c_str(), nullptr));
        if (xcb_connection_has_error(watcher_.get()))
            Fail("cannot connect to Xvfb");
        // The pointer rests away from the windows, over the unchanging root.
        server_.MovePointer(100, 100);
        // SubstructureNotify on the root reports a MapNotify for every window mapped as a direct
        // child of the root, and WaitMapped watches for these.
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(watcher_.get(), server_.Root(), XCB_CW_EVENT_MASK, &mask);
        // The round trip makes sure the event mask is in effect before the constructor returns, so
        // no map from a later launch is missed.
        Sync();
    }

    pid_t XvfbPid() const { return server_.ServerPid(); }
    pid_t WmPid() const { return server_.WindowManagerPid(); }

    // GetInputFocus is used only as a round trip: its reply comes after the server has handled
    // every earlier request, and any events sent before it are already queued. The reply itself is
    // freed unread.
    void Sync() {
        xcb_connection_t* c = watcher_.get();
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }

    // Sync first, so that events the server has already sent, such as the last program's windows
    // closing, are queued and thrown away, leaving WaitMapped to see only the next launch.
    void Drain() {
        Sync();
        while (xcb_generic_event_t* e = xcb_poll_for_event(watcher_.get()))
            std::free(e);
    }

    // When a new top-level (a frame, under openbox) was mapped; nothing on timeout.
    std::optional<Clock::time_point> WaitMapped(std::chrono::seconds timeout) {
        // The deadline is fixed once, so repeated wake-ups by unrelated events never extend the
        // total wait.
        const auto end = Clock::now() + timeout;
        for (;;) {
            // Queued events are handled before polling, because xcb may already have read them off
            // the socket, and poll on the descriptor would then block although they wait in the
            // queue.
            while (xcb_generic_event_t* e = xcb_poll_for_event(watcher_.get())) {
                const auto at = Clock::now();
                // Masking 0x7F clears the bit X sets on events delivered through SendEvent.
                // Override-redirect windows such as menus are skipped, so only managed top-levels
                // count. The time taken is when the event is dequeued here, not the server's own
                // timestamp.
                const bool mapped =
                    (e->response_type & 0x7F) == XCB_MAP_NOTIFY &&
                    !reinterpret_cast<xcb_map_notify_event_t*>(e)->override_redirect;
                std::free(e);
                if (mapped)
                    return at;
            }
            // Truncation to milliseconds makes anything under 1 ms left count as expired, so there
            // is no run of zero-timeout polls at the very end.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
            if (left.count() <= 0)
                return std::nullopt;
            pollfd p{xcb_get_file_descriptor(watcher_.get()), POLLIN, 0};
            // The return value is not needed: after a wake-up, a timeout or an interruption, the
            // loop drains events again and rechecks the deadline.
            poll(&p, 1, static_cast<int>(left.count()));
        }
    }

private:
    // Members are built in declaration order, so the server exists before the constructor body
    // connects to it. watcher_ is destroyed before server_.
    XServer server_;
    Connection watcher_;
};

// name keys the result maps in main and labels every failure; argv is what Start runs, with
// valgrind's own arguments put in front under callgrind.
struct Program {
    std::string name;
    std::vector<std::string> argv;
    bool window;  // false: nothing is mapped, the bench waits a fixed time instead
};

// Waits until the program is running its ticks.
void WaitReady(Session& s, const Program& p, ChildProcess& child, std::chrono::seconds timeout) {
    // For a program without a window this is a plain wait: 1 s for the 10 s timeout, 9 s for the
    // 90 s one under valgrind. In either case a child that has already exited fails the run.
    if (p.window) {
        if (!s.WaitMapped(timeout))
            Fail(p.name + " mapped no window");
    } else {
        std::this_thread::sleep_for(timeout / 10);
    }
    if (!child.Running())
        Fail(p.name + " ended early");
}

// The CPU fields are CPU seconds per wall second, so 0.001 is 0.1 % of one core. The switch fields
// are counts per nominal tick.
struct CpuFigures {
    double program = 0;  // seconds of CPU per second of wall time
    double xserver = 0;
    double wm = 0;
    double program_switches = 0;  // per tick
    double xserver_switches = 0;
    double wm_switches = 0;
};

// Takes a snapshot, waits kCpuSpan and takes another. The X server and the window manager are
// measured too, so that work the program causes in them is not hidden. For example, 0.02 CPU s
// over 20 s gives 0.001, and 800 switches over 400 ticks give 2.0.
CpuFigures MeasureCpu(Session& s, const Program& p) {
    s.Drain();
    const auto child = Start(p.argv);
    WaitReady(s, p, *child, 10s);
    // The 2 s settle keeps start-up work, such as the first paints, out of the measured span.
    std::this_thread::sleep_for(2s);
    // The order here, program, X server, window manager, matches the order of the fields in
    // CpuFigures, which the return statement depends on.
    const pid_t pids[] = {child->Pid(), s.XvfbPid(), s.WmPid()};
    double cpu[3];
    long switches[3];
    for (int i = 0; i < 3; ++i) {
        cpu[i] = CpuSeconds(pids[i]);
        switches[i] = Switches(pids[i]);
    }
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(kCpuSpan);
    // Wall time is measured rather than taken from kCpuSpan, since sleep_for may overrun.
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    for (int i = 0; i < 3; ++i) {
        cpu[i] = (CpuSeconds(pids[i]) - cpu[i]) / wall;
        switches[i] = Switches(pids[i]) - switches[i];
    }
    child->Stop();
    // Ticks are nominal, wall / kTickSeconds, not counted; a program that ticks more or less often
    // still gets divided by 400 for 20 s.
    const double ticks = wall / kTickSeconds;
    return {cpu[0], cpu[1], cpu[2], switches[0] / ticks, switches[1] / ticks, switches[2] / ticks};
}

struct Dump {
    double ir = 0;
    // ir is the instruction total of one dump file.
    long ticks = 0;  // calls of xcb_query_pointer: one per tick in every program measured
};

// Reads callgrind's name compression: ids are defined by the first "(n) name" and later appear as
// "(n)" alone. A calls= line belongs to the cfn= before it, and stol takes only its first number,
// the call count, so "calls=100 0" adds 100. A totals: line takes precedence over summary:, which
// is used only while ir is still 0.
Dump ParseDump(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    // The map is rebuilt for each file, since compressed ids are assigned per dump.
    std::map<std::string, std::string> names;  // "(id)" -> name
    std::string callee;
    Dump d;
    auto name_of = [&](const std::string& text) {
        // "(12) name" defines id 12, "(12)" refers to it, a bare name has no id.
        if (text.empty() || text[0] != '(')
            return text;
        // For "(12) name", close is 3, the id is "(12)" and the name starts at 5. For a bare
        // "(12)", 5 exceeds the size 4, so the id is only looked up; an id never defined yields ""
        // through operator[].
        const std::size_t close = text.find(')');
        const std::string id = text.substr(0, close + 1);
        if (close + 2 <= text.size())
            names[id] = text.substr(close + 2);
        return names[id];
    };
    while (std::getline(in, line)) {
        if (line.rfind("fn=", 0) == 0) {
            // fn= lines are read only to record any id they define, because a later cfn= may refer
            // to it.
            name_of(line.substr(3));
        } else if (line.rfind("cfn=", 0) == 0) {
            callee = name_of(line.substr(4));
        } else if (line.rfind("calls=", 0) == 0) {
            // Calls to xcb_query_pointer are added up over every call site in the dump, giving the
            // tick count of that span.
            if (callee == "xcb_query_pointer")
                d.ticks += std::stol(line.substr(6));
        } else if (line.rfind("totals:", 0) == 0) {
            d.ir = std::stod(line.substr(7));
        } else if (line.rfind("summary:", 0) == 0 && d.ir == 0) {
            d.ir = std::stod(line.substr(8));
        }
    }
    return d;
}

struct Instructions {
    double per_tick = 0;
    long ticks_short = 0;
    long ticks_long = 0;
};

// Waits for callgrind_control to exit, so each dump request has been made before the next span
// starts.
void CallgrindDump(pid_t pid) {
    Start({"callgrind_control", "--dump", std::to_string(pid)})->Wait();
}

// Under callgrind: counters dumped (and zeroed) once the program runs its ticks, then after a
// short and after a long span; the difference of the two spans divided by their difference in
// ticks is the cost of one tick, with the dumps' own cost and anything fixed cancelled out.
Instructions MeasureInstructions(Session& s, const Program& p, const fs::path& out_dir) {
    // The directory is emptied first, so only this run's dump files are found and numbered.
    const fs::path dir = out_dir / ("callgrind-" + p.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    s.Drain();
    // --dump-instr=no keeps costs per function, which is all ParseDump reads. The dumps are
    // expected as callgrind.out.N next to this path.
    std::vector<std::string> argv = {"valgrind", "--tool=callgrind", "--dump-instr=no",
                                     "--callgrind-out-file=" + (dir / "callgrind.out").string()};
    argv.insert(argv.end(), p.argv.begin(), p.argv.end());
    const auto child = Start(argv, (dir / "valgrind.log").string());
    // 90 s, since start-up under valgrind is many times slower than natively.
    WaitReady(s, p, *child, 90s);
    std::this_thread::sleep_for(2s);
    // The first dump ends the start-up costs; the second covers the short span and the third the
    // long one. Each is read as counting only its own span.
    CallgrindDump(child->Pid());
    std::this_thread::sleep_for(kShortSpan);
    CallgrindDump(child->Pid());
    std::this_thread::sleep_for(kLongSpan);
    CallgrindDump(child->Pid());
    child->Stop();
    std::vector<fs::path> dumps;
    // The "callgrind.out." prefix also excludes the unnumbered callgrind.out file itself.
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("callgrind.out.", 0) == 0)
            dumps.push_back(entry.path());
    }
    // Sorted by the number after the last dot, so ".10" comes after ".9", which a sort by text
    // would not do.
    auto number = [](const fs::path& f) { return std::stol(f.extension().string().substr(1)); };
    std::sort(dumps.begin(), dumps.end(),
              [&](const fs::path& a, const fs::path& b) { return number(a) < number(b); });
    // dumps[0] is the start-up dump and goes unused. For example, a short dump of 1.0e6
    // instructions over 100 ticks and a long one of 3.0e6 over 300 give 2.0e6 / 200 = 10,000 per
    // tick.
    if (dumps.size() < 3)
        Fail(p.name + ": callgrind wrote " + std::to_string(dumps.size()) + " dumps");
    const Dump shorter = ParseDump(dumps[1].string());
    const Dump longer = ParseDump(dumps[2].string());
    // A guard against dividing by zero or by a negative tick difference.
    if (longer.ticks <= shorter.ticks)
        Fail(p.name + ": no extra ticks in the long span");
    return {(longer.ir - shorter.ir) / static_cast<double>(longer.ticks - shorter.ticks),
            shorter.ticks, longer.ticks};
}

struct StartFigures {
    std::vector<double> ms;
    std::vector<double> hwm_mb;
};

// t0 is taken before the launch, so the time includes fork and exec. With record false the launch
// only warms caches and nothing is stored.
void MeasureStart(Session& s, const Program& p, StartFigures& f, bool record) {
    s.Drain();
    const auto t0 = Clock::now();
    const auto child = Start(p.argv);
    const auto mapped = s.WaitMapped(10s);
    if (!mapped)
        Fail(p.name + " mapped no window");
    // Peak memory once the first ticks and paints are done.
    std::this_thread::sleep_for(1s);
    // VmHWM is the process's peak resident size in kB, divided by 1024 below to give MB.
    const long hwm = StatusKb(child->Pid(), "VmHWM:");
    child->Stop();
    std::this_thread::sleep_for(300ms);  // the window manager tidies up
    if (record) {
        f.ms.push_back(std::chrono::duration<double, std::milli>(*mapped - t0).count());
        f.hwm_mb.push_back(hwm / 1024.0);
    }
}

// Lines that start with '#' are appended to comments whole. Other lines split at the first space
// into key and value; a later duplicate key overwrites, and a line without a space is dropped.
std::map<std::string, std::string> KeyValues(const std::string& text, std::string& comments) {
    std::map<std::string, std::string> kv;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("#", 0) == 0) {
            comments += line + "\n";
            continue;
        }
        const std::size_t space = line.find(' ');
        if (space != std::string::npos)
            kv[line.substr(0, space)] = line.substr(space + 1);
    }
    return kv;
}

// The CPU time per colour of readout_bench's Tick (the eight texts of one tick), from its CSV;
// -1 when the CSV has no such row.
double ReadoutNs(const std::string& csv) {
    std::istringstream in(csv);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Tick,", 0) == 0 || line.rfind("\"Tick\",", 0) == 0) {
            std::istringstream fields(line);
            std::string field;
            // The empty loop reads up to four comma-separated fields, leaving field holding the
            // fourth, cpu_time in Google Benchmark's CSV (name, iterations, real_time, cpu_time).
            for (int i = 0; i < 4 && std::getline(fields, field, ','); ++i) {
            }
            return std::stod(field);
        }
    }
    return -1;
}

// Output longer than 63 characters would be cut short by snprintf; these formats stay well under
// that.
std::string Fmt(const char* format, double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, v);
    return buffer;
}

}  // namespace

// A function-try-block: an exception thrown anywhere in main, including from Session's
// constructor, reaches the catch below.
int main(int argc, char** argv) try {
    for (const char* tool : {"Xvfb", "openbox", "valgrind", "callgrind_control"}) {
        if (!FindOnPath(tool)) {
            Fail(std::string(tool) + " is not installed (valgrind: apt-get install valgrind)");
        }
    }
    // The sibling programs are found next to this binary through /proc/self/exe, whatever the
    // working directory is.
    const fs::path here = fs::canonical("/proc/self/exe").parent_path();
    const std::string colvexa =
        argc > 1 ? fs::absolute(argv[1]).string() : (here / ".." / "ui" / "colvexa").string();
    const fs::path out_dir = here / "system_bench_out";
    fs::create_directories(out_dir);
    const Program program{"colvexa", {colvexa}, true};
    const Program x11_floor{"x11_floor", {(here / "x11_floor").string()}, false};
    const Program qt_floor{"qt_floor", {(here / "qt_floor").string()}, true};
    const Program minimal{"qt_minimal_window", {(here / "qt_minimal_window").string()}, true};
    // What 20 wake-ups a second cost here with no request at all: the idle figures' own floor.
    const Program wakeups{"wakeups", {(here / "x11_floor").string(), "--wake-up-only"}, false};

    Session session;
    std::fprintf(stderr, "X server on %s\n", std::getenv("DISPLAY"));

    std::fprintf(stderr, "exec to mapped window and peak memory, %d launches each\n", kStartRuns);
    StartFigures start_program, start_minimal;
    MeasureStart(session, program, start_program, false);  // warm the caches
    MeasureStart(session, minimal, start_minimal, false);
    // Launches alternate between the two programs, so slow drift in the machine falls on both
    // medians alike.
    for (int i = 0; i < kStartRuns; ++i) {
        MeasureStart(session, program, start_program, true);
        MeasureStart(session, minimal, start_minimal, true);
    }

    std::fprintf(stderr, "idle CPU, %d rounds of %lld s each\n", kCpuRounds,
                 static_cast<long long>(kCpuSpan.count()));
    std::map<std::string, std::vector<CpuFigures>> cpu;
    for (int round = 0; round < kCpuRounds; ++round) {
        // Each round measures every program in turn, and the medians over four rounds smooth the
        // drift noted at row.
        for (const Program* p : {&program, &x11_floor, &qt_floor, &wakeups}) {
            Log(p->name + ", round " + std::to_string(round + 1));
            cpu[p->name].push_back(MeasureCpu(session, *p));
        }
    }

    std::fprintf(stderr, "instructions per tick under callgrind\n");
    std::map<std::string, Instructions> ir;
    // The wake-up-only program is left out here; its column in the tick table has a dash for
    // instructions.
    for (const Program* p : {&program, &x11_floor, &qt_floor}) {
        Log(p->name);
        ir[p->name] = MeasureInstructions(session, *p, out_dir);
    }

    std::fprintf(stderr, "paints and memory in process (tick_bench)\n");
    const std::string tick_out = (out_dir / "tick_bench.txt").string();
    // A non-zero exit of tick_bench fails the whole run before any table is printed.
    if (Start({(here / "tick_bench").string()}, tick_out)->Wait() != 0)
        Fail("tick_bench failed");
    std::string paint_details;
    // Keys missing from tick_bench's output come back empty through operator[]; the memory row
    // allows for this.
    auto tick = KeyValues(ReadFile(tick_out), paint_details);

    std::fprintf(stderr, "readout benchmark\n");
    const std::string readout_out = (out_dir / "readout_bench.csv").string();
    Start(
        {(here / "readout_bench").string(), "--benchmark_filter=^Tick$", "--benchmark_format=csv"},
        readout_out)
        ->Wait();
    // ReadoutNs gives -1 when no Tick row is found.
    const double readout_ns = ReadoutNs(ReadFile(readout_out));

    auto pct = [](double v) { return Fmt("%.3f %%", v * 100); };
    // The CPU share times the tick length, in µs: a share of 0.001 gives 0.001 × 0.05 × 1e6 = 50
    // µs per tick.
    auto us_per_tick = [](double v) { return Fmt("%.1f", v * kTickSeconds * 1e6); };
    // The dash stands in for the ratio when the denominator is not positive.
    auto ratio = [](double a, double b) { return b > 0 ? Fmt("%.2f", a / b) : std::string("–"); };
    // One row of the tick table: Colvexa, the three floors, and Colvexa over the toolkit floor.
    // The median over the rounds: a wake-up's cost on a virtual machine drifts from one
    // second to the next.
    auto row = [&](const char* figure, const std::function<double(const CpuFigures&)>& of,
                   const std::function<std::string(double)>& format, const char* goal) {
        // Applies the figure's selector to every round of one program and takes the median of the
        // results.
        auto median = [&](const std::string& name) {
            std::vector<double> values;
            for (const CpuFigures& f : cpu[name]) {
                values.push_back(of(f));
            }
            return Median(values);
        };
        const double c = median("colvexa");
        const double q = median("qt_floor");
        std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", figure, format(c).c_str(),
                    format(median("x11_floor")).c_str(), format(q).c_str(),
                    format(median("wakeups")).c_str(), ratio(c, q).c_str(), goal);
    };
    auto count = [](double v) { return Fmt("%.2f", v); };

    std::printf(
        "| Figure | Colvexa | X11 floor | Toolkit floor | Wake-ups only | Colvexa / toolkit floor "
        "| Goal |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---|\n");
    std::printf(
        "| Instructions per tick (callgrind) | %.0f | %.0f | %.0f | – | %s | ≤ 1.5 × toolkit "
        "floor |\n",
        ir["colvexa"].per_tick, ir["x11_floor"].per_tick, ir["qt_floor"].per_tick,
        ratio(ir["colvexa"].per_tick, ir["qt_floor"].per_tick).c_str());
    row("Context switches per tick, program", &CpuFigures::program_switches, count, "");
    row("Context switches per tick, X server", &CpuFigures::xserver_switches, count, "");
    row("Context switches per tick, window manager", &CpuFigures::wm_switches, count, "");
    row("CPU per tick, program (µs)", &CpuFigures::program, us_per_tick, "");
    row("CPU per tick, X server (µs)", &CpuFigures::xserver, us_per_tick, "");
    row("Idle CPU, program (one core)", &CpuFigures::program, pct, "");
    row("Idle CPU, X server (one core)", &CpuFigures::xserver, pct, "");
    row(
        "Idle CPU, program + X server", [](const CpuFigures& f) { return f.program + f.xserver; },
        pct, "< 0.3 %");
    row("Idle CPU, window manager (one core)", &CpuFigures::wm, pct, "");
    std::printf("\n| Figure | Colvexa | Minimal Qt window | Colvexa / minimal | Goal |\n");
    std::printf("|---|---:|---:|---:|---|\n");
    // Medians of the recorded launches only; the warm-up launches were not stored.
    const double ms_c = Median(start_program.ms), ms_m = Median(start_minimal.ms);
    const double mb_c = Median(start_program.hwm_mb), mb_m = Median(start_minimal.hwm_mb);
    std::printf(
        "| Exec to mapped window (ms, median of %d) | %.1f | %.1f | %s | ≤ 1.5 × minimal |\n",
        kStartRuns, ms_c, ms_m, ratio(ms_c, ms_m).c_str());
    std::printf(
        "| Peak resident memory, VmHWM (MB, median) | %.1f | %.1f | %s | ≤ 1.2 × minimal |\n", mb_c,
        mb_m, ratio(mb_c, mb_m).c_str());
    std::printf("\n| Figure | Colvexa | Goal |\n|---|---:|---|\n");
    std::printf("| Paint events, 1,000 unchanged ticks | %s | 0 |\n",
                tick["paints_unchanged"].c_str());
    std::printf(
        "| Paint events, 1,000 changing ticks | %s (expected %s, %s beyond) | one per changed "
        "label and the swatch |\n",
        tick["paints_changing"].c_str(), tick["paints_changing_expected"].c_str(),
        tick["paints_changing_beyond"].c_str());
    // The leading "0" keeps stol from throwing on a missing key: "" becomes "0" and "1234" becomes
    // "01234", which still reads as 1234.
    const long rss1 = std::stol("0" + tick["rss_1k_kb"]),
               rss10 = std::stol("0" + tick["rss_10k_kb"]),
               rss100 = std::stol("0" + tick["rss_100k_kb"]);
    std::printf(
        "| Resident memory after 1,000 / 10,000 / 100,000 ticks (kB) | %ld / %ld / %ld (%+ld) | no "
        "growth |\n",
        rss1, rss10, rss100, rss100 - rss1);
    std::printf(
        "| The eight readout texts of a tick, ns per colour (readout_bench) | %.0f | < 150 |\n",
        readout_ns);
    std::printf(
        "\nTicks counted under callgrind (short / long span): colvexa %ld / %ld, x11_floor %ld / "
        "%ld, "
        "qt_floor %ld / %ld. Callgrind dumps in %s.\n",
        ir["colvexa"].ticks_short, ir["colvexa"].ticks_long, ir["x11_floor"].ticks_short,
        ir["x11_floor"].ticks_long, ir["qt_floor"].ticks_short, ir["qt_floor"].ticks_long,
        out_dir.c_str());
    // tick_bench's '#' lines, the paints per control, follow the tables unchanged.
    std::printf("%s", paint_details.c_str());
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "system_bench: %s\n", e.what());
    return 1;
}
