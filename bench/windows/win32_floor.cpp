// The Win32 floor: what a 50 ms sample costs with no drawing at all. A hidden window's
// SetTimer tick reads the cursor and the one pixel under it through the desktop window's
// device context, as the program's tick does. With --window it instead shows a plain
// 154 × 213 popup at 317, 300 and runs no timer: the start-up floor.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstring>

namespace {

volatile COLORREF sink = 0;

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    POINT cursor{};
    GetCursorPos(&cursor);
    HDC screen = GetWindowDC(GetDesktopWindow());
    sink = GetPixel(screen, cursor.x, cursor.y);
    ReleaseDC(nullptr, screen);
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    const bool shown = argc > 1 && std::strcmp(argv[1], "--window") == 0;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &Procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = L"Win32Floor";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, L"Win32Floor", L"floor", WS_POPUP, 317, 300, 154, 213, nullptr,
                                  nullptr, windowClass.hInstance, nullptr);
    if (shown) {
        ShowWindow(window, SW_SHOW);
    } else {
        SetTimer(window, 1, 50, &Tick);
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchMessageW(&message);
    }
    return 0;
}
