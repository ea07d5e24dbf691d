/*
 * Checks the main form on a fake desktop: its window flags, frame and component layout, its label
 * fonts and captions, and the eight readouts a timer tick computes from the cursor position and
 * pixel colour. It also covers the fallbacks when the cursor or pixel can't be read, repaints on
 * an unchanged tick, and how mouse presses move or close the window. The fixture's Tick sets the
 * fake desktop's cursor and pixel and then calls the timer handler directly. Each tick is
 * therefore synchronous and needs no event loop.
 */
#include <gtest/gtest.h>

#include <QPaintEvent>
#include <QTest>

#include "core/color_sample.h"
#include "platform/fake_desktop.h"
#include "testkit/paint_counter.h"
#include "tests/ui/ui_test_support.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

namespace colvexa::ui {
namespace {

using platform::FakeDesktop;
using test::PaintCounter;
using test::Press;
using test::Release;
using test::W;

class MainWindow : public testing::Test {
protected:
    FakeDesktop desktop;
    // Declared after desktop, which it takes by reference, so it is built after it and destroyed
    // before it.
    TForm1 form{desktop};

    // Returns the value labels in row order: position, RGB, HTML, HEX, CMYK, HSV, YUV and HSL,
    // each of which sits beside the caption label at the same height.
    std::vector<std::string> ValueCaptions() const {
        return {form.Label4->Caption(),  form.Label2->Caption(), form.Label6->Caption(),
                form.Label8->Caption(),  form.Label9->Caption(), form.Label11->Caption(),
                form.Label13->Caption(), form.Label16->Caption()};
    }

