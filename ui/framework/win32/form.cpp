#include "ui/framework/form.h"

#include <windowsx.h>

#include <vector>

#include "ui/framework/application.h"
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

struct TForm::Impl {
    TForm* form = nullptr;
    HWND window = nullptr;  // made by Window()
    DWORD extendedStyle = 0;
    POINT origin{};  // where the window is made, in screen pixels
    SIZE design{};   // the window's size in design pixels
    std::wstring title;
    HWND owner = nullptr;  // the window it stays above, without a taskbar entry of its own
    WidgetHandle* client = nullptr;
    int scale = 1;
    bool modal = false;
    int modalResult = mrNone;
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
            const POINT origin = hit->Origin();
            on = {x / scale - origin.x, y / scale - origin.y};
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
    // Moves the window inside the screen where it would leave it.
    void KeepReachable();
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
};

namespace {

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        static_cast<TForm::Impl*>(create->lpCreateParams)->window = window;
    }
    auto* impl = reinterpret_cast<TForm::Impl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (impl == nullptr || impl->client == nullptr) {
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

HWND TForm::Impl::Window() {
    if (window == nullptr) {
        // WS_POPUP: no title bar and no border; the form's border is its own white.
        CreateWindowExW(extendedStyle, kFormClass, title.c_str(), WS_POPUP, origin.x, origin.y,
                        design.cx * scale, design.cy * scale, owner, nullptr,
                        GetModuleHandleW(nullptr), this);
        client->AttachWindow(window);
    }
    return window;
}

RECT TForm::Impl::Box() const {
    RECT box{origin.x, origin.y, origin.x + design.cx * scale, origin.y + design.cy * scale};
    if (window != nullptr) {
        GetWindowRect(window, &box);
    }
    return box;
}

void TForm::Impl::KeepReachable() {
    const RECT box = Box();
    const POINT place = ReachablePlace(box);
    if (place.x == box.left && place.y == box.top) {
        return;
    }
    origin = place;
    if (window != nullptr) {
        SetWindowPos(window, nullptr, place.x, place.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void TForm::Impl::Paint() {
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

LRESULT TForm::Impl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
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
            // As a dialog: Esc, and Enter for its one command, close a modal showing.
            if (modal && (wParam == VK_ESCAPE || wParam == VK_RETURN)) {
                form->Close();
                return 0;
            }
            break;
        case WM_CLOSE:
            if (modal) {
                form->SetModalResult(mrCancel);
                return 0;
            }
            ShowWindow(window, SW_HIDE);
            if (Application != nullptr && Application->MainForm() == form) {
                Application->Terminate();
            }
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TForm::TForm(const char* name, int left, int top, int clientWidth, int clientHeight,
             int borderWidth, TFormStyle style)
    : TObject(nullptr, name), impl_(std::make_unique<Impl>()) {
    RegisterFormClass();
    impl_->form = this;
    impl_->scale = OpeningScale(left, top);
    const int scale = impl_->scale;
    impl_->title = Widen(Application != nullptr ? Application->Title() : name);
    impl_->extendedStyle = style == TFormStyle::fsStayOnTop ? WS_EX_TOPMOST : 0;
    impl_->design = {clientWidth + 2 * borderWidth, clientHeight + 2 * borderWidth};
    impl_->origin = {left * scale, top * scale};
    auto* client = new WidgetHandle(nullptr);
    client->scale = scale;
    client->SetBounds(borderWidth, borderWidth, clientWidth, clientHeight);
    client_ = new TControl(this, nullptr, "Client", client);
    impl_->client = client;
}

TForm::~TForm() {
    impl_->client = nullptr;
    DestroyOwned();
    if (impl_->window != nullptr) {
        DestroyWindow(impl_->window);
    }
}

void TForm::Show() {
    impl_->KeepReachable();
    const HWND window = impl_->Window();
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    impl_->client->ShownTree();
}

void TForm::Hide() {
    if (impl_->window != nullptr) {
        ShowWindow(impl_->window, SW_HIDE);
    }
}

bool TForm::Visible() const {
    return impl_->window != nullptr && IsWindowVisible(impl_->window) != FALSE;
}

int TForm::Left() const {
    return impl_->Box().left / impl_->scale;
}
int TForm::Top() const {
    return impl_->Box().top / impl_->scale;
}
int TForm::Width() const {
    const RECT box = impl_->Box();
    return (box.right - box.left) / impl_->scale;
}
int TForm::Height() const {
    const RECT box = impl_->Box();
    return (box.bottom - box.top) / impl_->scale;
}

// The window class carries the program's own icon, MAINICON, for every form.
void TForm::SetIcon(const TPicture&) {}

void TForm::Close() {
    if (Modal()) {
        SetModalResult(mrCancel);
        return;
    }
    if (impl_->window == nullptr) {
        // Never shown: nothing to hide, but closing the main form still ends the program.
        if (Application != nullptr && Application->MainForm() == this) {
            Application->Terminate();
        }
        return;
    }
    PostMessageW(impl_->window, WM_CLOSE, 0, 0);
}

bool TForm::Modal() const {
    return impl_->modal;
}

void TForm::SetModalResult(int result) {
    impl_->modalResult = result;
}

namespace {

struct OtherWindows {
    HWND self;
    std::vector<HWND> disabled;
};

BOOL CALLBACK DisableOther(HWND window, LPARAM data) {
    auto* others = reinterpret_cast<OtherWindows*>(data);
    if (window != others->self && IsWindowVisible(window) && IsWindowEnabled(window)) {
        EnableWindow(window, FALSE);
        others->disabled.push_back(window);
    }
    return TRUE;
}

}  // namespace

int TForm::ShowModal() {
    // Owned by the main window, as a dialog is: above it, and no taskbar entry of its own.
    if (Application != nullptr && Application->MainForm() != nullptr &&
        Application->MainForm() != this && Application->MainForm()->Visible()) {
        impl_->owner = reinterpret_cast<HWND>(Application->MainForm()->NativeId());
    }
    impl_->KeepReachable();
    HWND window = impl_->Window();
    if (GetWindow(window, GW_OWNER) != impl_->owner) {
        SetWindowLongPtrW(window, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(impl_->owner));
    }
    HWND previouslyActive = GetActiveWindow();
    OtherWindows others{window, {}};
    EnumThreadWindows(GetCurrentThreadId(), &DisableOther, reinterpret_cast<LPARAM>(&others));
    impl_->modalResult = mrNone;
    impl_->modal = true;
    ShowWindow(window, SW_SHOW);
    impl_->client->ShownTree();
    SetForegroundWindow(window);
    SetActiveWindow(window);
    MSG message;
    while (impl_->modalResult == mrNone) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // The program is ending: the main loop must see the quit too.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (got < 0) {
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    impl_->modal = false;
    // Enabled before the window hides, so that the system hands the activation back to them.
    for (HWND other : others.disabled) {
        EnableWindow(other, TRUE);
    }
    ShowWindow(window, SW_HIDE);
    if (previouslyActive != nullptr && previouslyActive != window &&
        IsWindowVisible(previouslyActive)) {
        SetActiveWindow(previouslyActive);
    }
    return impl_->modalResult;
}

void TForm::FollowPointer(const TControl&, int, int) {
    RECT box{};
    GetWindowRect(impl_->Window(), &box);
    impl_->followOrigin = {box.left, box.top};
    GetCursorPos(&impl_->followStart);
    impl_->following = true;
    SetCapture(impl_->window);
}

std::uintptr_t TForm::NativeId() const {
    return reinterpret_cast<std::uintptr_t>(impl_->Window());
}

// The desktop's placement works on the window itself; there is no toolkit to tell.
void TForm::Raise() {}

bool TForm::StartToolkitMove() {
    return false;
}

}  // namespace colvexa::ui
