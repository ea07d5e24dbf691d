// The main window's handlers on the offscreen platform: what escapes them.
#include <gtest/gtest.h>

#include "tests/ui/throwing_desktop.h"
#include "tests/ui/ui_test_support.h"
#include "ui/unit1.h"

namespace colvexa::ui {
namespace {

using test::BoxAnswerer;
using test::kWaitTimeout;
using test::ProcessEvents;
using test::ThrowingDesktop;
using test::WaitUntil;

// ThrowingDesktop makes a handler throw. The test expects one message box showing the exception
// text under the caption colvexa. The position readout still reaching [3,4] shows that later ticks
// ran.
TEST(EventLoop, AnExceptionInAHandlerIsShownAndTheTicksGoOn) {
    ThrowingDesktop desktop;
    desktop.fake.cursor = {3, 4};
    // Records the message boxes shown, with their count, text and caption.
    BoxAnswerer answerer;
    TForm1 form(desktop);
    ASSERT_TRUE(
        WaitUntil([&] { return form.Label4->Caption() == "[3,4]"; }, kWaitTimeout, ProcessEvents));
    EXPECT_EQ(answerer.Shown().count, 1);
    EXPECT_EQ(answerer.Shown().text, "The screen went away.");
    EXPECT_EQ(answerer.Shown().caption, "colvexa");
}

TEST(EventLoop, AnAbortIsDroppedSilently) {
    ThrowingDesktop desktop;
    // With abort set, the test expects no box at all, yet the readout still arrives.
    desktop.abort = true;
    desktop.throws = 3;
    desktop.fake.cursor = {3, 4};
    BoxAnswerer answerer;
    TForm1 form(desktop);
    ASSERT_TRUE(
        WaitUntil([&] { return form.Label4->Caption() == "[3,4]"; }, kWaitTimeout, ProcessEvents));
    EXPECT_EQ(answerer.Shown().count, 0);
}

}  // namespace
}  // namespace colvexa::ui
