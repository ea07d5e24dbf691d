#include "ui/framework/widgetset.h"
#include "ui/framework/win32/widgets.h"

namespace colvexa::ui {

// The title comes from the executable's file name: COLVEXA.EXE gives "Colvexa".
std::string ExecutablePath(int, char**) {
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

// The thread's message queue is all the application needs.
std::unique_ptr<NativeApplication> StartWidgetset(int&, char**, const std::string&) {
    return std::make_unique<NativeApplication>();
}

void RunMessageLoop() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void QuitMessageLoop() {
    PostQuitMessage(0);
}

bool ProcessMessage() {
    MSG message;
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
        // The program is ending: the main loop must see the quit too.
        PostQuitMessage(static_cast<int>(message.wParam));
        return false;
    }
    if (got < 0) {
        return false;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
    return true;
}

void ShowErrorBox(const std::string& caption, const std::string& text) {
    // Task-modal: every window of the program waits for the box.
    MessageBoxW(nullptr, Widen(text).c_str(), Widen(caption).c_str(),
                MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

}  // namespace colvexa::ui
