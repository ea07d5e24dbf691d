#include <QApplication>
#include <QMouseEvent>

#include "ui/framework/qt/widgets.h"
#include "ui/framework/widgetset.h"

namespace colvexa::ui {

namespace {

bool ToMouseButton(Qt::MouseButton qt, TMouseButton& button) {
    switch (qt) {
        case Qt::LeftButton:
            button = TMouseButton::mbLeft;
            return true;
        case Qt::RightButton:
            button = TMouseButton::mbRight;
            return true;
        case Qt::MiddleButton:
            button = TMouseButton::mbMiddle;
            return true;
        default:
            return false;
    }
}

}  // namespace

WidgetHandle::WidgetHandle(QWidget* parent) : QWidget(parent) {}

void WidgetHandle::mousePressEvent(QMouseEvent* event) {
    event->accept();
    TMouseButton button;
    if (control_ != nullptr && ToMouseButton(event->button(), button)) {
        const QPoint at = event->position().toPoint();
        control_->MouseDown(button, at.x(), at.y());
    }
}

void WidgetHandle::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (control_ != nullptr) {
        const QPoint at = event->position().toPoint();
        control_->MouseMove(at.x(), at.y());
    }
}

void WidgetHandle::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    TMouseButton button;
    if (control_ != nullptr && ToMouseButton(event->button(), button)) {
        const QPoint at = event->position().toPoint();
        control_->MouseUp(button, at.x(), at.y());
    }
}

QWidget* WidgetOf(const TControl* control) {
    return control != nullptr ? control->Handle() : nullptr;
}

WidgetHandle* CreateBareHandle(TControl&, WidgetHandle* parent) {
    return new WidgetHandle(parent);
}

void AttachHandle(WidgetHandle& handle, TControl& control) {
    handle.SetControl(control);
    handle.setObjectName(QString::fromStdString(control.Name()));
}

void DestroyHandle(WidgetHandle* handle) {
    delete handle;
}

int DragThreshold() {
    return QApplication::startDragDistance();
}

int TControl::Left() const {
    return handle_->x();
}
int TControl::Top() const {
    return handle_->y();
}
int TControl::Width() const {
    return handle_->width();
}
int TControl::Height() const {
    return handle_->height();
}

void TControl::SetCursor(TCursor cursor) {
    cursor_ = cursor;
    switch (cursor) {
        case TCursor::crCross:
            handle_->setCursor(Qt::CrossCursor);
            break;
        case TCursor::crHandPoint:
            handle_->setCursor(Qt::PointingHandCursor);
            break;
        case TCursor::crDefault:
            handle_->unsetCursor();
            break;
    }
}

}  // namespace colvexa::ui
