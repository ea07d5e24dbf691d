/*
 * A panel widget fills its box with a single colour. CreatePanelHandle places it on its parent's
 * widget, and PaintPanel stores a new colour and asks for a repaint.
 */
#include "ui/framework/widgetset.h"

#include "ui/framework/win32/widgets.h"

namespace colvexa::ui {

namespace {

class PanelWidget : public WidgetHandle {
public:
    using WidgetHandle::WidgetHandle;

    TColor color = clBtnFace;

protected:
    void Paint(HDC dc, int x, int y) const override {
        // The width and height are in design pixels, so multiplying by scale gives the
        // screen-pixel box.
        const RECT box{x, y, x + width * scale, y + height * scale};
        SetDCBrushColor(dc, ToColorRef(color));
        // The DC_BRUSH stock brush paints with the colour set just before, so no brush has to be
        // created or deleted.
        FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    }
};

}  // namespace

WidgetHandle* CreatePanelHandle(TControl* parent, int left, int top, int width, int height) {
    auto* widget = new PanelWidget(parent != nullptr ? parent->Handle() : nullptr);
    widget->SetBounds(left, top, width, height);
    return widget;
}

void PaintPanel(WidgetHandle& handle, TColor color) {
    // The handle must have come from CreatePanelHandle; the static_cast does no check.
    auto& widget = static_cast<PanelWidget&>(handle);
    widget.color = color;
    widget.Invalidate();
}

}  // namespace colvexa::ui
