// The framework's Win32 widgetset in process, with a fake desktop: what the end-to-end tests
// cannot reach from outside the program.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/fake_desktop.h"
#include "platform/fake_shell.h"
#include "testkit/wait.h"
#include "tests/framework/harness.h"
#include "tests/ui/throwing_desktop.h"
#include "tests/windows/pump.h"
#include "ui/framework/application.h"
#include "ui/framework/timer.h"
#include "ui/framework/win32/widgets.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

namespace colvexa::ui {
namespace {

using test::kWaitTimeout;
using test::PumpMessages;
using test::ThrowingDesktop;
using test::WaitUntil;

class Win32Widgetset : public testing::Test {
protected:
    int argc = 1;
    char name[16] = "IGNORED.EXE";  // the title comes from the module file name
    char* argv[2] = {name, nullptr};
    TApplication application{argc, argv};
};

TEST_F(Win32Widgetset, AnExceptionInAHandlerIsShownInOneStopBoxAndTheTicksGoOn) {
    ThrowingDesktop desktop;
    desktop.fake.cursor = {3, 4};
    harness::BoxAnswerer answerer;
    TForm1 form(desktop);
    form.Show();
    ASSERT_TRUE(
        WaitUntil([&] { return form.Label4->Caption() == "[3,4]"; }, kWaitTimeout, PumpMessages));
    const harness::ShownBoxes shown = answerer.Shown();
    EXPECT_EQ(shown.count, 1);
    EXPECT_EQ(shown.caption, "widgetset_test") << "the title from the executable's name";
    EXPECT_EQ(shown.text, "The screen went away.");
    EXPECT_EQ(shown.buttons, std::vector<std::string>{"OK"});
    EXPECT_TRUE(shown.stopIcon);
}

TEST_F(Win32Widgetset, TheMainFormIsTheDesignedBorderlessTopMostWindow) {
    platform::FakeDesktop desktop;
    TForm1 form(desktop);
    form.Show();
    const HWND window = reinterpret_cast<HWND>(form.NativeId());
    RECT box{};
    GetWindowRect(window, &box);
    EXPECT_EQ(box.left, 317);
    EXPECT_EQ(box.top, 300);
    EXPECT_EQ(box.right - box.left, 154);
    EXPECT_EQ(box.bottom - box.top, 213);
    EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME), 0);
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(form.Timer1->Interval(), 50);
    // Every label has its readout font size: six pixels a character, eight high.
    EXPECT_EQ(form.Label3->Width(), 36);
    EXPECT_EQ(form.Label3->Height(), 8);
    EXPECT_EQ(form.Image3->Picture().Width(), 150);
    EXPECT_EQ(form.Image3->Picture().Height(), 97);
    EXPECT_TRUE(form.Image1->Picture().HasAlpha());
}

// Moved to a screen of twice the dots per inch while the pointer is elsewhere (its scale was
// changed in the settings), the window is laid out again in whole 2 × 2 blocks at the
// corner the system suggests, with its desktop fonts made anew at that size; and back.
TEST_F(Win32Widgetset, OnAScreenOfAnotherScaleTheWindowIsLaidOutAgainInWholeBlocks) {
    platform::FakeDesktop desktop;
    TForm1 form(desktop);
    form.Show();
    const HWND window = reinterpret_cast<HWND>(form.NativeId());
    SetCursorPos(5, 5);
    const int titleHeight = form.Label17->Height();
    struct Move {
        int dotsPerInch;
        RECT suggested;  // the system's own guess at the size is not in whole blocks
        RECT expected;
    };
    for (const Move& move : {Move{192, {1000, 200, 1310, 620}, {1000, 200, 1308, 626}},
                             Move{96, {317, 300, 470, 512}, {317, 300, 471, 513}}}) {
        RECT suggested = move.suggested;
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(move.dotsPerInch, move.dotsPerInch),
                     reinterpret_cast<LPARAM>(&suggested));
        RECT box{};
        GetWindowRect(window, &box);
        EXPECT_EQ(box.left, move.expected.left) << move.dotsPerInch;
        EXPECT_EQ(box.top, move.expected.top) << move.dotsPerInch;
        EXPECT_EQ(box.right, move.expected.right) << move.dotsPerInch;
        EXPECT_EQ(box.bottom, move.expected.bottom) << move.dotsPerInch;
        // In design pixels nothing changed: the title's font was made at the new size.
        EXPECT_EQ(form.Width(), 154) << move.dotsPerInch;
        EXPECT_EQ(form.Label3->Width(), 36) << move.dotsPerInch;
        EXPECT_NEAR(form.Label17->Height(), titleHeight, 1) << move.dotsPerInch;
    }
}