    // Calls the timer handler directly, so each tick completes before Tick returns.
    void Tick(platform::CursorPoint at, std::uint32_t pixel) {
        desktop.cursor = at;
        desktop.pixel = pixel;
        form.Timer1Timer(form.Timer1);
    }
};

TEST_F(MainWindow, IsABorderlessTopMostWindowWithAWhiteFrame) {
    EXPECT_EQ(W(form)->size(), QSize(154, 213));
    EXPECT_EQ(W(form)->pos(), QPoint(317, 300));
    // The client sits 2 px inside the 154 by 213 window on every side, leaving the white window
    // background as a frame.
    EXPECT_EQ(W(form.Client())->geometry(), QRect(2, 2, 150, 209));
    EXPECT_TRUE(W(form)->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(W(form)->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(W(form)->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(form.Timer1->Interval(), 50);
    EXPECT_TRUE(form.Timer1->Enabled());
    EXPECT_FALSE(W(form)->windowIcon().isNull());
}

TEST_F(MainWindow, ComponentsStandWhereDesignedInPaintOrder) {
    struct Place {
        const char* name;
        QRect box;
    };
    // Creation order, which is paint order: a later control covers an earlier one.
    const Place places[] = {
        {"Label4", {36, 16, 36, 8}},
        {"Label3", {0, 16, 36, 8}},
        {"Label1", {0, 28, 30, 8}},
        {"Label2", {35, 28, 36, 8}},
        {"Label6", {36, 40, 36, 8}},
        {"Label5", {0, 40, 30, 8}},
        {"Label7", {0, 52, 30, 8}},
        {"Label8", {36, 52, 36, 8}},
        {"Label9", {36, 64, 36, 8}},
        {"Label10", {0, 64, 30, 8}},
        {"Label12", {0, 76, 30, 8}},
        {"Label11", {36, 76, 42, 8}},
        {"Label13", {36, 88, 42, 8}},
        {"Label14", {0, 88, 30, 8}},
        {"Label15", {0, 100, 30, 8}},
        {"Label16", {36, 100, 42, 8}},
        {"Image3", {0, 112, 150, 97}},
        {"Image1", {134, 0, 18, 17}},
        {"Label17", {}},
        {"Image2", {-2, -2, 17, 17}},
        {"Image4", {114, 0, 16, 17}},
        {"Panel1", {112, 16, 38, 95}},
    };
    // Label17 has an empty box in the table because it is sized when shown, and the isNull check
    // below skips it. Image2 at -2,-2 overhangs the client's top left corner.
    const std::vector<TControl*>& controls = form.Client()->Controls();
    const QObjectList& children = W(form.Client())->children();
    ASSERT_EQ(controls.size(), std::size(places));
    ASSERT_EQ(children.size(), std::size(places)) << "the widgets stack as the controls";
    for (std::size_t i = 0; i < std::size(places); ++i) {
        QWidget* control = W(controls[i]);
        EXPECT_EQ(children[static_cast<int>(i)], control);
        EXPECT_EQ(controls[i]->Name(), places[i].name);
        if (!places[i].box.isNull()) {
            EXPECT_EQ(control->geometry(), places[i].box) << places[i].name;
        }
    }
    // The title keeps to its strip, clear of the About picture, once measured at showing.
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W(form)));
    EXPECT_EQ(W(form.Label17)->pos(), QPoint(14, 0));
    // Image4 begins at x 114, so a right edge of 113 keeps the title clear of it.
    EXPECT_LE(W(form.Label17)->geometry().right(), 113);
    EXPECT_GE(form.Label17->Height(), 10);
    EXPECT_LE(form.Label17->Height(), 12);
}

TEST_F(MainWindow, LabelsHaveTheirFontsTransparencyAndDesignCaptions) {
    const std::pair<TLabel*, const char*> captions[] = {
        {form.Label3, "PIXEL:"}, {form.Label1, "RGB :"},  {form.Label5, "HTML:"},
        {form.Label7, "HEX :"},  {form.Label10, "CMYK:"}, {form.Label12, "HSV :"},
        {form.Label14, "YUV :"}, {form.Label15, "HSL :"},
    };
    for (const auto& [label, caption] : captions) {
        EXPECT_EQ(label->Caption(), caption);
        EXPECT_TRUE(label->UsesReadoutFont());
        EXPECT_TRUE(label->Transparent());
    }
    // Before any tick, the value labels still show their own names.
    EXPECT_EQ(ValueCaptions(),
              (std::vector<std::string>{"Label4", "Label2", "Label6", "Label8", "Label9", "Label11",
                                        "Label13", "Label16"}));
    EXPECT_EQ(form.Label17->Caption(), "Colvexa \u00a9 1.0");
    EXPECT_FALSE(form.Label17->UsesReadoutFont());
    EXPECT_FALSE(form.Label17->Transparent());
    EXPECT_EQ(form.Panel1->Color(), clBtnFace);
    EXPECT_EQ(W(form.Image1)->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(W(form.Image4)->cursor().shape(), Qt::CrossCursor);
    for (TImage* image : {form.Image1, form.Image2, form.Image4}) {
        EXPECT_EQ(image->Picture().Width(), 16) << image->Name();
        EXPECT_EQ(image->Picture().Height(), 16) << image->Name();
        EXPECT_TRUE(image->Picture().HasAlpha());
    }
    EXPECT_EQ(form.Image3->Picture().Width(), 150);
    EXPECT_EQ(form.Image3->Picture().Height(), 97);
}

TEST_F(MainWindow, WorkedTicksSetTheSwatchAndAllEightReadouts) {
    // Pixels are 0x00BBGGRR, so 0x000000FF is red, shown as [255,0,0] and #FF0000, while HEX shows
    // the stored value 0x0000FF. Likewise, 0x001E140A gives R 10, G 20 and B 30.
    const struct {
        platform::CursorPoint at;
        std::uint32_t pixel;
        std::vector<std::string> texts;
    } ticks[] = {
        {{100, 200},
         0x000000FF,
         {"[100,200]", "[255,0,0]", "#FF0000", "0x0000FF", "[0,100,100,0]", "[0,100,100]",
          "[30,-15,62]", "[0,100,50]"}},
        {{0, 0},
         0x00FF0000,
         {"[0,0]", "[0,0,255]", "#0000FF", "0xFF0000", "[100,100,0,0]", "[240,100,100]",
          "[11,44,-10]", "[240,100,50]"}},
        {{1919, 1079},
         0x001E140A,
         {"[1919,1079]", "[10,20,30]", "#0A141E", "0x1E140A", "[7,4,0,89]", "[210,67,12]",
          "[7,2,-3]", "[210,67,8]"}},
        {{5, 5},
         0x00FFFFFF,
         {"[5,5]", "[255,255,255]", "#FFFFFF", "0xFFFFFF", "[0,0,0,0]", "[0,0,100]", "[100,0,0]",
          "[0,0,100]"}},
        {{-5, 1079},
         0x0032C8C8,
         {"[-5,1079]", "[200,200,50]", "#C8C832", "0x32C8C8", "[0,0,58,22]", "[60,75,78]",
          "[72,-26,6]", "[60,75,49]"}},
    };
    for (const auto& t : ticks) {
        // Cleared for each tick so that the expected call sequence covers just this one.
        desktop.calls.clear();
        desktop.pixel_reads.clear();
        Tick(t.at, t.pixel);
        EXPECT_EQ(form.Panel1->Color(), t.pixel);
        EXPECT_EQ(ValueCaptions(), t.texts);
        using Call = FakeDesktop::Call;
        // Each tick first keeps the form on top, then reads the cursor, then reads one pixel at
        // that position.
        EXPECT_EQ(desktop.calls,
                  (std::vector<Call>{Call::PlaceTopmost, Call::CursorPos, Call::PixelAt}));
        ASSERT_EQ(desktop.pixel_reads.size(), 1u);
        EXPECT_EQ(desktop.pixel_reads[0].x, t.at.x);
        EXPECT_EQ(desktop.pixel_reads[0].y, t.at.y);
        ASSERT_FALSE(desktop.topmost_windows.empty());
        EXPECT_EQ(desktop.topmost_windows.back(), &form);
    }
    // Nine characters at 6 px each make 54, wider than the designed 36.
    EXPECT_EQ(form.Label4->Width(), 6 * 9);  // "[-5,1079]": the label follows its text
}

TEST_F(MainWindow, AnUnreadablePixelShowsNotReadInsteadOfWhite) {
    Tick({3, 4}, 0x00336699);
    // The position still shows, while the seven colour readouts show n/a. The swatch returns to
    // clBtnFace rather than keeping the earlier colour or showing white.
    Tick({7, 8}, CLR_INVALID);
    EXPECT_EQ(ValueCaptions(),
              (std::vector<std::string>{"[7,8]", "n/a", "n/a", "n/a", "n/a", "n/a", "n/a", "n/a"}));
    EXPECT_EQ(form.Panel1->Color(), clBtnFace);
    // The next good read restores the readouts and the swatch.
    Tick({7, 8}, 0x00FFFFFF);
    EXPECT_EQ(form.Label2->Caption(), "[255,255,255]");
    EXPECT_EQ(form.Panel1->Color(), 0x00FFFFFFu);
}

// A failed read (the pointer on another X screen, a Wayland monitor nobody shares) shows no
// position and no colour, and reads no pixel at an old position; the next good read shows both.
TEST_F(MainWindow, AnUnreadableCursorShowsNeitherPositionNorColour) {
    const std::vector<std::string> none(8, "n/a");
    desktop.cursor_readable = false;
    Tick({50, 60}, 0x00336699);
    EXPECT_EQ(ValueCaptions(), none);
    // No pixel is read when the cursor can't be read.
    EXPECT_TRUE(desktop.pixel_reads.empty());
    desktop.cursor_readable = true;
    Tick({5, 6}, 0x00336699);
    EXPECT_EQ(form.Label4->Caption(), "[5,6]");
    EXPECT_EQ(form.Panel1->Color(), 0x00336699u);
    desktop.cursor_readable = false;
    Tick({99, 99}, 0x00112233);
    EXPECT_EQ(ValueCaptions(), none);
    EXPECT_EQ(form.Panel1->Color(), clBtnFace);
    // Only the read from the good tick at 5,6 has happened.
    EXPECT_EQ(desktop.pixel_reads.size(), 1u);
}

TEST_F(MainWindow, AnUnchangedTickRepaintsNothing) {
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W(form)));
    // The first tick and its paints are finished before counting starts.
    Tick({10, 10}, 0x00123456);
    QCoreApplication::processEvents();
    PaintCounter paints(*W(form));
    // The same position and pixel again, so no control repaints.
    Tick({10, 10}, 0x00123456);
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.Total(), 0);

