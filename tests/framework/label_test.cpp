// Labels: their sizes, what they paint and what they repaint.
#include <string>

#include "tests/framework/contract.h"
#include "ui/framework/label.h"
#include "ui/framework/panel.h"

namespace colvexa::ui {
namespace {

using harness::Grab;
using harness::Repainted;

// TColor keeps red in its low byte, while a grabbed pixel is 0xAARRGGBB, so the same opaque red
// reads 0xFFFF0000.
constexpr TColor kRed = 0x000000FF;
constexpr std::uint32_t kRedPixel = 0xFFFF0000u;
constexpr std::uint32_t kWhitePixel = 0xFFFFFFFFu;

// Whether any pixel of the box shows the colour.
bool Shows(const TPicture& picture, const TBounds& box, std::uint32_t pixel) {
    // Scans every pixel of the box and stops at the first match; a box of width or height 0 shows
    // nothing.
    for (int y = box.top; y < box.top + box.height; ++y) {
        for (int x = box.left; x < box.left + box.width; ++x) {
            if (picture.Pixel(x, y) == pixel) {
                return true;
            }
        }
    }
    return false;
}

// True when inner lies wholly inside outer; shared edges count as inside.
bool Within(const TBounds& inner, const TBounds& outer) {
    return inner.left >= outer.left && inner.top >= outer.top &&
           inner.left + inner.width <= outer.left + outer.width &&
           inner.top + inner.height <= outer.top + outer.height;
}

TBounds BoxOf(const TControl& control) {
    return {control.Left(), control.Top(), control.Width(), control.Height()};
}

class Labels : public Contract {
protected:
    TForm form{"Form", 20, 20, 120, 40, 2};

