#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/framework/form.h"

namespace colvexa::ui {

class NativeApplication;

// "MYTOOL.EXE" or "/usr/bin/mytool.bin" -> "Mytool" / "mytool": the file name without its
// folder and without everything from the first ".", every character after the first in
// lower case.
std::string ApplicationTitle(std::string_view executablePath);

// The error box text: a "." is added when the message is not empty and its last character
// sorts after "." ("Out of memory" -> "Out of memory.", "Done!" stays).
std::string ExceptionMessageText(std::string_view message);

// The application object: owns the forms, runs the event loop and shows the exceptions that
// escape an event handler.
class TApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize() {}

    // Creates a form owned by the application; the first one becomes the main form.
    template <typename Form, typename... Args>
    void CreateForm(Form*& reference, Args&&... args) {
        auto form = std::make_unique<Form>(std::forward<Args>(args)...);
        reference = form.get();
        if (main_form_ == nullptr) {
            main_form_ = form.get();
        }
        forms_.push_back(std::move(form));
    }

    // Shows the main form and processes events until Terminate.
    void Run();
    // Ends Run, and any modal showing within it; before Run, Run then returns at once.
    void Terminate();
    bool Terminated() const { return terminated_; }

    TForm* MainForm() const { return main_form_; }
    const std::string& Title() const { return title_; }

    // One modal error box: the message (with the "." rule), the title as caption, the stop
    // icon and an OK button.
    void ShowException(const std::string& message);
    // Shows an escaped exception; EAbort is dropped silently.
    void HandleException(std::exception_ptr exception);
    // Shows an exception that ended the start-up, any one: the forms made so far are
    // destroyed first, so that nothing of theirs (a timer's tick) runs behind the box.
    void ShowStartupException(std::exception_ptr exception);

private:
    void DestroyForms();

    std::string title_;
    std::unique_ptr<NativeApplication> native_;
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* main_form_ = nullptr;
    bool running_ = false;
    bool terminated_ = false;
};

// The one application object, while it exists.
extern TApplication* Application;

// The program's start: Initialize, createForms, Run until the main form closes. Returns 0
// after a normal close; an error during start-up is shown with ShowStartupException and
// gives 1.
int RunApplication(TApplication& application,
                   const std::function<void(TApplication&)>& createForms);

}  // namespace colvexa::ui
