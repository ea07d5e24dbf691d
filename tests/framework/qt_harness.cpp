// The contract suite's harness on the Qt widgetset, on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <map>

#include "tests/framework/harness.h"
#include "ui/framework/qt/widgets.h"

namespace colvexa::ui::harness {

namespace {

// Collects the visible top-level widgets that are message boxes; a box that is hidden is left out.
std::vector<QMessageBox*> OpenBoxes() {
    std::vector<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box != nullptr && box->isVisible()) {
            boxes.push_back(box);
        }
    }
    return boxes;
}

TPicture ToPicture(const QImage& image) {
    // Converted to premultiplied ARGB32 so each scan line holds 0xAARRGGBB words, copied a row at
    // a time into the picture.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    TPicture picture(argb.width(), argb.height(), true);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(argb.constScanLine(y));
        std::copy(row, row + argb.width(), picture.Row(y));
    }
    return picture;
}

QWidget* Window(const TForm& form) {
    return WidgetOf(form);
}

}  // namespace

void Pump() {
    // Handles waiting events for at most 10 ms per call.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A QObject, so the timer connection ends with it; the 5 ms poll runs on the test's thread and
// keeps firing inside a box's nested loop, which is where the boxes are seen.
struct BoxAnswerer::Impl : QObject {
    explicit Impl(std::chrono::milliseconds after) : after(after) {
        connect(&poll, &QTimer::timeout, this, [this] { Poll(); });
        poll.start(5);
    }

    void Poll() {
        const std::vector<QMessageBox*> boxes = OpenBoxes();
        shown.mostAtOnce = std::max(shown.mostAtOnce, static_cast<int>(boxes.size()));
        for (QMessageBox* box : boxes) {
            // try_emplace notes a box the first time it is seen and starts its clock; shown then
            // describes the newest box.
            auto [seen, isNew] = opened.try_emplace(box);
            if (isNew) {
                seen->second.start();
                ++shown.count;
                shown.caption = box->windowTitle().toStdString();
                shown.text = box->text().toStdString();
                shown.stopIcon = box->icon() == QMessageBox::Critical;
                shown.buttons.clear();
                for (QAbstractButton* button : box->buttons()) {
                    // The standard OK button is reported as "OK" whatever text it carries.
                    shown.buttons.push_back(box->standardButton(button) == QMessageBox::Ok
                                                ? "OK"
                                                : button->text().toStdString());
                }
            }
            // Once a box has been open for after, it is accepted and forgotten.
            if (seen->second.elapsed() >= after.count()) {
                opened.erase(box);
                box->accept();
                return;  // one at a time: the inner loop ends first
            }
        }
    }

    std::chrono::milliseconds after;
    QTimer poll;
    std::map<QMessageBox*, QElapsedTimer> opened;
    ShownBoxes shown;
};

BoxAnswerer::BoxAnswerer(std::chrono::milliseconds after) : impl_(std::make_unique<Impl>(after)) {}
BoxAnswerer::~BoxAnswerer() = default;
ShownBoxes BoxAnswerer::Shown() const {
    return impl_->shown;
}

void Click(const TControl& control, int x, int y) {
    // Through the window, as the desktop delivers it: modality applies.
    QWidget* widget = WidgetOf(&control);
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(window, QPoint(x, y)));
}

void PressKey(TKey key) {
    QWindow* focus = QGuiApplication::focusWindow();
    if (focus != nullptr) {
        QTest::keyClick(focus, key == TKey::vkEscape ? Qt::Key_Escape : Qt::Key_Return);
    }
}

void RequestClose(const TForm& form) {
    QWindow* window = Window(form)->windowHandle();
    // Posted, not sent: the close event is handled the next time the loop runs.
    QCoreApplication::postEvent(window, new QCloseEvent);
}

bool TakesInput(const TForm& form) {
    QWidget* modal = QApplication::activeModalWidget();
    // While a modal widget is active only that widget takes input; with none, every form does.
    return modal == nullptr || modal == Window(form);
}

bool Active(const TForm& form) {
    return QApplication::activeWindow() == Window(form);
}

TPicture Grab(const TForm& form) {
    QWidget* client = WidgetOf(form.Client());
    // QWidget::grab renders the client widget itself, at its own size.
    return ToPicture(client->grab().toImage());
}

TPicture WindowIcon(const TForm& form) {
    const QIcon icon = Window(form)->windowIcon();
    const QList<QSize> sizes = icon.availableSizes();
    // An icon without sizes gives an empty picture; otherwise the first listed size is used.
    if (sizes.isEmpty()) {
        return {};
    }
    return ToPicture(icon.pixmap(sizes.first()).toImage());
}

namespace {

// Notes the paints of a window's widgets, in the client's coordinates.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* client) : client_(client) {}
    QRect painted;

protected:
    // Unions each paint rectangle into painted and returns false so the paint still happens.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            auto* widget = static_cast<QWidget*>(watched);
            const QRect rect = static_cast<QPaintEvent*>(event)->rect();
            // The rectangle's corner goes from the widget into window coordinates, then moves by
            // the client's offset in the window: a client at 2,2 turns window point 12,12 into
            // 10,10.
            painted |= QRect(widget->mapTo(client_->window(), rect.topLeft()), rect.size())
                           .translated(-client_->mapTo(client_->window(), QPoint(0, 0)));
        }
        return false;
    }

private:
    QWidget* client_;
};

}  // namespace

TBounds Repainted(const TForm& form, const std::function<void()>& action) {
    QWidget* window = Window(form);
    // Pending paints are handled before the filters go in, so earlier changes don't count; widgets
    // that action creates are not watched.
    QCoreApplication::processEvents();
    PaintRecorder recorder(WidgetOf(form.Client()));
    window->installEventFilter(&recorder);
    for (QWidget* child : window->findChildren<QWidget*>()) {
        child->installEventFilter(&recorder);
    }
    action();
    SpinFor(std::chrono::milliseconds(50));
    const QRect painted = recorder.painted;
    return {painted.x(), painted.y(), painted.width(), painted.height()};
}

}  // namespace colvexa::ui::harness

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Set before any test creates an application, so every one uses the offscreen platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    colvexa::ui::harness::Argv()[0] = argv[0];
    return RUN_ALL_TESTS();
}
