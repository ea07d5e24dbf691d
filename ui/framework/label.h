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

    const std::string& Caption() const;
    void SetCaption(std::string_view caption);

    // The 6 x 8 readout font (the default), or a desktop font.
    void UseReadoutFont();
    void UseFont(const TFont& font);
    bool UsesReadoutFont() const;

    // Transparent labels paint only their text (the default); opaque ones fill their box
    // with white. A transparent label over nothing but its parent's plain white paints that
    // white itself, and its box keeps the width of its longest text: a new text then
    // repaints the label alone and not the parent under it.
    void SetTransparent(bool transparent);
    bool Transparent() const;
    void SetFontColor(TColor color);
    TColor FontColor() const;
};

}  // namespace colvexa::ui
