#include <QAccessible>
#include <QApplication>
#include <QMessageBox>

#include "ui/framework/application.h"
#include "ui/framework/qt/label_accessible.h"
#include "ui/framework/widgetset.h"

namespace colvexa::ui {

namespace {

// Exceptions that escape an event handler run by Qt reach the application object.
class QtApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            if (Application == nullptr) {
                throw;
            }
            Application->HandleException(std::current_exception());
            return false;
        }
    }
};

class QtNativeApplication : public NativeApplication {
public:
    QtNativeApplication(int& argc, char** argv, const std::string& title) : app_(argc, argv) {
        app_.setApplicationName(QString::fromStdString(title));
        // The main form's close ends the program; the hidden About window never keeps it
        // alive.
        app_.setQuitOnLastWindowClosed(false);
        // Before any window exists, so screen readers see the labels' texts from the start.
        QAccessible::installFactory(&LabelAccessibleFactory);
    }
    ~QtNativeApplication() override { QAccessible::removeFactory(&LabelAccessibleFactory); }

private:
    QtApplication app_;
};

}  // namespace

std::string ExecutablePath(int argc, char** argv) {
    return argc > 0 && argv[0] != nullptr ? argv[0] : "";
}

std::unique_ptr<NativeApplication> StartWidgetset(int& argc, char** argv,
                                                  const std::string& title) {
    return std::make_unique<QtNativeApplication>(argc, argv, title);
}

void RunMessageLoop() {
    QApplication::exec();
}

void QuitMessageLoop() {
    QApplication::quit();
}

bool ProcessMessage() {
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return true;
}

void ShowErrorBox(const std::string& caption, const std::string& text) {
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption),
                    QString::fromStdString(text), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ExceptionBox"));
    box.exec();
}

}  // namespace colvexa::ui
