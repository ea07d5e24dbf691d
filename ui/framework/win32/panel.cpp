#include "ui/framework/panel.h"

#include "ui/framework/win32/widgets.h"

namespace colvexa::ui {

namespace {

class PanelWidget : public WidgetHandle {
public:
    using WidgetHandle::WidgetHandle;

    TColor color = clBtnFace;

protected:
    void Paint(HDC dc, int x, int y) const override {
        const RECT box{x, y, x + width * scale, y + height * scale};
        SetDCBrushColor(dc, ToColorRef(color));
        FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    }
};

WidgetHandle* MakePanelWidget(TControl* parent, int left, int top, int width, int height) {
    auto* widget = new PanelWidget(parent != nullptr ? parent->Handle() : nullptr);
    widget->SetBounds(left, top, width, height);
    return widget;
}

}  // namespace

TPanel::TPanel(TControl* parent, const char* name, int left, int top, int width, int height)
    : TControl(parent, parent, name, MakePanelWidget(parent, left, top, width, height)) {}

void TPanel::SetColor(TColor color) {
    if (color == color_) {
        return;
    }
    color_ = color;
    auto* widget = static_cast<PanelWidget*>(Handle());
    widget->color = color;
    widget->Invalidate();
}

}  // namespace colvexa::ui
