#include "ui/framework/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QWindow>

#include "ui/framework/qt/widgets.h"
#include "ui/framework/widgetset.h"

namespace colvexa::ui {

namespace {

// The window itself: a close request from the desktop and the keys Esc and Enter go through
// the form.
class FormWidget : public QWidget {
public:
    FormWidget(TForm& form, Qt::WindowFlags flags) : QWidget(nullptr, flags), form_(form) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        form_.Close();
    }

    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        const bool handled =
            (key == Qt::Key_Escape && form_.KeyDown(TKey::vkEscape)) ||
            ((key == Qt::Key_Return || key == Qt::Key_Enter) && form_.KeyDown(TKey::vkReturn));
        if (!handled) {
            QWidget::keyPressEvent(event);
        }
    }

private:
    TForm& form_;
};

// Moves the window by the pointer's travel until the left button is released.
class PointerFollower : public QObject {
public:
    PointerFollower(QWidget& window, QPoint start)
        : window_(&window), start_(start), origin_(window.pos()) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (window_ == nullptr) {
            deleteLater();
            return false;
        }
        if (event->type() == QEvent::MouseMove) {
            const auto* move = static_cast<QMouseEvent*>(event);
            window_->move(origin_ + (move->globalPosition().toPoint() - start_));
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            qApp->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
    QPoint start_;
    QPoint origin_;
};

class QtFormWindow : public FormWindow {
public:
    QtFormWindow(TForm& form, const FormDesign& design)
        : window(form, Qt::Window | Qt::FramelessWindowHint |
                           (design.stayOnTop ? Qt::WindowStaysOnTopHint : Qt::WindowFlags())) {
        window.setObjectName(QString::fromLatin1(design.name));
        QPalette white = window.palette();
        white.setColor(QPalette::Window, Qt::white);
        window.setPalette(white);
        window.setAutoFillBackground(true);
        client = new WidgetHandle(&window);
        // An opaque client: a transparent label's repaint then stops at the client and does
        // not repaint the window under it as well. The same white either way.
        client->setAutoFillBackground(true);
        window.setFixedSize(design.clientWidth + 2 * design.borderWidth,
                            design.clientHeight + 2 * design.borderWidth);
        client->setGeometry(design.borderWidth, design.borderWidth, design.clientWidth,
                            design.clientHeight);
        window.move(design.left, design.top);
        window.setWindowTitle(QString::fromStdString(design.title));
    }

    WidgetHandle* ClientHandle() override { return client; }
    void Show() override { window.show(); }
    void Hide() override { window.hide(); }
    bool Visible() const override { return window.isVisible(); }
    TBounds Bounds() const override {
        return {window.x(), window.y(), window.width(), window.height()};
    }
    ScreenBox ScreenBounds() const override {
        const QRect frame = window.frameGeometry();
        return {frame.x(), frame.y(), frame.width(), frame.height()};
    }
    void MoveOnScreen(int left, int top) override { window.move(left, top); }
    void SetIcon(const TPicture& icon) override {
        window.setWindowIcon(QIcon(QPixmap::fromImage(ToQImage(icon))));
    }

    void BeginModal() override {
        previouslyActive = QApplication::activeWindow();
        window.setWindowModality(Qt::ApplicationModal);
        window.show();
        window.raise();
        window.activateWindow();
    }

    void EndModal() override {
        window.hide();
        window.setWindowModality(Qt::NonModal);
        if (previouslyActive != nullptr && previouslyActive->isVisible()) {
            previouslyActive->activateWindow();
        }
    }

    void FollowPointer(const TControl& pressed, int x, int y) override {
        const QWidget* widget = pressed.Handle();
        new PointerFollower(window,
                            widget != nullptr ? widget->mapToGlobal(QPoint(x, y)) : QCursor::pos());
    }

    std::uintptr_t NativeId() const override {
        return static_cast<std::uintptr_t>(window.internalWinId());
    }

    void Raise() override { window.raise(); }

    bool StartToolkitMove() override {
        QWindow* handle = window.windowHandle();
        return handle != nullptr && handle->startSystemMove();
    }

    FormWidget window;
    WidgetHandle* client = nullptr;
    QPointer<QWidget> previouslyActive;
};

}  // namespace

std::unique_ptr<FormWindow> CreateFormWindow(TForm& form, const FormDesign& design) {
    return std::make_unique<QtFormWindow>(form, design);
}

QWidget* WidgetOf(const TForm& form) {
    return &static_cast<QtFormWindow&>(form.Window()).window;
}

}  // namespace colvexa::ui
