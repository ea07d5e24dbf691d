#include "ui/framework/form.h"

#include <windowsx.h>

#include <vector>

#include "ui/framework/application.h"
#include "ui/framework/widgetset.h"
#include "ui/framework/win32/widgets.h"

namespace colvexa::ui {

namespace {

constexpr wchar_t kFormClass[] = L"ColvexaForm";

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void RegisterFormClass() {
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &FormProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = LoadIconW(windowClass.hInstance, L"MAINICON");
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.lpszClassName = kFormClass;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
}

TMouseButton ButtonOf(UINT message) {
    switch (message) {
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            return TMouseButton::mbRight;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            return TMouseButton::mbMiddle;
        default:
            return TMouseButton::mbLeft;
    }
}

LPCWSTR CursorName(TCursor cursor) {
    switch (cursor) {
        case TCursor::crCross:
            return reinterpret_cast<LPCWSTR>(IDC_CROSS);
        case TCursor::crHandPoint:
            return reinterpret_cast<LPCWSTR>(IDC_HAND);
        case TCursor::crDefault:
            break;
    }
    return reinterpret_cast<LPCWSTR>(IDC_ARROW);
}

}  // namespace

class Win32FormWindow : public FormWindow {
public:
    TForm* form = nullptr;
    HWND window = nullptr;  // made by Window()
    DWORD extendedStyle = 0;
    POINT origin{};  // where the window is made, in screen pixels
    SIZE design{};   // the window's size in design pixels
    std::wstring title;
    HWND owner = nullptr;  // the window it stays above, without a taskbar entry of its own
    WidgetHandle* client = nullptr;
    int scale = 1;
    HWND previouslyActive = nullptr;  // while modal
    std::vector<HWND> disabled;       // the windows a modal showing disabled
    HICON icon = nullptr;             // SetIcon's
    WidgetHandle* pressed = nullptr;  // the widget that has the mouse while a button is down
    bool following = false;           // the window follows the pointer (FollowPointer)
    POINT followStart{};
    POINT followOrigin{};

    // The widget under a point of the window (screen pixels), and the point on it.
    WidgetHandle* WidgetAt(int x, int y, POINT& on) const {
        const int designX = x / scale - client->left;
        const int designY = y / scale - client->top;
        WidgetHandle* hit = client->HitTest(designX, designY);
        if (hit != nullptr) {
            on = On(*hit, x, y, scale);
        }
        return hit;
    }

    // A point of the window on a widget, in design pixels.
    static POINT On(const WidgetHandle& widget, int x, int y, int scale) {
        const POINT origin = widget.Origin();
        return {x / scale - origin.x, y / scale - origin.y};
    }

    // The form's window, made at its first use: a form that is never shown costs no window,
    // as in the framework this one is modelled on.
    HWND Window();
    // The window's box in screen pixels, or where it will be made while it is not yet.
    RECT Box() const;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
    // Gives the window the icon SetIcon made.
    void ApplyIcon();

    ~Win32FormWindow() override;
    WidgetHandle* ClientHandle() override { return client; }
    void Show() override;
    void Hide() override;
    bool Visible() const override;
    TBounds Bounds() const override;
    ScreenBox ScreenBounds() const override;
    void MoveOnScreen(int left, int top) override;
    void SetIcon(const TPicture& picture) override;
    void BeginModal() override;
    void EndModal() override;
    void FollowPointer(const TControl& pressed, int x, int y) override;
    std::uintptr_t NativeId() const override;
    void Raise() override {}
    bool StartToolkitMove() override { return false; }
};

namespace {

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        static_cast<Win32FormWindow*>(create->lpCreateParams)->window = window;
    }
    auto* impl = reinterpret_cast<Win32FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // A form that is being destroyed hands nothing to its controls.
    if (impl == nullptr || impl->form->Client() == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // No exception may cross the system's code that called this procedure.
    try {
        return impl->Handle(message, wParam, lParam);
    } catch (...) {
        if (Application != nullptr) {
            Application->HandleException(std::current_exception());
        }
        return 0;
    }
}

}  // namespace

HWND Win32FormWindow::Window() {
    if (window == nullptr) {
        // WS_POPUP: no title bar and no border; the form's border is its own white.
        CreateWindowExW(extendedStyle, kFormClass, title.c_str(), WS_POPUP, origin.x, origin.y,
                        design.cx * scale, design.cy * scale, owner, nullptr,
                        GetModuleHandleW(nullptr), this);
        client->AttachWindow(window);
        ApplyIcon();
    }
    return window;
}

