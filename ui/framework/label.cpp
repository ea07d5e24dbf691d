/*
 * Sizes and repaints a label's widget as its caption, font or transparency change. Every change
 * ends in RepaintLabel. Size changes go through Resize, which measures in the fixed readout font
 * at once, or, once the label has been shown, asks the widgetset to measure its desktop font.
 * FillsBackground decides whether the label may paint its parent's white itself, which lets Resize
 * keep the widest text's width.
 */
#include "ui/framework/label.h"

#include <algorithm>

#include "ui/framework/readout_font.h"
#include "ui/framework/widgetset.h"

namespace colvexa::ui {

TLabel::TLabel(TControl* parent, const char* name, int left, int top)
    : TControl(parent, parent, name, CreateLabelHandle(parent, left, top)) {
    // Labels start in the readout font, so the box is sized at once to the empty caption.
    AdjustSize();
}

void TLabel::SetCaption(std::string_view caption) {
    if (caption == caption_) {
        return;
    }
    caption_.assign(caption);
    LabelCaptionChanged(*Handle());
    // Only a caption change keeps the width; font changes and the first showing size the box to
    // the text exactly.
    Resize(true);
    RepaintLabel(*Handle());
}

void TLabel::UseReadoutFont() {
    readout_font_ = true;
    SetLabelFont(*Handle(), nullptr);
    AdjustSize();
}

void TLabel::UseFont(const TFont& font) {
    readout_font_ = false;
    font_ = font;
    SetLabelFont(*Handle(), &font_);
    AdjustSize();
}

void TLabel::SetTransparent(bool transparent) {
    transparent_ = transparent;
    RepaintLabel(*Handle());
}

void TLabel::SetFontColor(TColor color) {
    if (color == font_color_) {
        return;
    }
    font_color_ = color;
    RepaintLabel(*Handle());
}

bool TLabel::FillsBackground() const {
    if (!transparent_) {
        return true;
    }
    const TControl* parent = Parent();
    if (parent == nullptr || !parent->PlainWhite()) {
        return false;
    }
    // Earlier siblings lie below this one.
    for (const TControl* sibling : parent->Controls()) {
        if (sibling == this) {
            return true;
        }
        // An earlier sibling under this label could show through, so the white must be left to the
        // parent.
        if (Overlaps(*sibling)) {
            return false;
        }
    }
    return true;
}

void TLabel::AdjustSize() {
    Resize(false);
    RepaintLabel(*Handle());
}

void TLabel::Shown() {
    if (!shown_) {
        shown_ = true;
        AdjustSize();
    }
    LabelShown(*Handle());
}

void TLabel::Resize(bool keepWidth) {
    // A desktop-font label keeps its current size until its first showing.
    if (!readout_font_ && !shown_) {
        return;
    }
    TSize size{ReadoutTextWidth(caption_), kReadoutGlyphHeight};
    if (!readout_font_) {
        size = MeasureLabelText(*Handle());
    }
    // A label that fills its own background keeps the width of its longest text: the fill
    // clears a shorter one, and the parent has nothing to repaint.
    if (keepWidth && FillsBackground()) {
        // Going from a 60-pixel caption to a 40-pixel one, the box stays 60 wide, so the fill
        // erases the old text's tail.
        size.width = std::max(size.width, Width());
    }
    // The position is kept; only the width and height change.
    SetHandleBounds(*Handle(), {Left(), Top(), size.width, size.height});
}

}  // namespace colvexa::ui
