/*
 * Backs a TForm with a frameless top-level Qt widget held in Impl, and runs modal showings in a
 * nested QEventLoop. ShowModal sets modalLoop for the lifetime of that loop, so Modal() is true
 * only while it runs. During that time Close, the window's close event, and Esc or Enter all
 * become SetModalResult(mrCancel), which quits the loop instead of closing the window. Outside a
 * modal showing, closing the main form's window terminates the application. FollowPointer hands
 * window dragging to a self-deleting, application-wide event filter.
 */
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

#include "ui/framework/application.h"
#include "ui/framework/qt/widgets.h"

namespace colvexa::ui {

namespace {

// The window itself: its close goes through the form.
class FormWidget : public QWidget {
public:
    FormWidget(TForm& form, Qt::WindowFlags flags) : QWidget(nullptr, flags), form_(form) {}

protected:
    // The event is ignored during a modal showing because quitting the loop lets ShowModal hide
    // the window itself. Accepting it would close the window while loop.exec() is still running.
    void closeEvent(QCloseEvent* event) override {
        if (form_.Modal()) {
            event->ignore();
            form_.SetModalResult(mrCancel);
            return;
        }
        event->accept();
        // Only the main form's close terminates the application; closing any other form just
        // closes its window.
        if (Application != nullptr && Application->MainForm() == &form_) {
            Application->Terminate();
        }
    }

    // As a dialog: Esc, and Enter for its one command, close a modal showing.
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        // These keys act only during a modal showing; otherwise, and for any other key, the
        // default QWidget handling runs.
        if (form_.Modal() &&
            (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)) {
            form_.Close();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    TForm& form_;
};

// Moves the window by the pointer's travel until the left button is released.
class PointerFollower : public QObject {
public:
    // start is the pointer's global position at the press and origin is the window's position
    // then, so each move places the window at origin plus the pointer's travel. Example: pressed
    // at (100,100) with the window at (50,50); the pointer at (130,90) moves the window to
    // (80,40).
    PointerFollower(QWidget& window, QPoint start)
        : window_(&window), start_(start), origin_(window.pos()) {
        qApp->installEventFilter(this);
    }

protected:
    // Sees every event in the application and always returns false, so nothing is swallowed. If
    // the window was destroyed mid-drag, the QPointer reads null and the follower deletes itself.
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
            // Only the left button's release ends the drag; releases of other buttons leave it
            // running.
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

}  // namespace

// window is a member, so it lives and dies with the form. modalLoop points at ShowModal's
// stack-local loop only while that loop runs.
struct TForm::Impl {
    explicit Impl(TForm& form, Qt::WindowFlags flags) : window(form, flags) {}

    FormWidget window;
    QEventLoop* modalLoop = nullptr;
    int modalResult = mrNone;
};

QWidget* WidgetOf(const TForm& form) {
    return &form.Internals().window;
}

TForm::TForm(const char* name, int left, int top, int clientWidth, int clientHeight,
             int borderWidth, TFormStyle style)
    : TObject(nullptr, name),
      impl_(std::make_unique<Impl>(
          *this,
          Qt::Window | Qt::FramelessWindowHint |
              (style == TFormStyle::fsStayOnTop ? Qt::WindowStaysOnTopHint : Qt::WindowFlags()))) {
    QWidget& window = impl_->window;
    window.setObjectName(QString::fromLatin1(name));
    QPalette white = window.palette();
    white.setColor(QPalette::Window, Qt::white);
    window.setPalette(white);
    window.setAutoFillBackground(true);
    // The client is a child widget of the window, wrapped by a TControl named "Client" that the
    // form owns.
    auto* client = new WidgetHandle(&window);
    client_ = new TControl(this, nullptr, "Client", client);
    // An opaque client: a transparent label's repaint then stops at the client and does not
    // repaint the window under it as well. The same white either way.
    client->setAutoFillBackground(true);
    // The window is the client plus a border on each side. Example: client 200 × 100 with border 4
    // gives a fixed 208 × 108 window, with the client at (4,4).
    window.setFixedSize(clientWidth + 2 * borderWidth, clientHeight + 2 * borderWidth);
    client->setGeometry(borderWidth, borderWidth, clientWidth, clientHeight);
    window.move(left, top);
    // The taskbar and window list show the application's title, not the form's name.
    if (Application != nullptr) {
        window.setWindowTitle(QString::fromStdString(Application->Title()));
    }
}

TForm::~TForm() {
    // This runs in the destructor body, before impl_ is destroyed, so owned controls, whose
    // widgets are children of the window, go before the window does.
    DestroyOwned();
}

void TForm::Show() {
    // Moves a window that would open off the monitors' work areas back inside one before it
    // appears.
    KeepReachable(impl_->window);
    impl_->window.show();
}

void TForm::Hide() {
    impl_->window.hide();
}

bool TForm::Visible() const {
    return impl_->window.isVisible();
}

int TForm::Left() const {
    return impl_->window.x();
}
int TForm::Top() const {
    return impl_->window.y();
}
int TForm::Width() const {
    return impl_->window.width();
}
int TForm::Height() const {
    return impl_->window.height();
}

void TForm::SetIcon(const TPicture& icon) {
    impl_->window.setWindowIcon(QIcon(QPixmap::fromImage(ToQImage(icon))));
}

void TForm::Close() {
    // During a modal showing, closing only records mrCancel and quits the loop; ShowModal then
    // hides the window.
    if (Modal()) {
        SetModalResult(mrCancel);
        return;
    }
    impl_->window.close();
}

bool TForm::Modal() const {
    return impl_->modalLoop != nullptr;
}

void TForm::SetModalResult(int result) {
    impl_->modalResult = result;
    // mrNone never quits the loop. Any other result ends a running modal showing; outside one, the
    // result is only stored, and the next ShowModal resets it.
    if (impl_->modalLoop != nullptr && result != mrNone) {
        impl_->modalLoop->quit();
    }
}

// Blocks until SetModalResult receives a result other than mrNone, then hides the window and
// returns that result. The previously active window is held in a QPointer because it may be
// destroyed while the loop runs, and it is reactivated only if it still exists and is visible.
int TForm::ShowModal() {
    QWidget& window = impl_->window;
    QPointer<QWidget> previouslyActive = QApplication::activeWindow();
    impl_->modalResult = mrNone;
    window.setWindowModality(Qt::ApplicationModal);
    KeepReachable(window);
    window.show();
    window.raise();
    window.activateWindow();
    QEventLoop loop;
    impl_->modalLoop = &loop;
    loop.exec();
    impl_->modalLoop = nullptr;
    window.hide();
    if (previouslyActive != nullptr && previouslyActive->isVisible()) {
        previouslyActive->activateWindow();
    }
    return impl_->modalResult;
}

// x and y are in pressed's coordinates and are mapped to global ones to match the global positions
// the follower compares. A control without a widget falls back to the cursor's current position.
void TForm::FollowPointer(const TControl& pressed, int x, int y) {
    const QWidget* widget = pressed.Handle();
    new PointerFollower(impl_->window,
                        widget != nullptr ? widget->mapToGlobal(QPoint(x, y)) : QCursor::pos());
}

std::uintptr_t TForm::NativeId() const {
    return static_cast<std::uintptr_t>(impl_->window.internalWinId());
}

void TForm::Raise() {
    impl_->window.raise();
}

bool TForm::StartToolkitMove() {
    QWindow* handle = impl_->window.windowHandle();
    // Returns false when the window has no native window yet or the platform declines to start the
    // move.
    return handle != nullptr && handle->startSystemMove();
}

}  // namespace colvexa::ui
