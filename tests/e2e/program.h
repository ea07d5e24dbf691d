#pragma once

#include <xcb/xcb.h>

#include <QImage>
#include <QPoint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/x11/xcb_util.h"
#include "testkit/child_process.h"
#include "testkit/program_windows.h"
#include "testkit/scoped_env.h"
#include "testkit/screen_grab.h"
#include "testkit/temp_dir.h"
#include "testkit/x_server.h"

namespace colvexa::e2e {

using test::Grab;
using test::Rect;
using test::ScopedEnv;
using test::TempDir;
using test::XServer;

// The readout font's black text on the white window, in a box `width` pixels wide (at least
// the text's own width), as a value label shows it.
QImage ReadoutText(const std::string& text, int width = 0);

// Waits until the main window at `main`, of `scale` screen pixels per design pixel, shows a
// tick: its PIXEL no longer reads its design caption, so the program's loop runs and takes
// presses. False on timeout.
bool WaitForFirstTick(XServer& server, const Rect& main, int scale = 1);

// The program's viewable top-level windows of the given size, found by the window class of
// the program under test (program_command.h).
std::vector<xcb_window_t> ShownWindows(XServer& server, int width, int height);

// The program run on the server DISPLAY names (the colvexa binary, or the Windows one under
// wine: program_command.h), with a private runtime folder and Qt left to pick its xcb
// platform. Stopped by the destructor, even when a test fails.
class Program {
public:
    static constexpr int kMainWidth = 154;
    static constexpr int kMainHeight = 213;
    // Between the window's edge and its client area.
    static constexpr int kBorder = 2;

    // Starts it and waits until its main window is on screen. Beside a first copy, it is
    // another start of the same installation: under wine, in the first copy's wine prefix.
    explicit Program(XServer& server, const Program* first_copy = nullptr);
    // Only starts it: for runs that end before any window shows.
    Program(XServer* server, std::string display);
    ~Program();

    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    xcb_window_t Main() const { return main_; }
    // The folder of the running start's own (under wine, its prefix is "prefix" in it).
    std::string RunDir() const { return run_dir_->Path().string(); }
    Rect MainGeometry() const;
    // A point of the main window's client area, on screen.
    QPoint MainClient(int x, int y) const;

    // Move there, press and release the left button.
    void Click(QPoint at);
    // Presses the button at `from`, moves the pointer by `travel` and releases it there.
    // With `expected`, the pointer only moves once the window manager has taken over the
    // move the press asked for, and the release waits until the main window has reached
    // `expected` (throws when it does not). Without, the button is held a while at the end.
    // True when the program asked the window manager for a move.
    bool Drag(QPoint from, QPoint travel, int button = 1,
              const std::optional<Rect>& expected = std::nullopt);

    // Waits until the program has ended; its exit code, or nothing on timeout or a signal.
    std::optional<int> WaitForExit();
    bool Running() { return child_->Running(); }
    // What it wrote on stdout and stderr so far.
    std::string Output() const;

private:
    void Start(const std::string& display, const Program* first_copy = nullptr);
    bool DragUnderWine(QPoint from, QPoint travel, int button, const Rect& expected);
    // Stops the program and cleans up after its start.
    void Stop();
    // Whether a _NET_WM_MOVERESIZE move of the main window went to the root since last asked.
    bool MoveRequested();

    XServer* server_;
    TempDir runtime_dir_{"colvexa-e2e"};
    std::unique_ptr<TempDir> run_dir_;  // the start's own, for its command
    int output_fd_ = -1;
    std::unique_ptr<test::ChildProcess> child_;
    xcb_window_t main_ = XCB_NONE;
    // Sees the client messages that go to the window manager.
    platform::Connection watcher_;
    xcb_atom_t move_resize_ = XCB_NONE;
};

// Counts the pixels of exactly this colour.
int CountColor(const QImage& image, QRgb rgb);

}  // namespace colvexa::e2e
