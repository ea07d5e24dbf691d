/*
 * TPanel stores its colour, starting as clBtnFace, and passes each new one to the widgetset's
 * PaintPanel; an unchanged colour skips the repaint.
 */
#include "ui/framework/panel.h"

#include "ui/framework/widgetset.h"

namespace colvexa::ui {

TPanel::TPanel(TControl* parent, const char* name, int left, int top, int width, int height)
    : TControl(parent, parent, name, CreatePanelHandle(parent, left, top, width, height)) {}

void TPanel::SetColor(TColor color) {
    if (color == color_) {
        return;
    }
    color_ = color;
    PaintPanel(*Handle(), color);
}

}  // namespace colvexa::ui
