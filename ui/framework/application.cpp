/*
 * Holds the one application object and its path from start-up to exit. RunApplication calls
 * Initialize, then the caller's form factory, then Run. Run shows the main form and stays in the
 * widgetset's loop until Terminate quits it. Exceptions from handlers come back through
 * HandleHandlerException to HandleException, and those from start-up go to ShowStartupException,
 * which first drops the forms. The global Application points to the object from construction to
 * destruction, and forms_ owns every form made by CreateForm.
 */
#include "ui/framework/application.h"

#include "ui/framework/exception.h"
#include "ui/framework/handler.h"
#include "ui/framework/widgetset.h"

namespace colvexa::ui {

// The constructor sets it and the destructor clears it; while it is null, HandleHandlerException
// rethrows.
TApplication* Application = nullptr;

std::string ApplicationTitle(std::string_view executablePath) {
    const std::size_t slash = executablePath.find_last_of("/\\");
    std::string_view name =
        slash == std::string_view::npos ? executablePath : executablePath.substr(slash + 1);
    // It cuts at the first dot, not the last: "my.tool.exe" gives "my", and a name with no dot is
    // kept whole.
    name = name.substr(0, name.find('.'));
    std::string title(name);
    for (std::size_t i = 1; i < title.size(); ++i) {
        if (title[i] >= 'A' && title[i] <= 'Z') {
            title[i] = static_cast<char>(title[i] - 'A' + 'a');
        }
    }
    return title;
}

std::string ExceptionMessageText(std::string_view message) {
    std::string text(message);
    // The cast makes bytes above 127 compare as large, so a last byte of a multi-byte UTF-8
    // character also gets the dot.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
        text += '.';
    }
    return text;
}

// title_ is declared before native_, so it is built first and can be passed to StartWidgetset.
TApplication::TApplication(int& argc, char** argv)
    : title_(ApplicationTitle(ExecutablePath(argc, argv))),
      native_(StartWidgetset(argc, argv, title_)) {
    Application = this;
}

TApplication::~TApplication() {
    DestroyForms();
    Application = nullptr;
}

void TApplication::DestroyForms() {
    // main_form_ is cleared before the forms go, so it never points to a freed form; pop_back then
    // destroys them newest first.
    main_form_ = nullptr;
    while (!forms_.empty()) {
        forms_.pop_back();
    }
}

void TApplication::Run() {
    if (main_form_ != nullptr) {
        main_form_->Show();
    }
    // A Terminate that came before Run skips the loop entirely.
    if (!terminated_) {
        running_ = true;
        RunMessageLoop();
        running_ = false;
    }
}

void TApplication::Terminate() {
    terminated_ = true;
    // Only a running loop is told: a quit left for later would end the next loop, an error
    // box's.
    if (running_) {
        QuitMessageLoop();
    }
}

void TApplication::ShowException(const std::string& message) {
    ShowErrorBox(title_, ExceptionMessageText(message));
}

void TApplication::HandleException(std::exception_ptr exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowException(e.what());
    } catch (...) {
        // An exception that is not a std::exception carries no text, and an empty message gets no
        // dot, so the box has only its caption.
        ShowException("");
    }
}

void TApplication::ShowStartupException(std::exception_ptr exception) {
    DestroyForms();
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        ShowException(e.what());
    } catch (...) {
        ShowException("");
    }
}

int RunApplication(TApplication& application,
                   const std::function<void(TApplication&)>& createForms) {
    try {
        application.Initialize();
        createForms(application);
        application.Run();
        return 0;
    } catch (...) {
        application.ShowStartupException(std::current_exception());
    }
    return 1;  // the error was shown; the run did not succeed
}

void HandleHandlerException(std::exception_ptr exception) {
    // With no application object, the exception leaves the handler as if no one caught it.
    if (Application == nullptr) {
        std::rethrow_exception(exception);
    }
    Application->HandleException(exception);
}

}  // namespace colvexa::ui