RECT WindowBox(const TForm& form) {
    RECT box{};
    GetWindowRect(reinterpret_cast<HWND>(form.NativeId()), &box);
    return box;
}

std::string Describe(const RECT& box) {
    return std::to_string(box.left) + "," + std::to_string(box.top) + " to " +
           std::to_string(box.right) + "," + std::to_string(box.bottom);
}

// Asked before a change of scale, the window gives its size in whole blocks of the new
// scale, not the system's linear one.
TEST_F(Win32Widgetset, TheWindowAnswersTheSizeItWillHaveAtAnotherScale) {
    platform::FakeDesktop desktop;
    TForm1 form(desktop);
    form.Show();
    const HWND window = reinterpret_cast<HWND>(form.NativeId());
    const std::pair<int, SIZE> cases[] = {{144, {154, 213}},
                                          {192, {308, 426}},
                                          {240, {308, 426}},
                                          {288, {462, 639}},
                                          {96, {154, 213}}};
    for (const auto& [dpi, expected] : cases) {
        SIZE size{dpi * 154 / 96, dpi * 213 / 96};  // the system's linear guess
        EXPECT_TRUE(SendMessageW(window, WM_GETDPISCALEDSIZE, dpi, reinterpret_cast<LPARAM>(&size)))
            << dpi;
        EXPECT_EQ(size.cx, expected.cx) << dpi;
        EXPECT_EQ(size.cy, expected.cy) << dpi;
    }
}