void Win32FormWindow::ApplyIcon() {
    for (const WPARAM size : {ICON_BIG, ICON_SMALL}) {
        SendMessageW(window, WM_SETICON, size, reinterpret_cast<LPARAM>(icon));
    }
}

RECT Win32FormWindow::Box() const {
    RECT box{origin.x, origin.y, origin.x + design.cx * scale, origin.y + design.cy * scale};
    if (window != nullptr) {
        GetWindowRect(window, &box);
    }
    return box;
}

void Win32FormWindow::MoveOnScreen(int left, int top) {
    origin = {left, top};
    if (window != nullptr) {
        SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void Win32FormWindow::Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    const RECT& area = paint.rcPaint;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width > 0 && height > 0) {
        // Drawn off screen first, so that no control is ever seen half painted.
        HDC buffer = CreateCompatibleDC(dc);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
        const HGDIOBJ previous = SelectObject(buffer, bitmap);
        SetViewportOrgEx(buffer, -area.left, -area.top, nullptr);
        FillRect(buffer, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        client->PaintTree(buffer, area);
        SetViewportOrgEx(buffer, 0, 0, nullptr);
        BitBlt(dc, area.left, area.top, width, height, buffer, 0, 0, SRCCOPY);
        SelectObject(buffer, previous);
        DeleteObject(bitmap);
        DeleteDC(buffer);
    }
    EndPaint(window, &paint);
}

LRESULT Win32FormWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_CTLCOLORSTATIC:
            // The labels' accessible windows draw nothing: the form has drawn the label.
            SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
        case WM_DRAWITEM:
            return TRUE;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: {
            POINT on{};
            WidgetHandle* hit = WidgetAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), on);
            if (hit == nullptr || hit->control == nullptr) {
                return 0;
            }
            pressed = hit;
            SetCapture(window);
            hit->control->MouseDown(ButtonOf(message), on.x, on.y);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (following) {
                POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                ClientToScreen(window, &at);
                SetWindowPos(window, nullptr, followOrigin.x + at.x - followStart.x,
                             followOrigin.y + at.y - followStart.y, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            } else if (pressed != nullptr && pressed->control != nullptr) {
                const POINT on = On(*pressed, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), scale);
                pressed->control->MouseMove(on.x, on.y);
            }
            return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP: {
            if (message == WM_LBUTTONUP) {
                following = false;
            }
            WidgetHandle* target = pressed;
            if ((wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0) {
                pressed = nullptr;
                ReleaseCapture();
            }
            if (target != nullptr && target->control != nullptr) {
                const POINT on = On(*target, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), scale);
                target->control->MouseUp(ButtonOf(message), on.x, on.y);
            }
            return 0;
        }
        case WM_CAPTURECHANGED:
            // The system's move took the mouse: the press ended there.
            if (reinterpret_cast<HWND>(lParam) != window) {
                pressed = nullptr;
                following = false;
            }
            return 0;
        case WM_SETCURSOR:
            if (LOWORD(lParam) == HTCLIENT) {
                POINT at{};
                GetCursorPos(&at);
                ScreenToClient(window, &at);
                POINT on{};
                const WidgetHandle* hit = WidgetAt(at.x, at.y, on);
                SetCursor(LoadCursorW(
                    nullptr, CursorName(hit != nullptr ? hit->cursor : TCursor::crDefault)));
                return TRUE;
            }
            break;
        case WM_GETDPISCALEDSIZE: {
            // The window scales in whole blocks, not as the system would.
            const int newScale = ScaleForDpi(static_cast<int>(wParam));
            *reinterpret_cast<SIZE*>(lParam) = {design.cx * newScale, design.cy * newScale};
            return TRUE;
        }
        case WM_DPICHANGED: {
            // On a screen of another scale: whole blocks of the new one.
            const int newScale = ScaleForDpi(HIWORD(wParam));
            RECT now{};
            GetWindowRect(window, &now);
            POINT pointer{};
            GetCursorPos(&pointer);
            const RECT box =
                RescaledBox(now, scale, newScale, {design.cx * newScale, design.cy * newScale},
                            *reinterpret_cast<const RECT*>(lParam), pointer);
            if (newScale != scale) {
                scale = newScale;
                client->RescaleTree(newScale);
            }
            SetWindowPos(window, nullptr, box.left, box.top, box.right - box.left,
                         box.bottom - box.top, SWP_NOZORDER | SWP_NOACTIVATE);
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        }
        case WM_KEYDOWN:
            if ((wParam == VK_ESCAPE && form->KeyDown(TKey::vkEscape)) ||
                (wParam == VK_RETURN && form->KeyDown(TKey::vkReturn))) {
                return 0;
            }
            break;
        case WM_CLOSE:
            form->Close();
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

