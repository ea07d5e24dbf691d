/*
 * Exercises the About form against a fake desktop and a fake shell: its layout, its modal showing
 * while the main form's readouts keep ticking, dragging it by left presses, and its link. The link
 * tests cover opening the address, marking it visited, and offering a chooser only for failed .htm
 * targets. The fixture points the globals Form1 and Form2 at its own forms and shows the main form
 * first. ShowAbout queues the in-window checks on a zero-delay timer, because the click on Image4
 * enters a modal showing that returns only once Image3 is clicked.
 */
#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include "platform/fake_desktop.h"
#include "platform/fake_shell.h"
#include "tests/ui/ui_test_support.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

namespace colvexa::ui {
namespace {

using platform::FakeDesktop;
using platform::FakeShell;
using test::BoxAnswerer;
using test::Click;
using test::kWaitTimeout;
using test::Press;
using test::ProcessEvents;
using test::Release;
using test::W;
using test::WaitUntil;

// A dot followed later by a backslash or colon yields no extension, as in C:\site.d\index and
// host.htm:8080. A trailing dot yields the dot alone.
TEST(ExtractFileExtUpper, TakesTheTextFromTheLastDotUnlessAPathFollows) {
    const std::pair<const char*, const char*> cases[] = {
        {"index.htm", ".HTM"},
        {"INDEX.HTM", ".HTM"},
        {"page.HtM", ".HTM"},
        {"https://example.com/a.html", ".HTML"},
        {"C:\\site\\index.htm", ".HTM"},
        {"C:\\site.d\\index", ""},
        {"archive.tar.gz", ".GZ"},
        {"host.htm:8080", ""},
        {"no extension", ""},
        {"", ""},
        {"trailing.", "."},
    };
    for (const auto& [target, extension] : cases) {
        EXPECT_EQ(ExtractFileExtUpper(target), extension) << target;
    }
}

// A click as the desktop delivers it, to the control's window, so modality applies.
void ClickThroughWindow(const TControl* pressed) {
    QWidget* control = W(pressed);
    QWidget* window = control->window();
    // Clicks the QWindow at the control's point 5,5, mapped into window coordinates, so the event
    // goes through the platform's delivery, where a modal window blocks it.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      control->mapTo(window, QPoint(5, 5)));
}

class AboutWindow : public testing::Test {
protected:
    FakeDesktop desktop;
    FakeShell shell;
    // Declared after desktop and shell, which both forms take by reference, so those are built
    // first and destroyed last.
    TForm1 main{desktop};
    TForm2 about{desktop, shell};

    void SetUp() override {
        Form1 = &main;
        Form2 = &about;
        main.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(W(main)));
    }
    void TearDown() override {
        // Reset so that no later code reaches the fixture's destroyed forms through the globals.
        Form1 = nullptr;
        Form2 = nullptr;
    }

    // Shows the About window with the main window's About picture; during runs while it is
    // shown, and ends with a click on the tick. A failure on the way still ends the modal
    // showing, so the test fails instead of waiting for ever.
    void ShowAbout(const std::function<void()>& during) {
        // Queued before the click below, so it runs inside the modal loop that the click enters.
        // The captured references stay valid because that click returns only after the showing
        // ends.
        QTimer::singleShot(0, W(about), [&] {
            auto end_showing = qScopeGuard([&] { about.Close(); });
            ASSERT_TRUE(QTest::qWaitForWindowExposed(W(about)));
            during();
            // On success the guard is dropped and the tick click closes the window instead.
            end_showing.dismiss();
            // The point 12,12 falls inside the 25 by 25 tick picture.
            Click(about.Image3, QPoint(12, 12));
        });
        Click(main.Image4, QPoint(8, 8));
    }
};

TEST_F(AboutWindow, LayoutIsAsDesigned) {
    EXPECT_EQ(W(about)->size(), QSize(203, 110));
    EXPECT_EQ(W(about.Client())->geometry(), QRect(0, 0, 203, 110));
    // The designed position, used before any showing has moved the window.
    EXPECT_EQ(W(about)->pos(), QPoint(445, 523));
    EXPECT_FALSE(W(about)->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(about.Visible());
    // Its labels measure their texts once shown.
    about.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W(about)));

