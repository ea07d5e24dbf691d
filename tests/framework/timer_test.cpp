// The timer, exceptions that escape handlers, and the start-up's errors.
#include <string>
#include <vector>

#include "tests/framework/contract.h"
#include "ui/framework/exception.h"
#include "ui/framework/image.h"
#include "ui/framework/timer.h"

namespace colvexa::ui {
namespace {

using harness::BoxAnswerer;
using harness::SpinFor;
using harness::SpinUntil;
using std::chrono::milliseconds;

TEST_F(Contract, ATimerTicksFromTheEventLoopFromCreationUntilDisabled) {
    TTimer timer(nullptr, "Timer", 10);
    EXPECT_EQ(timer.Interval(), 10);
    EXPECT_TRUE(timer.Enabled());
    int ticks = 0;
    timer.OnTimer = [&](TObject* sender) {
        EXPECT_EQ(sender, &timer);
        ++ticks;
    };
    EXPECT_TRUE(SpinUntil([&] { return ticks >= 3; }));
    timer.SetEnabled(false);
    const int stopped = ticks;
    SpinFor(milliseconds(200));
    EXPECT_EQ(ticks, stopped);
    timer.SetEnabled(true);
    EXPECT_TRUE(SpinUntil([&] { return ticks > stopped; }));
}

TEST_F(Contract, AnExceptionInAHandlerIsShownInOneStopBoxAndTheTicksGoOn) {
    BoxAnswerer answerer;
    TTimer timer(nullptr, "Timer", 10);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) {
        if (++ticks == 1) {
            throw Exception("The screen went away");
        }
    };
    ASSERT_TRUE(SpinUntil([&] { return ticks >= 3; }));
    const harness::ShownBoxes shown = answerer.Shown();
    EXPECT_EQ(shown.count, 1);
    EXPECT_EQ(shown.caption, harness::kTitle);
    EXPECT_EQ(shown.text, "The screen went away.");
    EXPECT_EQ(shown.buttons, std::vector<std::string>{"OK"});
    EXPECT_TRUE(shown.stopIcon);
}

TEST_F(Contract, AnExceptionInAClickIsShownToo) {
    BoxAnswerer answerer;
    TForm form("Form", 0, 0, 40, 40, 0);
    TImage* picture = new TImage(form.Client(), "Picture", 0, 0, 20, 20);
    picture->OnClick = [](TObject*) { throw std::runtime_error("Not here"); };
    form.Show();
    harness::Click(*picture, 5, 5);
    EXPECT_TRUE(SpinUntil([&] { return answerer.Shown().count == 1; }));
    EXPECT_EQ(answerer.Shown().text, "Not here.");
}

TEST_F(Contract, AnAbortIsDroppedSilently) {
    BoxAnswerer answerer;
    TTimer timer(nullptr, "Timer", 10);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) {
        if (++ticks <= 3) {
            throw EAbort();
        }
    };
    ASSERT_TRUE(SpinUntil([&] { return ticks >= 5; }));
    EXPECT_EQ(answerer.Shown().count, 0);
}

// The box of a tick that threw runs a message loop; the ticks do not overlap, so no tick
// runs inside it, and no second box opens over the first.
TEST_F(Contract, ATickThatThrowsAgainOpensNoBoxWhileItsBoxIsOpen) {
    BoxAnswerer answerer(milliseconds(300));
    TTimer timer(nullptr, "Timer", 10);
    int ticks = 0;
    int depth = 0;
    int deepest = 0;
    timer.OnTimer = [&](TObject*) {
        ++ticks;
        ++depth;
        deepest = std::max(deepest, depth);
        struct Leave {
            int& depth;
            ~Leave() { --depth; }
        } leave{depth};
        if (ticks <= 2) {
            throw Exception("Again");
        }
    };
    ASSERT_TRUE(SpinUntil([&] { return ticks >= 4; }));
    timer.SetEnabled(false);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(answerer.Shown().count, 2);
    EXPECT_EQ(answerer.Shown().mostAtOnce, 1);
}

// A start-up that fails after the main form and its timer exist: the box stays open a while,
// and no tick of that timer runs behind it (a tick would show the main window and place it on
// top).
TEST(StartUp, AnErrorIsShownOnceWithNothingOfTheFormsRunningBehindIt) {
    TApplication application(harness::Argc(), harness::Argv());
    BoxAnswerer answerer(milliseconds(300));
    int ticks = 0;
    const int result = RunApplication(application, [&](TApplication& app) {
        TForm* main = nullptr;
        app.CreateForm(main, "Main", 0, 0, 40, 40, 0);
        auto* timer = new TTimer(main, "Timer", 10);
        timer->OnTimer = [&ticks, main](TObject*) {
            ++ticks;
            main->Show();
        };
        throw Exception("The picture tick24.png is missing");
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(answerer.Shown().count, 1);
    EXPECT_EQ(answerer.Shown().text, "The picture tick24.png is missing.");
    EXPECT_EQ(answerer.Shown().caption, harness::kTitle);
    EXPECT_EQ(ticks, 0);
}

TEST(StartUp, SomethingOtherThanAnExceptionShowsAnEmptyBox) {
    TApplication application(harness::Argc(), harness::Argv());
    BoxAnswerer answerer;
    EXPECT_EQ(RunApplication(application, [](TApplication&) { throw 42; }), 1);
    EXPECT_EQ(answerer.Shown().count, 1);
    EXPECT_EQ(answerer.Shown().text, "");
}

}  // namespace
}  // namespace colvexa::ui
