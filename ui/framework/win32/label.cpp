#include "ui/framework/label.h"

#include <algorithm>

#include "ui/framework/readout_font.h"
#include "ui/framework/win32/widgets.h"

namespace colvexa::ui {

namespace {

// The widget of a TLabel. Screen readers find each label as a static text named by its
// caption: an owner-drawn STATIC window over the label that draws nothing and lets the mouse
// through to the form. It is made once the form is on screen, not with the label: the
// windows of a form's labels took a tenth of the start under wine.
class LabelWidget : public WidgetHandle {
public:
    LabelWidget(WidgetHandle* parent, int left, int top) : WidgetHandle(parent) {
        this->left = left;
        this->top = top;
        height = kReadoutGlyphHeight;
        if (window != nullptr && IsWindowVisible(window)) {
            Shown();
        }
    }

    ~LabelWidget() override {
        if (font_ != nullptr) {
            DeleteObject(font_);
        }
        if (accessible_ != nullptr) {
            DestroyWindow(accessible_);
        }
    }

    std::string caption;
    bool readoutFont = true;
    bool transparent = true;
    TColor fontColor = clBlack;

    void SetCaption(std::string_view text) {
        caption.assign(text);
        if (!readoutFont) {
            wide_ = Widen(caption);
        }
        Measure();
        Invalidate();
        if (accessible_ != nullptr) {
            SetWindowTextW(accessible_, Widen(caption).c_str());
        }
    }

    void UseFont(const TFont& font) {
        if (font_ != nullptr) {
            DeleteObject(font_);
        }
        desktop_font_ = font;
        font_ = CreateDesktopFont(font, scale);
        readoutFont = false;
        wide_ = Widen(caption);
        Measure();
        Invalidate();
    }

    void UseReadoutFont() {
        readoutFont = true;
        Measure();
        Invalidate();
    }

protected:
    void Rescaled() override {
        if (font_ != nullptr) {
            DeleteObject(font_);
            font_ = CreateDesktopFont(desktop_font_, scale);
        }
        Measure();
    }

    void Shown() override {
        if (accessible_ != nullptr || window == nullptr) {
            return;
        }
        const POINT origin = Origin();
        accessible_ = CreateWindowExW(0, L"STATIC", Widen(caption).c_str(),
                                      WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, origin.x * scale,
                                      origin.y * scale, width * scale, height * scale, window,
                                      nullptr, nullptr, nullptr);
    }

    void Paint(HDC dc, int x, int y) const override {
        if (!transparent) {
            const RECT box{x, y, x + width * scale, y + height * scale};
            FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        }
        if (readoutFont) {
            PaintReadoutText(dc, x, y);
            return;
        }
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, ToColorRef(fontColor));
        SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
        const HGDIOBJ previous = SelectObject(dc, font_);
        TextOutW(dc, x, y, wide_.c_str(), static_cast<int>(wide_.size()));
        SelectObject(dc, previous);
    }

private:
    // Every font pixel is a solid block of scale × scale screen pixels.
    void PaintReadoutText(HDC dc, int x, int y) const {
        HBRUSH ink = CreateSolidBrush(ToColorRef(fontColor));
        for (std::size_t i = 0; i < caption.size(); ++i) {
            const int glyph = ReadoutGlyphIndex(caption[i]);
            const int cellX = x + static_cast<int>(i) * kReadoutGlyphWidth * scale;
            for (int row = 0; row < kReadoutGlyphHeight; ++row) {
                for (int column = 0; column < kReadoutGlyphWidth; ++column) {
                    if (ReadoutGlyphInk(glyph, column, row)) {
                        const RECT pixel{cellX + column * scale, y + row * scale,
                                         cellX + (column + 1) * scale, y + (row + 1) * scale};
                        FillRect(dc, &pixel, ink);
                    }
                }
            }
        }
        DeleteObject(ink);
    }

    void Measure() {
        int newWidth = ReadoutTextWidth(caption);
        int newHeight = kReadoutGlyphHeight;
        if (!readoutFont) {
            HDC screen = GetDC(nullptr);
            const HGDIOBJ previous = SelectObject(screen, font_);
            SIZE extent{};
            GetTextExtentPoint32W(screen, wide_.c_str(), static_cast<int>(wide_.size()), &extent);
            TEXTMETRICW metrics{};
            GetTextMetricsW(screen, &metrics);
            SelectObject(screen, previous);
            ReleaseDC(nullptr, screen);
            // Design pixels, rounded up so that no screen pixel of the text is cut off.
            newWidth = (extent.cx + scale - 1) / scale;
            newHeight = (metrics.tmHeight + scale - 1) / scale;
        }
        SetBounds(left, top, newWidth, newHeight);
        if (accessible_ != nullptr) {
            const POINT origin = Origin();
            MoveWindow(accessible_, origin.x * scale, origin.y * scale, width * scale,
                       height * scale, FALSE);
        }
    }

    HFONT font_ = nullptr;
    TFont desktop_font_;  // what font_ was made from
    std::wstring wide_;
    HWND accessible_ = nullptr;
};

LabelWidget* Widget(const TLabel* label) {
    return static_cast<LabelWidget*>(label->Handle());
}

}  // namespace

TLabel::TLabel(TControl* parent, const char* name, int left, int top)
    : TControl(parent, parent, name,
               new LabelWidget(parent != nullptr ? parent->Handle() : nullptr, left, top)) {}

const std::string& TLabel::Caption() const {
    return Widget(this)->caption;
}

void TLabel::SetCaption(std::string_view caption) {
    if (caption == Widget(this)->caption) {
        return;
    }
    Widget(this)->SetCaption(caption);
}

void TLabel::UseReadoutFont() {
    Widget(this)->UseReadoutFont();
}

void TLabel::UseFont(const TFont& font) {
    Widget(this)->UseFont(font);
}

bool TLabel::UsesReadoutFont() const {
    return Widget(this)->readoutFont;
}

void TLabel::SetTransparent(bool transparent) {
    Widget(this)->transparent = transparent;
    Widget(this)->Invalidate();
}

bool TLabel::Transparent() const {
    return Widget(this)->transparent;
}

void TLabel::SetFontColor(TColor color) {
    if (color == Widget(this)->fontColor) {
        return;
    }
    Widget(this)->fontColor = color;
    Widget(this)->Invalidate();
}

TColor TLabel::FontColor() const {
    return Widget(this)->fontColor;
}

}  // namespace colvexa::ui