// Two monitors side by side, 512 pixels wide each, the right one of another scale. Dragged
// until most of it is on the right one, the window changes scale with the rectangle the
// system sends: the design point under the pointer stays under it, and most of the window
// stays on the right monitor, so the system sends no second change back.
TEST_F(Win32Widgetset, DraggedOntoAMonitorOfAnotherScaleTheWindowKeepsThePointUnderThePointer) {
    struct Drag {
        const char* what;
        int dpi;
        RECT suggested;  // what the system sends
        RECT expected;
    };
    const Drag drags[] = {
        // 150 %: the same whole step. A system that did not ask for the size scales linearly
        // about the pointer.
        {"to 150 %, scaled linearly", 144, {390, 150, 621, 470}, {440, 200, 594, 413}},
        // 200 %: the size it answered, placed about the pointer by the system.
        {"to 200 %, at the size answered", 192, {340, 100, 648, 526}, {340, 100, 648, 526}},
        // 250 %: still 2 x 2 blocks, though the system scaled by 2.5.
        {"to 250 %, scaled linearly", 240, {290, 50, 675, 583}, {340, 100, 648, 526}},
    };
    const std::vector<MonitorBox> monitors{{{0, 0, 512, 768}, {0, 0, 512, 768}},
                                           {{512, 0, 512, 768}, {512, 0, 512, 768}}};
    for (const Drag& drag : drags) {
        platform::FakeDesktop desktop;
        TForm1 form(desktop);
        form.Show();
        const HWND window = reinterpret_cast<HWND>(form.NativeId());
        // Dragged by the client point 98, 98: most of the window now lies on the right.
        SetWindowPos(window, nullptr, 440, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_TRUE(SetCursorPos(540, 300));
        RECT suggested = drag.suggested;
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(drag.dpi, drag.dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        const RECT box = WindowBox(form);
        EXPECT_EQ(Describe(box), Describe(drag.expected)) << drag.what;
        const int scale = ScaleForDpi(drag.dpi);
        EXPECT_EQ((540 - box.left) / scale, 100) << drag.what << ": the pointer is off its point";
        EXPECT_EQ((300 - box.top) / scale, 100) << drag.what << ": the pointer is off its point";
        if (scale == 1) {
            const ScreenBox onScreen{box.left, box.top, box.right - box.left, box.bottom - box.top};
            EXPECT_EQ(MonitorOf(onScreen, monitors), 1) << drag.what << ": it would change back";
        }
    }
}

// Monitors of the test's own in place of wine's, which all have the system's scale.
class Win32WidgetsetOnMonitors : public Win32Widgetset {
protected:
    void Use(std::vector<Monitor> monitors) {
        SetMonitorSource([monitors] { return monitors; });
    }
    void TearDown() override { SetMonitorSource(nullptr); }
};

// The primary monitor's scale was changed since sign-in: the system's dots per inch still say
// 96, the monitor 192. The window opens at the monitor's scale; on a monitor of its own scale
// beside a primary one of another, at that one's.
TEST_F(Win32WidgetsetOnMonitors, TheFirstScaleIsThatOfTheMonitorTheWindowOpensOn) {
    struct Case {
        const char* what;
        std::vector<Monitor> monitors;
        RECT expected;
    };
    const Case cases[] = {
        {"one monitor at 192",
         {{{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}, 192}},
         {634, 600, 942, 1026}},
        {"at 96, beside a primary one at 192",
         {{{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}, 96},
          {{{-1280, 0, 1280, 1024}, {-1280, 0, 1280, 1024}}, 192}},
         {317, 300, 471, 513}},
        {"at 192, beside a primary one at 96",
         {{{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}, 192},
          {{{1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}}, 96}},
         {634, 600, 942, 1026}},
    };
    for (const Case& c : cases) {
        Use(c.monitors);
        platform::FakeDesktop desktop;
        TForm1 form(desktop);
        form.Show();
        EXPECT_EQ(Describe(WindowBox(form)), Describe(c.expected)) << c.what;
        EXPECT_EQ(form.Width(), 154) << c.what;
    }
}

// The About window shown by the main window, as a dialog: owned by it (above it, and no
// taskbar entry of its own), and closed by Esc or Enter.
TEST_F(Win32Widgetset, TheAboutWindowIsOwnedByTheMainWindowAndEscOrEnterClosesIt) {
    platform::FakeDesktop desktop;
    platform::FakeShell shell;
    application.CreateForm(Form1, desktop);
    application.CreateForm(Form2, desktop, shell);
    Form1->Show();
    const HWND main = reinterpret_cast<HWND>(Form1->NativeId());
    for (const TKey key : {TKey::vkEscape, TKey::vkReturn}) {
        HWND owner = nullptr;
        LONG_PTR extendedStyle = 0;
        bool mainEnabled = true;
        bool closedByKey = false;
        // While the modal showing runs: look, press the key, and end it if the key did not.
        TTimer soon(nullptr, "Soon", 10);
        soon.OnTimer = [&](TObject*) {
            soon.SetEnabled(false);
            const HWND about = reinterpret_cast<HWND>(Form2->NativeId());
            owner = GetWindow(about, GW_OWNER);
            extendedStyle = GetWindowLongPtrW(about, GWL_EXSTYLE);
            mainEnabled = IsWindowEnabled(main);
            WaitUntil([&] { return GetFocus() == about; }, kWaitTimeout, PumpMessages);
            harness::PressKey(key);
            closedByKey = WaitUntil([&] { return Form2->ModalResult() != mrNone; }, kWaitTimeout,
                                    PumpMessages);
            Form2->Close();
        };
        EXPECT_EQ(Form2->ShowModal(), mrCancel);
        EXPECT_EQ(owner, main);
        EXPECT_EQ(extendedStyle & WS_EX_APPWINDOW, 0);
        EXPECT_FALSE(mainEnabled);
        EXPECT_TRUE(closedByKey) << (key == TKey::vkEscape ? "Esc" : "Enter");
        EXPECT_FALSE(Form2->Visible());
        EXPECT_TRUE(IsWindowEnabled(main));
    }
    Form1 = nullptr;
    Form2 = nullptr;
}

}  // namespace
}  // namespace colvexa::ui
