/*
 * Provides image controls as widgets that paint a held QImage unscaled at their top-left corner,
 * clipped to their geometry. ShowPicture converts a TPicture and schedules a repaint.
 */
#include "ui/framework/picture.h"
#include "ui/framework/widgetset.h"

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

}  // namespace

WidgetHandle* CreateImageHandle(TControl* parent, int left, int top, int width, int height) {
    auto* widget = new ImageWidget(WidgetOf(parent));
    widget->setGeometry(left, top, width, height);
    return widget;
}

void ShowPicture(WidgetHandle& handle, const TPicture& picture) {
    // The cast requires that the handle came from CreateImageHandle.
    static_cast<ImageWidget&>(handle).SetPicture(ToQImage(picture));
}

}  // namespace colvexa::ui
