#include "ui/framework/application.h"

#include <QAccessible>
#include <QApplication>
#include <QMessageBox>

#include "ui/framework/qt/label_accessible.h"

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

}  // namespace

struct TApplication::Impl {
    Impl(int& argc, char** argv) : app(argc, argv) {}
    QtApplication app;
};

TApplication::TApplication(int& argc, char** argv)
    : impl_(std::make_unique<Impl>(argc, argv)),
      title_(ApplicationTitle(argc > 0 && argv[0] != nullptr ? argv[0] : "")) {
    impl_->app.setApplicationName(QString::fromStdString(title_));
    // The main form's close ends the program; the hidden About window never keeps it alive.
    impl_->app.setQuitOnLastWindowClosed(false);
    // Before any window exists, so screen readers see the labels' texts from the start.
    QAccessible::installFactory(&LabelAccessibleFactory);
    Application = this;
}

TApplication::~TApplication() {
    forms_.clear();
    Application = nullptr;
}

void TApplication::Run() {
    if (main_form_ != nullptr) {
        main_form_->Show();
    }
    impl_->app.exec();
}

void TApplication::Terminate() {
    impl_->app.quit();
}

void TApplication::ShowException(const std::string& message) {
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title_),
                    QString::fromStdString(ExceptionMessageText(message)), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ExceptionBox"));
    box.exec();
}

}  // namespace colvexa::ui
