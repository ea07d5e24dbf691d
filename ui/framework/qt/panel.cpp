/*
 * A panel is a widget filled wholly with one colour: clBtnFace until PaintPanel sets another
 * colour and schedules a repaint.
 */
#include "ui/framework/widgetset.h"

#include <QPainter>

#include "ui/framework/qt/color.h"
#include "ui/framework/qt/widgets.h"

namespace colvexa::ui {

namespace {

class PanelWidget : public WidgetHandle {
public:
    explicit PanelWidget(QWidget* parent) : WidgetHandle(parent) {
        // The widget is opaque because paintEvent fills its whole rect, so Qt skips painting the
        // parent beneath it.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    TColor color = clBtnFace;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), ToQColor(color)); }
};

}  // namespace

WidgetHandle* CreatePanelHandle(TControl* parent, int left, int top, int width, int height) {
    auto* widget = new PanelWidget(WidgetOf(parent));
    widget->setGeometry(left, top, width, height);
    return widget;
}

void PaintPanel(WidgetHandle& handle, TColor color) {
    auto& widget = static_cast<PanelWidget&>(handle);
    widget.color = color;
    widget.update();
}

}  // namespace colvexa::ui
