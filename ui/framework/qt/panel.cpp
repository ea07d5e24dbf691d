#include "ui/framework/panel.h"

#include <QPainter>

#include "ui/framework/qt/color.h"
#include "ui/framework/qt/widgets.h"

namespace colvexa::ui {

namespace {

class PanelWidget : public WidgetHandle {
public:
    explicit PanelWidget(QWidget* parent) : WidgetHandle(parent) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    TColor color = clBtnFace;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), ToQColor(color)); }
};

WidgetHandle* MakePanelWidget(TControl* parent, int left, int top, int width, int height) {
    auto* widget = new PanelWidget(WidgetOf(parent));
    widget->setGeometry(left, top, width, height);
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
    widget->update();
}

}  // namespace colvexa::ui
