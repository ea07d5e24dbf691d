#pragma once

#include "ui/framework/control.h"

namespace colvexa::ui {

// A flat rectangle of one colour. Setting the colour it already has does nothing.
class TPanel : public TControl {
public:
    TPanel(TControl* parent, const char* name, int left, int top, int width, int height);

    TColor Color() const { return color_; }
    void SetColor(TColor color);

private:
    TColor color_ = clBtnFace;
};

}  // namespace colvexa::ui
