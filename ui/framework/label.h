#pragma once

#include <string>
#include <string_view>

#include "ui/framework/control.h"
#include "ui/framework/font.h"

namespace colvexa::ui {

// A one-line text that sizes itself to its text: at once in the readout font, and from the
// first showing of its window on in a desktop font. Setting the text it already shows does
// nothing: no conversion, no resize, no repaint. Screen readers read it as a static text
// named by its caption.
class TLabel : public TControl {
public:
    TLabel(TControl* parent, const char* name, int left, int top);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string_view caption);

    // The 6 x 8 readout font (the default), or a desktop font.
    void UseReadoutFont();
    void UseFont(const TFont& font);
    bool UsesReadoutFont() const { return readout_font_; }
    const TFont& Font() const { return font_; }

    // Transparent labels paint only their text (the default); opaque ones fill their box
    // with white. A transparent label over nothing but its parent's plain white paints that
    // white itself, and its box keeps the width of its longest text: a new text then
    // repaints the label alone and not the parent under it.
    void SetTransparent(bool transparent);
    bool Transparent() const { return transparent_; }
    void SetFontColor(TColor color);
    TColor FontColor() const { return font_color_; }

    // Whether the label fills its box with white before its text.
    bool FillsBackground() const;
    // Sizes the box to the text again, as after a change of the font's size on screen.
    void AdjustSize();

protected:
    void Shown() override;

private:
    void Resize(bool keepWidth);

    std::string caption_;
    TFont font_;
    bool readout_font_ = true;
    // A desktop font is measured when the label is first shown: the font files of a window
    // that is never shown are never loaded.
    bool shown_ = false;
    bool transparent_ = true;
    TColor font_color_ = clBlack;
};

}  // namespace colvexa::ui
