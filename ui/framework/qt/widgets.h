#pragma once

// The Qt widgetset: the widgets behind the framework's controls and forms. For the widgetset
// itself and for tests that look at the widgets.

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include "ui/framework/control.h"
#include "ui/framework/font.h"
#include "ui/framework/form.h"
#include "ui/framework/picture.h"

namespace colvexa::ui {

// The widget of a control: it hands its mouse presses, moves and releases to the control.
class WidgetHandle : public QWidget {
public:
    explicit WidgetHandle(QWidget* parent);

    TControl* Control() const { return control_; }
    void SetControl(TControl& control) { control_ = &control; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TControl* control_ = nullptr;
};

// The widget of a control, of a form's window, and of a parent control (nullptr for none).
QWidget* WidgetOf(const TControl* control);
QWidget* WidgetOf(const TForm& form);

// Moves a window that would leave the screen where it is inside a monitor's work area
// (screen_place.h).
void KeepReachable(QWidget& window);

QImage ToQImage(const TPicture& picture);
QFont ToQFont(const TFont& font);

}  // namespace colvexa::ui
