#pragma once

// What the framework's contract suite needs of a widgetset beyond the framework itself: the
// event loop, the error boxes, the desktop's input and what the screen shows. Each widgetset
// has its own (qt_harness.cpp, win32_harness.cpp).

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testkit/wait.h"
#include "ui/framework/control.h"
#include "ui/framework/form.h"
#include "ui/framework/picture.h"

namespace colvexa::ui::harness {

// The test program's own arguments, for an application object of a test; main sets argv[0].
inline int& Argc() {
    static int argc = 1;
    return argc;
}
inline char** Argv() {
    static char* argv[2] = {nullptr, nullptr};
    return argv;
}
// The title the application takes from this test program's file name.
inline constexpr const char* kTitle = "framework_test";

// Handles the events that are waiting: the pump for test::WaitUntil.
void Pump();

// Waits for done() while the event loop runs; false when the time is up.
inline bool SpinUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    return test::WaitUntil(done, limit, Pump);
}
// Runs the event loop for a while: for what must not happen.
inline void SpinFor(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    SpinUntil([&] { return std::chrono::steady_clock::now() >= end; }, time * 2);
}

// What the error boxes showed: the last one's caption, text, buttons and icon, how many
// there were and the most that were open at once.
struct ShownBoxes {
    int count = 0;
    int mostAtOnce = 0;
    std::string caption;
    std::string text;
    std::vector<std::string> buttons;
    bool stopIcon = false;
};

// Answers each error box of the program with OK once it has been open for `after`.
class BoxAnswerer {
public:
    explicit BoxAnswerer(std::chrono::milliseconds after = std::chrono::milliseconds(0));
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;
    ShownBoxes Shown() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// A left click at x, y on the control, as the desktop delivers it: a window that takes no
// input gets none.
void Click(const TControl& control, int x, int y);
// A press of the key, delivered where the keyboard focus is.
void PressKey(TKey key);
// The desktop asks the window to close, as its taskbar entry does.
void RequestClose(const TForm& form);
// Whether the desktop hands the window input, and whether it is the active window.
bool TakesInput(const TForm& form);
bool Active(const TForm& form);

// The client area as the screen shows it, in design pixels, 0xAARRGGBB.
TPicture Grab(const TForm& form);
// The window's taskbar picture at its own size, premultiplied; empty when it has none.
TPicture WindowIcon(const TForm& form);
// Runs action and returns the box of the client area that the window repaints after it;
// width 0 when it repaints nothing.
TBounds Repainted(const TForm& form, const std::function<void()>& action);

}  // namespace colvexa::ui::harness
