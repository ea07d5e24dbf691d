/*
 * The Qt half of the control layer. WidgetHandle is a QWidget that forwards mouse presses, moves
 * and releases to its attached control, and the free functions create, attach, place, set the
 * cursor of and destroy those widgets. Positions reach the control in the widget's own
 * coordinates, rounded to whole pixels. Every mouse event is accepted, so none goes on to a parent
 * widget, even with no control attached or an unmapped button.
 */
#include <QApplication>
#include <QMouseEvent>

#include "ui/framework/qt/widgets.h"
#include "ui/framework/widgetset.h"

namespace colvexa::ui {

namespace {

// Buttons with no TMouseButton give false and leave button unset; callers then skip the event.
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

// Moves are forwarded with no button check; TControl's own MouseMove ignores them.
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

// The control is not used here; with a null parent the widget is a top-level one.
WidgetHandle* CreateBareHandle(TControl&, WidgetHandle* parent) {
    return new WidgetHandle(parent);
}

void AttachHandle(WidgetHandle& handle, TControl& control) {
    handle.SetControl(control);
    // The control's name becomes the Qt object name, by which the widget can be found.
    handle.setObjectName(QString::fromStdString(control.Name()));
    // A control made on a form that is on screen already shows at once, as it would on any
    // widgetset; on one that is not, it shows with the form.
    if (handle.parentWidget() != nullptr) {
        handle.show();
    }
}

void DestroyHandle(WidgetHandle* handle) {
    // Any child widgets still on it go too, since Qt deletes children with their parent.
    delete handle;
}

int DragThreshold() {
    // Qt's start-drag distance, taken from the desktop settings.
    return QApplication::startDragDistance();
}

TBounds HandleBounds(const WidgetHandle& handle) {
    return {handle.x(), handle.y(), handle.width(), handle.height()};
}

void SetHandleBounds(WidgetHandle& handle, const TBounds& bounds) {
    handle.setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
}

void SetHandleCursor(WidgetHandle& handle, TCursor cursor) {
    switch (cursor) {
        case TCursor::crCross:
            handle.setCursor(Qt::CrossCursor);
            break;
        case TCursor::crHandPoint:
            handle.setCursor(Qt::PointingHandCursor);
            break;
        case TCursor::crDefault:
            // With its cursor unset, the widget shows its parent's cursor.
            handle.unsetCursor();
            break;
    }
}

}  // namespace colvexa::ui
