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
#include "testkit/wait.h"
#include "tests/framework/harness.h"
#include "tests/ui/throwing_desktop.h"
#include "tests/windows/pump.h"
#include "ui/framework/application.h"
#include "ui/unit1.h"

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

// Moved to a screen of twice the dots per inch, the window is laid out again in whole 2 × 2
// blocks where the system suggests, with its desktop fonts made anew at that size; and back.
TEST_F(Win32Widgetset, OnAScreenOfAnotherScaleTheWindowIsLaidOutAgainInWholeBlocks) {
    platform::FakeDesktop desktop;
    TForm1 form(desktop);
    form.Show();
    const HWND window = reinterpret_cast<HWND>(form.NativeId());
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

}  // namespace
}  // namespace colvexa::ui
