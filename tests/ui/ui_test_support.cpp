/*
 * Drives widgets from tests: mouse presses go through QTest, and ProcessEvents pumps events for up
 * to 10 ms. BoxAnswerer's Poller checks every 10 ms for a modal QMessageBox, copies its text,
 * caption, icon and buttons into the shared ShownBox, then accepts it.
 */
#include "tests/ui/ui_test_support.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace colvexa::test {

class BoxAnswerer::Poller : public QObject {
public:
    explicit Poller(ShownBox& shown) : shown_(shown) {
        // The timer fires only while an event loop runs, such as the box's own modal loop or
        // ProcessEvents. Each box found raises count before accept closes it.
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            ++shown_.count;
            shown_.text = box->text().toStdString();
            shown_.caption = box->windowTitle().toStdString();
            shown_.icon = box->icon();
            shown_.buttons = static_cast<int>(box->standardButtons());
            box->accept();
        });
        timer_.start(10);
    }

private:
    ShownBox& shown_;
    QTimer timer_;
};

// shown_ is declared before poller_, so the Poller binds to a ShownBox that is already built.
// Deleting the Poller stops its timer.
BoxAnswerer::BoxAnswerer() : poller_(new Poller(shown_)) {}
BoxAnswerer::~BoxAnswerer() {
    delete poller_;
}

void Press(const ui::TControl* control, Qt::MouseButton button, QPoint at) {
    QTest::mousePress(W(control), button, Qt::NoModifier, at);
}

void Release(const ui::TControl* control, Qt::MouseButton button, QPoint at) {
    QTest::mouseRelease(W(control), button, Qt::NoModifier, at);
}

void Click(const ui::TControl* control, QPoint at) {
    Press(control, Qt::LeftButton, at);
    Release(control, Qt::LeftButton, at);
}

void ProcessEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace colvexa::test