std::unique_ptr<FormWindow> CreateFormWindow(TForm& form, const FormDesign& design) {
    RegisterFormClass();
    auto result = std::make_unique<Win32FormWindow>();
    Win32FormWindow& impl = *result;
    impl.form = &form;
    impl.scale = OpeningScale(design.left, design.top);
    const int scale = impl.scale;
    impl.title = Widen(design.title);
    impl.extendedStyle = design.stayOnTop ? WS_EX_TOPMOST : 0;
    impl.design = {design.clientWidth + 2 * design.borderWidth,
                   design.clientHeight + 2 * design.borderWidth};
    impl.origin = {design.left * scale, design.top * scale};
    impl.client = new WidgetHandle(nullptr);
    impl.client->scale = scale;
    impl.client->SetBounds(design.borderWidth, design.borderWidth, design.clientWidth,
                           design.clientHeight);
    return result;
}

Win32FormWindow::~Win32FormWindow() {
    if (window != nullptr) {
        DestroyWindow(window);
    }
    if (icon != nullptr) {
        DestroyIcon(icon);
    }
}

void Win32FormWindow::Show() {
    ShowWindow(Window(), SW_SHOW);
    UpdateWindow(window);
}

void Win32FormWindow::Hide() {
    if (window != nullptr) {
        ShowWindow(window, SW_HIDE);
    }
}

bool Win32FormWindow::Visible() const {
    return window != nullptr && IsWindowVisible(window) != FALSE;
}

ScreenBox Win32FormWindow::ScreenBounds() const {
    const RECT box = Box();
    return {box.left, box.top, box.right - box.left, box.bottom - box.top};
}

TBounds Win32FormWindow::Bounds() const {
    const RECT box = Box();
    return {box.left / scale, box.top / scale, (box.right - box.left) / scale,
            (box.bottom - box.top) / scale};
}

// The taskbar's and the window's own picture; until one is set, the class's MAINICON. A
// window not made yet takes it when it is made.
void Win32FormWindow::SetIcon(const TPicture& picture) {
    HICON made = CreatePictureIcon(picture);
    if (made == nullptr) {
        return;
    }
    HICON previous = icon;
    icon = made;
    if (window != nullptr) {
        ApplyIcon();
    }
    if (previous != nullptr) {
        DestroyIcon(previous);
    }
}

namespace {

BOOL CALLBACK DisableOther(HWND other, LPARAM data) {
    auto* self = reinterpret_cast<Win32FormWindow*>(data);
    if (other != self->window && IsWindowVisible(other) && IsWindowEnabled(other)) {
        EnableWindow(other, FALSE);
        self->disabled.push_back(other);
    }
    return TRUE;
}

}  // namespace

void Win32FormWindow::BeginModal() {
    // Owned by the main window, as a dialog is: above it, and no taskbar entry of its own.
    TForm* main = Application != nullptr ? Application->MainForm() : nullptr;
    if (main != nullptr && main != form && main->Visible()) {
        owner = reinterpret_cast<HWND>(main->NativeId());
    }
    Window();
    if (GetWindow(window, GW_OWNER) != owner) {
        SetWindowLongPtrW(window, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    }
    previouslyActive = GetActiveWindow();
    disabled.clear();
    EnumThreadWindows(GetCurrentThreadId(), &DisableOther, reinterpret_cast<LPARAM>(this));
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetActiveWindow(window);
}

void Win32FormWindow::EndModal() {
    // Enabled before the window hides, so that the system hands the activation back to them.
    for (HWND other : disabled) {
        EnableWindow(other, TRUE);
    }
    disabled.clear();
    ShowWindow(window, SW_HIDE);
    if (previouslyActive != nullptr && previouslyActive != window &&
        IsWindowVisible(previouslyActive)) {
        SetActiveWindow(previouslyActive);
    }
}

void Win32FormWindow::FollowPointer(const TControl&, int, int) {
    RECT box{};
    GetWindowRect(Window(), &box);
    followOrigin = {box.left, box.top};
    GetCursorPos(&followStart);
    following = true;
    SetCapture(window);
}

std::uintptr_t Win32FormWindow::NativeId() const {
    return reinterpret_cast<std::uintptr_t>(const_cast<Win32FormWindow*>(this)->Window());
}

}  // namespace colvexa::ui