    // Listed in creation order, which the client widget's children also follow.
    const std::pair<TControl*, QPoint> places[] = {
        {about.Image2, {92, 0}},  {about.Label6, {50, 20}},      {about.Label8, {6, 40}},
        {about.Label9, {42, 60}}, {about.RzURLLabel1, {20, 71}}, {about.Image3, {91, 84}},
    };
    const std::vector<TControl*>& controls = about.Client()->Controls();
    const QObjectList& children = W(about.Client())->children();
    ASSERT_EQ(controls.size(), std::size(places));
    ASSERT_EQ(children.size(), std::size(places));
    for (std::size_t i = 0; i < std::size(places); ++i) {
        EXPECT_EQ(controls[i], places[i].first);
        EXPECT_EQ(children[static_cast<int>(i)], W(places[i].first));
        EXPECT_EQ(W(places[i].first)->pos(), places[i].second);
        // right() is x plus width minus one, so a limit of 202 keeps each control inside the
        // 203-wide client.
        EXPECT_LE(W(places[i].first)->geometry().right(), 202);
    }
    EXPECT_EQ(W(about.Image2)->size(), QSize(17, 17));
    EXPECT_EQ(W(about.Image3)->size(), QSize(25, 25));
    EXPECT_EQ(about.Image3->Picture().Width(), 24);
    EXPECT_EQ(about.Image3->Picture().Height(), 24);
    for (TLabel* label : {about.Label6, about.Label8, about.Label9}) {
        EXPECT_FALSE(label->Transparent());
        EXPECT_GE(label->Height(), 12);
        EXPECT_LE(label->Height(), 15);
    }
    EXPECT_EQ(about.Label6->Caption(), "Colvexa \u00a9 1.0");
    EXPECT_NE(about.Label8->Caption().find("Quorlin Software"), std::string::npos);
    EXPECT_NE(about.Label9->Caption().find("Colvexa team"), std::string::npos);

