#include "ui/framework/application.h"

#include "ui/framework/win32/widgets.h"

namespace colvexa::ui {

namespace {

std::string ModuleFileName() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return Narrow(path);
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

struct TApplication::Impl {};

// The title comes from the executable's file name: COLVEXA.EXE gives "Colvexa".
TApplication::TApplication(int&, char**)
    : impl_(std::make_unique<Impl>()), title_(ApplicationTitle(ModuleFileName())) {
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
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void TApplication::Terminate() {
    PostQuitMessage(0);
}

void TApplication::ShowException(const std::string& message) {
    // Task-modal: every window of the program waits for the box.
    MessageBoxW(nullptr, Widen(ExceptionMessageText(message)).c_str(), Widen(title_).c_str(),
                MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

}  // namespace colvexa::ui
