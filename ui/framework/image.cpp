/*
 * TImage keeps its own copy of the picture and hands it to the widget that the widgetset made for
 * it, which draws it.
 */
#include "ui/framework/image.h"

#include "ui/framework/widgetset.h"

namespace colvexa::ui {

TImage::TImage(TControl* parent, const char* name, int left, int top, int width, int height)
    : TControl(parent, parent, name, CreateImageHandle(parent, left, top, width, height)) {}

void TImage::SetPicture(const TPicture& picture) {
    picture_ = picture;
    ShowPicture(*Handle(), picture_);
}

}  // namespace colvexa::ui