    TRzURLLabel& link = *about.RzURLLabel1;
    EXPECT_EQ(link.Caption(), "Visit Quorlin Software Website");
    EXPECT_EQ(link.URL.rfind("https://", 0), 0u);
    EXPECT_TRUE(link.Transparent());
    EXPECT_EQ(link.FontColor(), clBlue);
    EXPECT_FALSE(link.Visited());
    EXPECT_EQ(link.VisitedColor, 0x00800080u);
    EXPECT_EQ(W(&link)->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(W(about.Image3)->cursor().shape(), Qt::CrossCursor);
}

TEST_F(AboutWindow, ShowsModallyWhileTheReadoutsGoOn) {
    // Waiting for the black readout proves the ticks are running before the About window opens.
    desktop.pixel = 0x00000000;
    ASSERT_TRUE(WaitUntil([&] { return main.Label2->Caption() == "[0,0,0]"; }, kWaitTimeout,
                          ProcessEvents));
    bool shown = false;
    ShowAbout([&] {
        shown = about.Visible() && W(about)->isModal();
        EXPECT_EQ(W(about)->pos(), QPoint(445, 523));
        // The value is stored as 0x00BBGGRR, so red is 0, green 0x80 = 128 and blue 0xFF = 255.
        // Reaching that caption proves the ticks go on under the modal window.
        desktop.pixel = 0x00FF8000;
        EXPECT_TRUE(WaitUntil([&] { return main.Label2->Caption() == "[0,128,255]"; }, kWaitTimeout,
                              ProcessEvents));
    });
    // Checked after the showing, since the lambda only records the result.
    EXPECT_TRUE(shown);
    EXPECT_FALSE(about.Visible());
}

TEST_F(AboutWindow, TheMainWindowTakesNoMouseCommandsMeanwhile) {
    ShowAbout([&] {
        // Clears earlier moves so that only the clicks made during the modal showing are counted.
        desktop.moved_windows.clear();
        ClickThroughWindow(main.Label2);
        ClickThroughWindow(main.Image1);
        ClickThroughWindow(main.Image4);
        // None of the three clicks, Image4 included, moves the main window.
        EXPECT_TRUE(desktop.moved_windows.empty());
        EXPECT_TRUE(main.Visible());
    });
    desktop.moved_windows.clear();
    ClickThroughWindow(main.Label2);
    EXPECT_EQ(desktop.moved_windows.size(), 1u);  // usable again at once
}

TEST_F(AboutWindow, ShowModalReturnsCancelAndTheNextShowingIsWhereItWasLeft) {
    // Queued before ShowModal, so it runs inside the modal loop: it moves the window and then
    // closes it with the tick.
    QTimer::singleShot(0, W(about), [&] {
        W(about)->move(500, 600);
        Click(about.Image3, QPoint(12, 12));
    });
    EXPECT_EQ(about.ShowModal(), mrCancel);
    QPoint shownAt;
    ShowAbout([&] { shownAt = W(about)->pos(); });
    // The second showing opens at 500,600, not at the designed 445,523.
    EXPECT_EQ(shownAt, QPoint(500, 600));
}

TEST_F(AboutWindow, LeftPressesEverywhereButTheTickMoveIt) {
    ShowAbout([&] {
        // Covers every About control except the tick and the link.
        for (TControl* control : std::initializer_list<TControl*>{
                 about.Client(), about.Image2, about.Label6, about.Label8, about.Label9}) {
            desktop.moved_windows.clear();
            QTest::mouseClick(W(control), Qt::RightButton);
            QTest::mouseClick(W(control), Qt::MiddleButton);
            EXPECT_TRUE(desktop.moved_windows.empty()) << control->Name();
            QTest::mouseClick(W(control), Qt::LeftButton);
            ASSERT_EQ(desktop.moved_windows.size(), 1u) << control->Name();
            EXPECT_EQ(desktop.moved_windows[0], &about);
        }
        desktop.moved_windows.clear();
        Press(about.Image3, Qt::LeftButton, QPoint(12, 12));
        // Released at 60,12, outside the 25-wide tick, so the press neither closes nor moves the
        // window.
        Release(about.Image3, Qt::LeftButton, QPoint(60, 12));
        EXPECT_TRUE(desktop.moved_windows.empty());
        EXPECT_TRUE(about.Visible());

        // On the link a press that travels drags; one that stays is a click.
        QTest::mousePress(W(about.RzURLLabel1), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(W(about.RzURLLabel1), QPoint(30, 5));
        QTest::mouseRelease(W(about.RzURLLabel1), Qt::LeftButton, {}, QPoint(30, 5));
        // The dragging press counted as one move and opened nothing.
        EXPECT_EQ(desktop.moved_windows.size(), 1u);
        EXPECT_TRUE(shell.opened.empty());
        QTest::mouseClick(W(about.RzURLLabel1), Qt::RightButton);
        EXPECT_EQ(desktop.moved_windows.size(), 1u);
    });
}

TEST_F(AboutWindow, ASuccessfulOpenTurnsTheLinkPurpleForGood) {
    ShowAbout([&] {
        QTest::mouseClick(W(about.RzURLLabel1), Qt::LeftButton, {}, QPoint(5, 5));
        // The fake shell records each address handed to it.
        ASSERT_EQ(shell.opened, std::vector<std::string>{about.RzURLLabel1->URL});
        EXPECT_TRUE(about.RzURLLabel1->Visited());
        EXPECT_EQ(about.RzURLLabel1->FontColor(), clPurple);
    });
    // A later showing keeps the visited colour.
    ShowAbout([&] { EXPECT_EQ(about.RzURLLabel1->FontColor(), clPurple); });
}

TEST_F(AboutWindow, AFailedOpenLeavesTheLinkBlueAndShowsNothing) {
    shell.open_result = false;
    BoxAnswerer boxes;
    // Clicked directly, without showing the window.
    about.RzURLLabel1->Click();
    EXPECT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(about.RzURLLabel1->FontColor(), clBlue);
    // An https target gets no chooser when opening fails.
    EXPECT_EQ(shell.choosers, 0);
    // Lets any queued message box appear before the count is taken.
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.Shown().count, 0);
}

TEST_F(AboutWindow, OnlyAFailedHtmTargetOffersTheChooser) {
    // The .htm check ignores case and ignores .htm inside a directory name. It applies only when
    // opening fails.
    const struct {
        const char* url;
        bool opens;
        int choosers;
    } cases[] = {
        {"C:\\site\\INDEX.hTm", false, 1},
        {"C:\\site\\index.htm", true, 0},
        {"C:\\site.htm\\index", false, 0},
        {"https://www.example.com/", false, 0},
    };
    for (const auto& c : cases) {
        // The chooser count is reset for each case. opened keeps growing, so back() holds this
        // case's target.
        shell.choosers = 0;
        shell.open_result = c.opens;
        about.RzURLLabel1->URL = c.url;
        about.RzURLLabel1->Click();
        EXPECT_EQ(shell.opened.back(), c.url);
        EXPECT_EQ(shell.choosers, c.choosers) << c.url;
    }
}

TEST_F(AboutWindow, ABlankAddressFallsBackToTheCaption) {
    TRzURLLabel& link = *about.RzURLLabel1;
    // Whitespace alone counts as no address, so the caption is opened instead.
    link.URL = "  \t";
    link.Click();
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0], "Visit Quorlin Software Website");
    link.SetCaption("   ");
    link.URL = "";
    link.Click();
    EXPECT_EQ(shell.opened.size(), 1u);  // nothing to open
}

}  // namespace
}  // namespace colvexa::ui