    // Waits until the form is visible, then spins 50 ms more so the first paints are done before a
    // test grabs or measures repaints.
    void Show() {
        form.Show();
        ASSERT_TRUE(harness::SpinUntil([&] { return form.Visible(); }));
        harness::SpinFor(std::chrono::milliseconds(50));
    }
};

TEST_F(Labels, InTheReadoutFontALabelIsSixPixelsACharacterAndEightHigh) {
    // Six pixels per character: "PIXEL:" has 6 characters, so 36; "[1919,1079]" has 11, so 66; an
    // empty caption is 0 wide; the single byte of the last caption counts as one character.
    const std::pair<const char*, int> cases[] = {
        {"", 0}, {"PIXEL:", 36}, {"[1919,1079]", 66}, {"\xa9", 6}};
    for (const auto& [caption, width] : cases) {
        TLabel label(form.Client(), "Label", 3, 4);
        label.SetCaption(caption);
        EXPECT_EQ(BoxOf(label).width, width) << caption;
        EXPECT_EQ(label.Height(), 8) << caption;
        EXPECT_EQ(label.Left(), 3);
        EXPECT_EQ(label.Top(), 4);
    }
}

TEST_F(Labels, TheSameTextDoesNothing) {
    TLabel* label = new TLabel(form.Client(), "Label", 10, 10);
    label->SetCaption("[10,20,30]");
    Show();
    // Setting the caption it already has repaints nothing, nor does clBlack, which this expects to
    // be the label's colour already; one changed digit must repaint.
    EXPECT_EQ(Repainted(form, [&] { label->SetCaption("[10,20,30]"); }).width, 0);
    EXPECT_EQ(Repainted(form, [&] { label->SetFontColor(clBlack); }).width, 0);
    EXPECT_GT(Repainted(form, [&] { label->SetCaption("[10,20,31]"); }).width, 0);
}

// Over nothing but the form's white, a transparent label paints the white itself and keeps
// the width of its longest text: a shorter one repaints the label's box alone.
TEST_F(Labels, OverPlainWhiteAShorterTextKeepsTheBoxAndRepaintsOnlyIt) {
    TLabel* label = new TLabel(form.Client(), "Label", 10, 10);
    label->SetCaption("[255,255,255]");
    const TBounds longest = BoxOf(*label);
    Show();
    const TBounds repainted = Repainted(form, [&] { label->SetCaption("[0,0,0]"); });
    EXPECT_EQ(BoxOf(*label).width, longest.width);
    EXPECT_GT(repainted.width, 0);
    EXPECT_TRUE(Within(repainted, longest));
    EXPECT_TRUE(label->FillsBackground());
    const TPicture shown = Grab(form);
    // "[0,0,0]" is 7 characters, 42 pixels wide; the tail is the rest of the longest box, where
    // "[255,255,255]" drew and where no black may remain.
    const TBounds tail{longest.left + 7 * 6, longest.top, longest.width - 7 * 6, 8};
    EXPECT_FALSE(Shows(shown, tail, 0xFF000000u)) << "the longer text is gone";
}

TEST_F(Labels, OverAnotherControlATransparentLabelFitsItsTextAndShowsWhatLiesBelow) {
    TPanel* below = new TPanel(form.Client(), "Panel", 0, 0, 120, 40);
    below->SetColor(kRed);
    TLabel* label = new TLabel(form.Client(), "Label", 10, 10);
    label->SetCaption("[255,255,255]");
    const int longest = label->Width();
    Show();
    label->SetCaption("[0,0,0]");
    // Over the panel the box shrinks to the text: 7 characters times 6 is 42.
    EXPECT_EQ(label->Width(), 42);
    EXPECT_LT(label->Width(), longest);
    EXPECT_FALSE(label->FillsBackground());
    harness::SpinFor(std::chrono::milliseconds(50));
    const TPicture shown = Grab(form);
    EXPECT_TRUE(Shows(shown, BoxOf(*label), kRedPixel)) << "between the glyphs";
    // "[255,255,255]" was 13 characters, 78 pixels; no white may be left in the 36 pixels past the
    // new 42.
    EXPECT_FALSE(Shows(shown, {label->Left() + 42, 10, 36, 8}, kWhitePixel))
        << "where the longer text was";
}

TEST_F(Labels, AnOpaqueLabelFillsItsBoxWithWhite) {
    TPanel* below = new TPanel(form.Client(), "Panel", 0, 0, 120, 40);
    below->SetColor(kRed);
    TLabel* label = new TLabel(form.Client(), "Label", 10, 10);
    // Opaque: the label fills its box with white over the red panel and draws black text on it.
    label->SetTransparent(false);
    label->SetCaption("HSV :");
    Show();
    const TPicture shown = Grab(form);
    EXPECT_FALSE(Shows(shown, BoxOf(*label), kRedPixel));
    EXPECT_TRUE(Shows(shown, BoxOf(*label), kWhitePixel));
    EXPECT_TRUE(Shows(shown, BoxOf(*label), 0xFF000000u));
}

// Measuring loads the font's files; a window that is never shown costs none.
TEST_F(Labels, InADesktopFontALabelMeasuresItsTextWhenFirstShown) {
    // A desktop font with fallback families at size 11; its sizes depend on the fonts installed,
    // so only bounds are checked.
    const TFont font{"Tahoma", {"DejaVu Sans", "Liberation Sans", "Arial"}, 11, false, false};
    TLabel* label = new TLabel(form.Client(), "Label", 10, 10);
    label->UseFont(font);
    label->SetCaption("Colvexa");
    // Until the form is first shown the label has not measured its text, so its width is 0.
    EXPECT_EQ(label->Width(), 0) << "not measured yet";
    Show();
    const int measured = label->Width();
    EXPECT_GT(measured, 30);
    EXPECT_GE(label->Height(), 11);
    form.Hide();
    label->SetCaption("Colvexa Colvexa");
    EXPECT_GT(label->Width(), measured) << "once shown, a new text is measured at once";
}

}  // namespace
}  // namespace colvexa::ui
