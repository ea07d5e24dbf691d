#pragma once

#include "ui/framework/control.h"
#include "ui/framework/picture.h"

namespace colvexa::ui {

// A picture drawn at its natural size at the top-left corner, blended over the window.
class TImage : public TControl {
public:
    TImage(TControl* parent, const char* name, int left, int top, int width, int height);

    void SetPicture(const TPicture& picture);
    const TPicture& Picture() const { return picture_; }

private:
    TPicture picture_;
};

}  // namespace colvexa::ui
