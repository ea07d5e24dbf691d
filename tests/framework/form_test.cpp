// Forms: their windows, closing, modal showing and icons.
#include <string>

#include "tests/framework/contract.h"
#include "ui/framework/image.h"
#include "ui/framework/timer.h"
#include "ui/framework/widgetset.h"

namespace colvexa::ui {
namespace {

using harness::Active;
using harness::RequestClose;
using harness::SpinUntil;
using harness::TakesInput;

// The last argument 2 is the frame on each side: the form measures 80+2*2 = 84 by 40+2*2 = 44,
// while the client keeps the designed 80 by 40 and Left and Top stay the design place.
TEST_F(Contract, AFormIsItsDesignedWindowAndShowsOnlyWhenShown) {
    TForm form("Form", 100, 120, 80, 40, 2);
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(form.Left(), 100);
    EXPECT_EQ(form.Top(), 120);
    EXPECT_EQ(form.Width(), 84) << "the frame on both sides";
    EXPECT_EQ(form.Height(), 44);
    EXPECT_EQ(form.Client()->Width(), 80);
    EXPECT_EQ(form.Client()->Height(), 40);
    form.Show();
    EXPECT_TRUE(form.Visible());
    form.Hide();
    EXPECT_FALSE(form.Visible());
}

// The program's Close and the desktop's close request go the same way.
enum class CloseBy { kProgram, kDesktop };

// Close acts at once on the program's side, while RequestClose only posts the desktop's request,
// so callers must let the event loop run before they check the outcome.
void CloseForm(TForm& form, CloseBy by) {
    if (by == CloseBy::kProgram) {
        form.Close();
    } else {
        RequestClose(form);
    }
}

// Main is made the application's main form first, so each other form is a secondary one; it is
// created anew in each pass and destroyed at the end of that pass.
TEST_F(Contract, ClosingAFormOtherThanTheMainOneHidesIt) {
    TForm* main = nullptr;
    application.CreateForm(main, "Main", 0, 0, 40, 40, 0);
    for (const CloseBy by : {CloseBy::kProgram, CloseBy::kDesktop}) {
        TForm other("Other", 50, 50, 40, 40, 0);
        other.Show();
        CloseForm(other, by);
        // SpinUntil lets a posted close request arrive; either way the form must end hidden and
        // the application must keep running.
        EXPECT_TRUE(SpinUntil([&] { return !other.Visible(); }));
        EXPECT_FALSE(application.Terminated());
    }
}

// A plain TEST, not the Contract fixture: closing the main form terminates the application, so
// each pass needs an application of its own.
TEST(Application, ClosingTheMainFormEndsTheRun) {
    for (const CloseBy by : {CloseBy::kProgram, CloseBy::kDesktop}) {
        TApplication app(harness::Argc(), harness::Argv());
        TForm* main = nullptr;
        app.CreateForm(main, "Main", 0, 0, 40, 40, 0);
        bool sawItShown = false;
        // The check and the close run from a timer inside Run's loop, so they see the main form as
        // Run showed it; main owns that timer.
        RunSoon(main, [&] {
            sawItShown = main->Visible();
            CloseForm(*main, by);
        });
        app.Run();  // returns once the main form is closed
        EXPECT_TRUE(sawItShown);
        EXPECT_TRUE(app.Terminated());
        EXPECT_FALSE(main->Visible());
    }
}

// Terminate sets Terminated before any loop runs, and Run must then return instead of waiting for
// a close; a hang here means Run ignored it.
TEST_F(Contract, ATerminateBeforeRunMakesRunReturnAtOnce) {
    TForm* main = nullptr;
    application.CreateForm(main, "Main", 0, 0, 40, 40, 0);
    application.Terminate();
    application.Run();
    EXPECT_TRUE(application.Terminated());
}

// A main form with a ticking timer, and a form that is shown modally from a tick.
class Modal : public Contract {
protected:
    // Members are initialised in declaration order, so main exists before the timer that names it
    // as owner; that timer counts ticks on the main form's side through each test.
    TForm main{"Main", 10, 10, 60, 60, 2};
    TForm dialog{"Dialog", 200, 200, 60, 40, 0};
    TTimer* timer = new TTimer(&main, "Timer", 10);
    int ticks = 0;

