#include "ui/framework/image.h"

#include <QPainter>

#include "ui/framework/qt/widgets.h"

namespace colvexa::ui {

namespace {

class ImageWidget : public WidgetHandle {
public:
    using WidgetHandle::WidgetHandle;

    void SetPicture(const QImage& picture) {
        picture_ = picture;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), picture_);
    }

private:
    QImage picture_;
};

WidgetHandle* MakeImageWidget(TControl* parent, int left, int top, int width, int height) {
    auto* widget = new ImageWidget(WidgetOf(parent));
    widget->setGeometry(left, top, width, height);
    return widget;
}

}  // namespace

TImage::TImage(TControl* parent, const char* name, int left, int top, int width, int height)
    : TControl(parent, parent, name, MakeImageWidget(parent, left, top, width, height)) {}

void TImage::SetPicture(const TPicture& picture) {
    picture_ = picture;
    static_cast<ImageWidget*>(Handle())->SetPicture(ToQImage(picture_));
}

}  // namespace colvexa::ui
