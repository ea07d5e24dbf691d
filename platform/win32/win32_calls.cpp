#include "platform/win32/win32_calls.h"

#include <objbase.h>
#include <shellapi.h>

namespace colvexa::platform::win32 {

namespace {

// A function of a system DLL that only a link click needs, loaded at the first click:
// loading the shell and COM at every start cost a measurable part of it under wine.
template <typename Function>
Function SystemFunction(const wchar_t* dll, const char* name) {
    const HMODULE module = LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr) {
        return nullptr;
    }
    // Through void (*)(), the one cast between function pointer types that states no type.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace

std::optional<POINT> ReadCursor() {
    POINT point{};
    if (!GetCursorPos(&point)) {
        return std::nullopt;
    }
    return point;
}

std::uint32_t ReadPixel(int x, int y) {
    HDC screen = GetWindowDC(GetDesktopWindow());
    if (screen == nullptr) {
        return CLR_INVALID;
    }
    const COLORREF color = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return color;
}

namespace {

bool IsTopmost(HWND window) {
    return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

bool Overlap(HWND a, HWND b) {
    RECT first{};
    RECT second{};
    RECT both{};
    return GetWindowRect(a, &first) && GetWindowRect(b, &second) &&
           IntersectRect(&both, &first, &second);
}

// Whether the window is top-most already and no window that belongs below it covers it.
// Another top-most window above it keeps its place, as the system keeps the order among
// top-most windows: a second copy placed above it would otherwise place itself above in turn,
// and the two would trade places for as long as both run. So does a dialog it owns, which
// the system keeps above it.
bool OnTopAlready(HWND window) {
    if (!IsTopmost(window) || !IsWindowVisible(window)) {
        return false;
    }
    for (HWND above = GetTopWindow(nullptr); above != nullptr;
         above = GetWindow(above, GW_HWNDNEXT)) {
        if (above == window) {
            return true;
        }
        if (IsWindowVisible(above) && !IsTopmost(above) && GetWindow(above, GW_OWNER) != window &&
            Overlap(above, window)) {
            return false;
        }
    }
    return false;
}

}  // namespace

void PlaceTopmost(HWND window) {
    // Looking costs far less than a placement, which the system (and wine above all) carries
    // out in full even when nothing changes, 20 times a second.
    if (OnTopAlready(window)) {
        return;
    }
    RECT bounds{};
    if (!GetWindowRect(window, &bounds)) {
        return;
    }
    // SWP_NOACTIVATE: re-asserted every tick, the placement must never take the focus.
    SetWindowPos(window, HWND_TOPMOST, bounds.left, bounds.top, bounds.right - bounds.left,
                 bounds.bottom - bounds.top, SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

bool StartSystemMove(HWND window) {
    // The toolkit captured the mouse for the pressed control; the system's move needs it.
    ReleaseCapture();
    SendMessageW(window, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
    return true;
}

bool OpenAddress(const std::string& address) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, address.data(),
                                           static_cast<int>(address.size()), nullptr, 0);
    if (length <= 0 && !address.empty()) {
        return false;
    }
    std::wstring file(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, address.data(), static_cast<int>(address.size()), file.data(),
                        length);

    static const auto initialize =
        SystemFunction<decltype(&CoInitializeEx)>(L"ole32.dll", "CoInitializeEx");
    static const auto uninitialize =
        SystemFunction<decltype(&CoUninitialize)>(L"ole32.dll", "CoUninitialize");
    static const auto execute =
        SystemFunction<decltype(&ShellExecuteExW)>(L"shell32.dll", "ShellExecuteExW");
    if (initialize == nullptr || uninitialize == nullptr || execute == nullptr) {
        return false;
    }

    // Some shell handlers are COM objects; the shell asks for an initialised apartment.
    const HRESULT com = initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof(request);
    request.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_FLAG_DDEWAIT;
    request.hwnd = nullptr;
    request.lpVerb = L"Open";
    request.lpFile = file.c_str();
    request.nShow = SW_SHOWNORMAL;
    const bool opened = execute(&request) != FALSE;

    if (SUCCEEDED(com)) {
        uninitialize();
    }
    return opened;
}

bool OpenWithChooserForHtm() {
    // WinExec returns a value above 31 when the program was started.
    return WinExec("RunDLL32.exe Shell32.dll,OpenAs_RunDLL *.htm", SW_SHOWNORMAL) > 31;
}

}  // namespace colvexa::platform::win32
