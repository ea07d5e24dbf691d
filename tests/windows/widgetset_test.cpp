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
#include "ui/framework/application.h"
#include "ui/framework/exception.h"
#include "ui/framework/win32/widgets.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

namespace colvexa::ui {
namespace {

// A desktop whose pixel read throws a given number of times.
class ThrowingDesktop : public platform::Desktop {
public:
    platform::FakeDesktop fake;
    int throws = 1;

    bool CursorPos(platform::CursorPoint& point) override { return fake.CursorPos(point); }
    std::uint32_t PixelAt(std::int32_t x, std::int32_t y) override {
        if (throws > 0) {
            --throws;
            throw Exception("The screen went away");
        }
        return fake.PixelAt(x, y);
    }
    void PlaceTopmost(platform::NativeWindow& window) override { fake.PlaceTopmost(window); }
    bool StartSystemMove(platform::NativeWindow& window) override {
        return fake.StartSystemMove(window);
    }
};

// What a message box of this process showed: its caption, its texts, its buttons, and
// whether it carried the stop icon. Answered with OK from another thread.
struct ShownBox {
    int count = 0;
    std::wstring caption;
    std::vector<std::wstring> texts;
    std::vector<std::wstring> buttons;
    bool stopIcon = false;
};

BOOL CALLBACK NoteChild(HWND child, LPARAM data) {
    auto* box = reinterpret_cast<ShownBox*>(data);
    wchar_t name[32] = {};
    wchar_t text[256] = {};
    GetClassNameW(child, name, 32);
    GetWindowTextW(child, text, 256);
    if (_wcsicmp(name, L"Button") == 0 && IsWindowVisible(child)) {
        box->buttons.push_back(text);
    } else if (_wcsicmp(name, L"Static") == 0) {
        const auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        if (icon != nullptr) {
            box->stopIcon =
                box->stopIcon || icon == LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_HAND));
        } else if (text[0] != L'\0') {
            box->texts.push_back(text);
        }
    }
    return TRUE;
}

class BoxAnswerer {
public:
    BoxAnswerer()
        : thread_([this] {
              while (!stop_) {
                  HWND box = FindWindowW(L"#32770", nullptr);
                  DWORD process = 0;
                  if (box != nullptr) {
                      GetWindowThreadProcessId(box, &process);
                  }
                  if (box != nullptr && process == GetCurrentProcessId() && IsWindowVisible(box)) {
                      ShownBox seen;
                      wchar_t caption[128] = {};
                      GetWindowTextW(box, caption, 128);
                      seen.caption = caption;
                      EnumChildWindows(box, &NoteChild, reinterpret_cast<LPARAM>(&seen));
                      {
                          std::lock_guard<std::mutex> lock(mutex_);
                          seen.count = shown_.count + 1;
                          shown_ = seen;
                      }
                      PostMessageW(box, WM_COMMAND, IDOK, 0);
                      while (IsWindow(box) && IsWindowVisible(box) && !stop_) {
                          std::this_thread::sleep_for(std::chrono::milliseconds(10));
                      }
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          }) {}
    ~BoxAnswerer() {
        stop_ = true;
        thread_.join();
    }
    ShownBox Shown() {
        std::lock_guard<std::mutex> lock(mutex_);
        return shown_;
    }

private:
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    ShownBox shown_;
    std::thread thread_;
};

// Runs the message loop until done() holds; false when the time is up.
template <typename Done>
bool PumpUntil(Done done, std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return true;
}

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
    BoxAnswerer answerer;
    TForm1 form(desktop);
    form.Show();
    ASSERT_TRUE(PumpUntil([&] { return form.Label4->Caption() == "[3,4]"; }));
    const ShownBox shown = answerer.Shown();
    EXPECT_EQ(shown.count, 1);
    EXPECT_EQ(shown.caption, L"widgetset_test") << "the title from the executable's name";
    EXPECT_EQ(shown.texts, std::vector<std::wstring>{L"The screen went away."});
    EXPECT_EQ(shown.buttons, std::vector<std::wstring>{L"OK"});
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
    struct Seen {
        HWND owner = nullptr;
        LONG_PTR extendedStyle = 0;
        bool mainEnabled = true;
        bool closedByKey = true;
    };
    static Seen seen;
    static WPARAM key = 0;
    for (const WPARAM pressed : {WPARAM{VK_ESCAPE}, WPARAM{VK_RETURN}}) {
        seen = {};
        key = pressed;
        // While the modal showing runs: look, press the key, and end it after a while if the
        // key did not.
        SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR id, DWORD) {
            KillTimer(nullptr, id);
            const HWND about = reinterpret_cast<HWND>(Form2->NativeId());
            seen.owner = GetWindow(about, GW_OWNER);
            seen.extendedStyle = GetWindowLongPtrW(about, GWL_EXSTYLE);
            seen.mainEnabled = IsWindowEnabled(reinterpret_cast<HWND>(Form1->NativeId()));
            PostMessageW(about, WM_KEYDOWN, key, 0);
            SetTimer(nullptr, 0, 3000, [](HWND, UINT, UINT_PTR late, DWORD) {
                KillTimer(nullptr, late);
                if (Form2->Modal()) {
                    seen.closedByKey = false;
                    Form2->Close();
                }
            });
        });
        EXPECT_EQ(Form2->ShowModal(), mrCancel);
        EXPECT_EQ(seen.owner, main);
        EXPECT_EQ(seen.extendedStyle & WS_EX_APPWINDOW, 0);
        EXPECT_FALSE(seen.mainEnabled);
        EXPECT_TRUE(seen.closedByKey) << (pressed == VK_ESCAPE ? "Esc" : "Enter");
        EXPECT_FALSE(Form2->Visible());
        EXPECT_TRUE(IsWindowEnabled(main));
    }
    Form1 = nullptr;
    Form2 = nullptr;
}

}  // namespace
}  // namespace colvexa::ui