    Tick({10, 10}, 0x00123457);  // only the red channel changes
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.Of("Panel1"), 1);
    EXPECT_EQ(paints.Of("Label2"), 1);
    // The position label is left alone, since the cursor stayed at 10,10.
    EXPECT_EQ(paints.Of("Label4"), 0);
    form.Hide();
}

TEST_F(MainWindow, LeftPressesEverywhereButTheCommandPicturesMoveTheWindow) {
    // Covers everything except Image1, the close picture, and Image4, which the About tests click
    // to open the About window.
    std::vector<TControl*> draggable = {form.Client(), form.Panel1, form.Image3, form.Image2};
    for (TLabel* label :
         {form.Label4, form.Label3, form.Label1, form.Label2, form.Label6, form.Label5, form.Label7,
          form.Label8, form.Label9, form.Label10, form.Label12, form.Label11, form.Label13,
          form.Label14, form.Label15, form.Label16, form.Label17}) {
        draggable.push_back(label);
    }
    for (TControl* control : draggable) {
        desktop.moved_windows.clear();
        // Right and middle presses must not move the window.
        for (Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton}) {
            Press(control, other);
            Release(control, other);
        }
        EXPECT_TRUE(desktop.moved_windows.empty()) << control->Name();
        Press(control, Qt::LeftButton);
        Release(control, Qt::LeftButton);
        // Exactly one system move per left press, recorded for this form.
        ASSERT_EQ(desktop.moved_windows.size(), 1u) << control->Name();
        EXPECT_EQ(desktop.moved_windows[0], &form);
    }
    desktop.moved_windows.clear();
    Press(form.Image1, Qt::LeftButton, QPoint(5, 5));
    Release(form.Image1, Qt::LeftButton, QPoint(40, 40));  // released elsewhere: no command
    Press(form.Image4, Qt::LeftButton, QPoint(5, 5));
    // Released at x -3, just left of Image4, so again no command runs.
    Release(form.Image4, Qt::LeftButton, QPoint(-3, 5));
    EXPECT_TRUE(desktop.moved_windows.empty());
}

TEST_F(MainWindow, TheClosePictureClosesOnReleaseOverIt) {
    form.Show();
    // The press alone leaves the window shown; closing waits for the release over the picture.
    Press(form.Image1, Qt::LeftButton, QPoint(5, 5));
    EXPECT_TRUE(form.Visible());
    Release(form.Image1, Qt::LeftButton, QPoint(6, 6));
    EXPECT_FALSE(form.Visible());
}

TEST_F(MainWindow, WithoutADesktopMoveTheWindowFollowsThePointer) {
    // The fake desktop refuses the system move, so the form moves itself. The pointer went from
    // 10,10 to 40,30, so the window shifts by 30,20.
    desktop.system_move_result = false;
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W(form)));
    const QPoint start = W(form)->pos();
    QTest::mousePress(W(form.Image3), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(W(form.Image3), QPoint(40, 30));
    QTest::mouseRelease(W(form.Image3), Qt::LeftButton, {}, QPoint(40, 30));
    EXPECT_EQ(W(form)->pos(), start + QPoint(30, 20));
    form.Hide();
}

}  // namespace
}  // namespace colvexa::ui
