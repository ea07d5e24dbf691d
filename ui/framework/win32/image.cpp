/*
 * A widget that draws a TPicture at the top-left of its box, enlarged by the form's scale. It
 * keeps the picture and turns it into a bitmap, both on SetPicture and again on each rescale. It
 * then paints that bitmap, alpha-blended when the picture has alpha.
 */
#include "ui/framework/picture.h"
#include "ui/framework/widgetset.h"

#include "ui/framework/win32/widgets.h"

namespace colvexa::ui {

namespace {

class ImageWidget : public WidgetHandle {
public:
    using WidgetHandle::WidgetHandle;

    ~ImageWidget() override {
        if (bitmap_ != nullptr) {
            DeleteObject(bitmap_);
        }
    }

    // The copy is kept so that MakeBitmap can redraw the picture when the scale changes.
    void SetPicture(const TPicture& picture) {
        picture_ = picture;
        MakeBitmap();
    }

protected:
    void Rescaled() override { MakeBitmap(); }

    // x and y are in screen pixels. The bitmap is drawn at its scaled size whatever the widget's
    // box; PaintTree's clip keeps it inside the box.
    void Paint(HDC dc, int x, int y) const override {
        if (bitmap_ == nullptr) {
            return;
        }
        HDC source = CreateCompatibleDC(dc);
        const HGDIOBJ previous = SelectObject(source, bitmap_);
        if (alpha_) {
            const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
            AlphaBlend(dc, x, y, picture_width_, picture_height_, source, 0, 0, picture_width_,
                       picture_height_, blend);
        } else {
            BitBlt(dc, x, y, picture_width_, picture_height_, source, 0, 0, SRCCOPY);
        }
        SelectObject(source, previous);
        DeleteDC(source);
    }

private:
    // Example: a 16×16 picture at scale 3 gives a 48×48 bitmap. Invalidate makes the new image
    // appear.
    void MakeBitmap() {
        if (bitmap_ != nullptr) {
            DeleteObject(bitmap_);
        }
        bitmap_ = CreatePictureBitmap(picture_, scale);
        picture_width_ = picture_.Width() * scale;
        picture_height_ = picture_.Height() * scale;
        alpha_ = picture_.HasAlpha();
        Invalidate();
    }

    TPicture picture_;  // kept to be drawn again at another scale
    HBITMAP bitmap_ = nullptr;
    int picture_width_ = 0;
    int picture_height_ = 0;
    bool alpha_ = false;
};

}  // namespace

// A null parent makes a root widget with no window.
WidgetHandle* CreateImageHandle(TControl* parent, int left, int top, int width, int height) {
    auto* widget = new ImageWidget(parent != nullptr ? parent->Handle() : nullptr);
    widget->SetBounds(left, top, width, height);
    return widget;
}

// The downcast is unchecked, so the handle must come from CreateImageHandle.
void ShowPicture(WidgetHandle& handle, const TPicture& picture) {
    static_cast<ImageWidget&>(handle).SetPicture(picture);
}

}  // namespace colvexa::ui