    void SetUp() override {
        timer->OnTimer = [this](TObject*) { ++ticks; };
        main.Show();
        // The later checks that activation comes back to main rely on main being active before any
        // dialog opens.
        ASSERT_TRUE(SpinUntil([&] { return Active(main); }));
    }
};

// Each check runs from a timer inside ShowModal's own loop and is stored in a flag, then asserted
// once ShowModal has returned; three ticks more than before show the main form's timer still runs
// in the modal loop.
TEST_F(Modal, ShowModalHoldsTheOtherFormsAndTheTicksGoOnUntilClosedWithCancel) {
    for (const CloseBy by : {CloseBy::kProgram, CloseBy::kDesktop}) {
        bool shown = false;
        bool mainTookInput = true;
        bool dialogActive = false;
        bool ticked = false;
        RunSoon(&dialog, [&] {
            shown = dialog.Visible() && dialog.Modal();
            mainTookInput = TakesInput(main);
            dialogActive = SpinUntil([&] { return Active(dialog); });
            const int before = ticks;
            ticked = SpinUntil([&] { return ticks >= before + 3; });
            CloseForm(dialog, by);
        });
        // ShowModal returns only when the showing ends; either kind of close ends it with
        // mrCancel.
        EXPECT_EQ(dialog.ShowModal(), mrCancel);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(mainTookInput) << "the main form takes no input meanwhile";
        EXPECT_TRUE(dialogActive);
        EXPECT_TRUE(ticked) << "the main form's timer ticks inside the modal loop";
        EXPECT_FALSE(dialog.Visible()) << "hidden, not destroyed";
        EXPECT_FALSE(dialog.Modal());
        EXPECT_TRUE(TakesInput(main));
        EXPECT_TRUE(SpinUntil([&] { return Active(main); })) << "the active window before it";
    }
}

TEST_F(Modal, ShowModalReturnsTheResultAHandlerSets) {
    // The image belongs to the dialog's client; its click handler sets result 1, which ends the
    // showing with that value.
    TImage* ok = new TImage(dialog.Client(), "Ok", 0, 0, 20, 20);
    ok->OnClick = [&](TObject*) { dialog.SetModalResult(1); };
    RunSoon(&dialog, [&] { harness::Click(*ok, 5, 5); });
    EXPECT_EQ(dialog.ShowModal(), 1);
    EXPECT_FALSE(dialog.Visible());
    // The next showing starts without a result.
    RunSoon(&dialog, [&] {
        // Checked from inside the second showing: the 1 of the first must not carry over, and the
        // plain Close then yields mrCancel.
        EXPECT_EQ(dialog.ModalResult(), mrNone);
        dialog.Close();
    });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
}

TEST_F(Modal, ClicksOnTheOtherFormsDoNothingMeanwhile) {
    // A click on the main form while the dialog is modal must reach no handler; 100 ms of spinning
    // gives a stray click time to land, and a click after the showing must count once.
    TImage* picture = new TImage(main.Client(), "Picture", 0, 0, 20, 20);
    int clicks = 0;
    picture->OnClick = [&](TObject*) { ++clicks; };
    RunSoon(&dialog, [&] {
        harness::Click(*picture, 5, 5);
        harness::SpinFor(std::chrono::milliseconds(100));
        dialog.Close();
    });
    dialog.ShowModal();
    EXPECT_EQ(clicks, 0);
    harness::Click(*picture, 5, 5);
    EXPECT_TRUE(SpinUntil([&] { return clicks == 1; }));
}

// Esc and Enter end a modal showing as its close does; outside one they do nothing, and do
// not close the program.
TEST_F(Modal, EscOrEnterEndsAModalShowingWithCancel) {
    // Both keys run the same course; the Close at the end makes ShowModal return even when the key
    // did nothing, so a failure shows as a false flag rather than a hung test.
    for (const TKey key : {TKey::vkEscape, TKey::vkReturn}) {
        bool pressed = false;
        bool ended = false;
        RunSoon(&dialog, [&] {
            pressed = SpinUntil([&] { return Active(dialog); });
            harness::PressKey(key);
            ended = SpinUntil([&] { return dialog.ModalResult() != mrNone; });
            dialog.Close();  // ends a showing the key did not end
        });
        EXPECT_EQ(dialog.ShowModal(), mrCancel);
        EXPECT_TRUE(pressed) << "the dialog never had the focus";
        EXPECT_TRUE(ended) << (key == TKey::vkEscape ? "Esc" : "Enter") << " did not end it";
        EXPECT_FALSE(dialog.Visible());
    }
    // Second part: with no modal showing, the same keys go to an ordinary form of the application,
    // which must stay shown with the application still running.
    TForm* program = nullptr;
    application.CreateForm(program, "Program", 300, 10, 60, 60, 0);
    program->Show();
    ASSERT_TRUE(SpinUntil([&] { return Active(*program); }));
    for (const TKey key : {TKey::vkEscape, TKey::vkReturn}) {
        harness::PressKey(key);
    }
    harness::SpinFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(program->Visible());
    EXPECT_FALSE(application.Terminated());
}

// A form keeps its design place wherever all of it lies inside a monitor's work area; where
// it would leave the screen, it opens inside the work area, moved by as little as it takes,
// whether shown or shown modally.
TEST_F(Contract, AFormOpensWhereItCanBeReached) {
    // Only the first monitor's work area is used; every case expects a place inside it.
    const std::vector<MonitorBox> monitors = ScreenMonitors();
    ASSERT_FALSE(monitors.empty());
    const ScreenBox work = monitors.front().work;
    // Screen pixels: the form's design size times the scale.
    const ScreenBox size = TForm("Probe", 0, 0, 60, 40, 0).Window().ScreenBounds();
    // Design pixels to screen pixels: a 60-wide design that spans 120 screen pixels gives scale 2.
    const int scale = size.width / 60;
    // right and bottom are the greatest screen left and top at which the whole window still fits
    // inside the work area.
    const int right = work.Right() - size.width;
    const int bottom = work.Bottom() - size.height;
    struct Case {
        const char* what;
        int left;  // design pixels
        int top;
        ScreenBox placed;
    };
    // The second case starts 20 and 10 screen pixels short of the right and bottom edges and is
    // pulled back to right and bottom; the third starts 30 design pixels above and left of the
    // area and is pushed to its corner. Width and height of placed stay 0 and come from size
    // below.
    const Case cases[] = {
        {"at the work area's corner", right / scale, bottom / scale, {right, bottom, 0, 0}},
        {"past the bottom right",
         (work.Right() - 20) / scale,
         (work.Bottom() - 10) / scale,
         {right, bottom, 0, 0}},
        {"past the top left",
         work.left / scale - 30,
         work.top / scale - 30,
         {work.left, work.top, 0, 0}},
    };
    // Shown modally, the bounds are read from inside the modal loop, before Close ends it.
    for (const bool modal : {false, true}) {
        for (const Case& c : cases) {
            TForm form("Form", c.left, c.top, 60, 40, 0);
            ScreenBox seen;
            if (modal) {
                RunSoon(&form, [&] {
                    seen = form.Window().ScreenBounds();
                    form.Close();
                });
                form.ShowModal();
            } else {
                form.Show();
                seen = form.Window().ScreenBounds();
            }
            EXPECT_EQ(seen, (ScreenBox{c.placed.left, c.placed.top, size.width, size.height}))
                << c.what << (modal ? ", shown modally" : ", shown");
        }
    }
}

TEST_F(Contract, SetIconGivesTheWindowItsPicture) {
    TForm form("Form", 0, 0, 40, 40, 0);
    // A 16 by 16 picture with alpha in the high byte; the three bands give full, half and no
    // alpha.
    TPicture icon(16, 16, true);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Opaque red at the top, clear at the bottom, half-transparent blue between.
            icon.Row(y)[x] = y < 6 ? 0xFFFF0000u : y < 12 ? 0x80000080u : 0x00000000u;
        }
    }
    form.SetIcon(icon);
    form.Show();
    const TPicture shown = harness::WindowIcon(form);
    ASSERT_EQ(shown.Width(), 16);
    ASSERT_EQ(shown.Height(), 16);
    // Rows 0, 8 and 15 take one row from each band at the middle column; each byte may be 2 off,
    // room for rounding when colours are converted between straight and premultiplied.
    for (const int y : {0, 8, 15}) {
        const std::uint32_t want = icon.Pixel(7, y);
        const std::uint32_t got = shown.Pixel(7, y);
        // shift 0, 8, 16 and 24 pick blue, green, red and alpha in turn from 0xAARRGGBB.
        for (int shift = 0; shift < 32; shift += 8) {
            EXPECT_NEAR(static_cast<int>(got >> shift & 0xFF),
                        static_cast<int>(want >> shift & 0xFF), 2)
                << "row " << y << ", bits " << shift;
        }
    }
}

}  // namespace
}  // namespace colvexa::ui
