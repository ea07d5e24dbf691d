/*
 * Implements a label's widget. With a desktop font it draws the cached UTF-16 caption through
 * TextOutW; for the readout font it fills a block per glyph pixel. It can first fill its box
 * white. On a rescale the font is remade and the label resizes itself through AdjustSize. Repaint
 * keeps the accessible window over the label.
 */
#include "ui/framework/label.h"

#include "ui/framework/readout_font.h"
#include "ui/framework/widgetset.h"
#include "ui/framework/win32/widgets.h"

namespace colvexa::ui {

namespace {

// The widget of a TLabel, which paints what its label holds. Screen readers find each label
// as a static text named by its caption: an owner-drawn STATIC window over the label that
// draws nothing and lets the mouse through to the form. It is made once the form is on
// screen, not with the label: the windows of a form's labels took a tenth of the start under
// wine.
class LabelWidget : public WidgetHandle {
public:
    // Position is set directly rather than through SetBounds. Width and height stay zero until the
    // label sizes itself.
    LabelWidget(WidgetHandle* parent, int left, int top) : WidgetHandle(parent) {
        this->left = left;
        this->top = top;
    }

    ~LabelWidget() override {
        if (font_ != nullptr) {
            DeleteObject(font_);
        }
        if (accessible_ != nullptr) {
            DestroyWindow(accessible_);
        }
    }

    // Valid only once AttachHandle has tied this widget to a TLabel.
    const TLabel& Label() const { return static_cast<const TLabel&>(*control); }

    // A null font leaves none, which is the readout path. wide_ is refreshed only when a desktop
    // font is set, matching CaptionChanged.
    void SetFont(const TFont* font) {
        if (font_ != nullptr) {
            DeleteObject(font_);
            font_ = nullptr;
        }
        if (font != nullptr) {
            font_ = CreateDesktopFont(*font, scale);
            wide_ = Widen(Label().Caption());
        }
    }

    // The accessible window's text follows the caption, so screen readers hear the change.
    void CaptionChanged() {
        if (!Label().UsesReadoutFont()) {
            wide_ = Widen(Label().Caption());
        }
        if (accessible_ != nullptr) {
            SetWindowTextW(accessible_, Widen(Label().Caption()).c_str());
        }
    }

    // Measured on the screen's DC with font_. The width comes from the text extent and the height
    // from tmHeight. Example at scale 2: an extent of 41 gives 21 and a tmHeight of 26 gives 13.
    TSize Measure() const {
        HDC screen = GetDC(nullptr);
        const HGDIOBJ previous = SelectObject(screen, font_);
        SIZE extent{};
        GetTextExtentPoint32W(screen, wide_.c_str(), static_cast<int>(wide_.size()), &extent);
        TEXTMETRICW metrics{};
        GetTextMetricsW(screen, &metrics);
        SelectObject(screen, previous);
        ReleaseDC(nullptr, screen);
        // Design pixels, rounded up so that no screen pixel of the text is cut off.
        return {static_cast<int>((extent.cx + scale - 1) / scale),
                static_cast<int>((metrics.tmHeight + scale - 1) / scale)};
    }

    // Moves the accessible window onto the widget's current box without repainting it, since it
    // draws nothing.
    void Repaint() {
        Invalidate();
        if (accessible_ != nullptr) {
            const POINT origin = Origin();
            MoveWindow(accessible_, origin.x * scale, origin.y * scale, width * scale,
                       height * scale, FALSE);
        }
    }

    // Runs once, and only after the form has a window. The STATIC window is a child of the form's
    // window, placed in screen pixels.
    void Shown() {
        if (accessible_ != nullptr || window == nullptr) {
            return;
        }
        const POINT origin = Origin();
        accessible_ = CreateWindowExW(0, L"STATIC", Widen(Label().Caption()).c_str(),
                                      WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, origin.x * scale,
                                      origin.y * scale, width * scale, height * scale, window,
                                      nullptr, nullptr, nullptr);
    }

protected:
    // The font is rebuilt at the new scale only if a desktop font is set. AdjustSize then refits
    // the label to the re-measured text.
    void Rescaled() override {
        if (font_ != nullptr) {
            SetFont(&Label().Font());
        }
        static_cast<TLabel*>(control)->AdjustSize();
    }

    // The white fill covers the whole box in screen pixels, before either kind of text is drawn.
    void Paint(HDC dc, int x, int y) const override {
        const TLabel& label = Label();
        if (label.FillsBackground()) {
            const RECT box{x, y, x + width * scale, y + height * scale};
            FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        }
        if (label.UsesReadoutFont()) {
            PaintReadoutText(dc, x, y);
            return;
        }
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, ToColorRef(label.FontColor()));
        // TA_TOP makes y the top of the text cell, not its baseline.
        SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
        const HGDIOBJ previous = SelectObject(dc, font_);
        TextOutW(dc, x, y, wide_.c_str(), static_cast<int>(wide_.size()));
        SelectObject(dc, previous);
    }

private:
    // Every font pixel is a solid block of scale × scale screen pixels.
    void PaintReadoutText(HDC dc, int x, int y) const {
        // Example: at scale 2, character i = 2 starts 4 × kReadoutGlyphWidth screen pixels right
        // of x. The brush lives only for this paint.
        const std::string& caption = Label().Caption();
        HBRUSH ink = CreateSolidBrush(ToColorRef(Label().FontColor()));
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

    HFONT font_ = nullptr;
    std::wstring wide_;
    HWND accessible_ = nullptr;
};

// Unchecked downcast, valid only for handles made by CreateLabelHandle.
LabelWidget& Widget(WidgetHandle& handle) {
    return static_cast<LabelWidget&>(handle);
}

}  // namespace

// Takes only a position: the size stays zero until the label measures its caption.
WidgetHandle* CreateLabelHandle(TControl* parent, int left, int top) {
    return new LabelWidget(parent != nullptr ? parent->Handle() : nullptr, left, top);
}

void SetLabelFont(WidgetHandle& handle, const TFont* font) {
    Widget(handle).SetFont(font);
}

TSize MeasureLabelText(WidgetHandle& handle) {
    return Widget(handle).Measure();
}

void LabelCaptionChanged(WidgetHandle& handle) {
    Widget(handle).CaptionChanged();
}

void RepaintLabel(WidgetHandle& handle) {
    Widget(handle).Repaint();
}

void LabelShown(WidgetHandle& handle) {
    Widget(handle).Shown();
}

}  // namespace colvexa::ui
