#pragma once

#include <functional>
#include <string>

#include <QMessageBox>
#include <QPoint>

#include "testkit/wait.h"
#include "ui/framework/control.h"
#include "ui/framework/form.h"
#include "ui/framework/qt/widgets.h"

namespace colvexa::test {

// What the error box showed.
struct ShownBox {
    int count = 0;
    std::string text;
    std::string caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
};

// Answers every error box that opens while it lives, recording what it showed.
class BoxAnswerer {
public:
    BoxAnswerer();
    ~BoxAnswerer();
    const ShownBox& Shown() const { return shown_; }

private:
    ShownBox shown_;
    class Poller;
    Poller* poller_;
};

// Presses and releases mouse buttons the way the desktop delivers them to widgets.
void Press(const ui::TControl* control, Qt::MouseButton button, QPoint at = QPoint(1, 1));
void Release(const ui::TControl* control, Qt::MouseButton button, QPoint at = QPoint(1, 1));
void Click(const ui::TControl* control, QPoint at = QPoint(1, 1));

// The Qt widget behind a control or a form.
inline QWidget* W(const ui::TControl* control) {
    return ui::WidgetOf(control);
}
inline QWidget* W(const ui::TForm& form) {
    return ui::WidgetOf(form);
}

// Runs the event loop while waiting: the pump for test::WaitUntil.
void ProcessEvents();

}  // namespace colvexa::test
