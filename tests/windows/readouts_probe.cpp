// What a screen reader gets from the program's main window: for each window over its labels,
// the role and the name of its accessible object, one line each: "<role>\t<name>". Run in the
// program's own wine prefix (or on its Windows desktop) while it runs; the end-to-end tests
// of the Windows program read its output.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <oleacc.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

HWND mainWindow = nullptr;

BOOL CALLBACK FindMain(HWND window, LPARAM) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    RECT box{};
    GetWindowRect(window, &box);
    if (std::wstring(name) == L"ColvexaForm" && IsWindowVisible(window) &&
        box.right - box.left < box.bottom - box.top) {  // the About window is wider than high
        mainWindow = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK PrintChild(HWND child, LPARAM) {
    IAccessible* accessible = nullptr;
    const HRESULT found = AccessibleObjectFromWindow(child, OBJID_CLIENT, __uuidof(IAccessible),
                                                     reinterpret_cast<void**>(&accessible));
    if (FAILED(found) || accessible == nullptr) {
        std::printf("no accessible object: 0x%08lx\n", static_cast<unsigned long>(found));
        return TRUE;
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    VARIANT role;
    VariantInit(&role);
    accessible->get_accName(self, &name);
    accessible->get_accRole(self, &role);
    char text[256] = {};
    if (name != nullptr) {
        WideCharToMultiByte(CP_UTF8, 0, name, -1, text, sizeof text, nullptr, nullptr);
        SysFreeString(name);
    }
    std::printf("%ld\t%s\n", role.vt == VT_I4 ? role.lVal : -1L, text);
    accessible->Release();
    return TRUE;
}

}  // namespace

int main() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    EnumWindows(&FindMain, 0);
    if (mainWindow == nullptr) {
        std::fprintf(stderr, "no main window of Colvexa\n");
        return 1;
    }
    EnumChildWindows(mainWindow, &PrintChild, 0);
    CoUninitialize();
    return 0;
}
