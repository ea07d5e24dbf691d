// The contract suite's harness on the Win32 widgetset, under wine or on Windows.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "tests/framework/harness.h"
#include "tests/windows/pump.h"
#include "ui/framework/widgetset.h"
#include "ui/framework/win32/widgets.h"

namespace colvexa::ui::harness {

namespace {

HWND WindowOf(const TForm& form) {
    // NativeId carries the form's window handle.
    return reinterpret_cast<HWND>(form.NativeId());
}

int ScaleOf(const TForm& form) {
    // Screen pixels per design pixel, from the client's widget handle.
    return form.Client()->Handle()->scale;
}

// A 32-bit top-down DIB section of the given size, and its pixels.
HBITMAP MakeDib(int width, int height, std::uint32_t*& pixels) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 of pixels is the top row.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    pixels = static_cast<std::uint32_t*>(bits);
    return bitmap;
}

}  // namespace

void Pump() {
    test::PumpMessages();
}

namespace {

// For each child of a dialog: a visible button adds its text, a static control with an icon may
// set stopIcon, and a static control with text sets the message text; longer text is cut to the
// buffer.
BOOL CALLBACK NoteChild(HWND child, LPARAM data) {
    auto* shown = reinterpret_cast<ShownBoxes*>(data);
    wchar_t name[32] = {};
    wchar_t text[256] = {};
    GetClassNameW(child, name, 32);
    GetWindowTextW(child, text, 256);
    if (_wcsicmp(name, L"Button") == 0 && IsWindowVisible(child)) {
        shown->buttons.push_back(Narrow(text));
    } else if (_wcsicmp(name, L"Static") == 0) {
        const auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        if (icon != nullptr) {
            shown->stopIcon =
                shown->stopIcon || icon == LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_HAND));
        } else if (text[0] != L'\0') {
            shown->text = Narrow(text);
        }
    }
    return TRUE;
}

BOOL CALLBACK NoteBox(HWND window, LPARAM data) {
    auto* boxes = reinterpret_cast<std::vector<HWND>*>(data);
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // #32770 is the dialog class; only visible dialogs of this process count.
    if (wcscmp(name, L"#32770") == 0 && process == GetCurrentProcessId() &&
        IsWindowVisible(window)) {
        boxes->push_back(window);
    }
    return TRUE;
}

}  // namespace

// Watches from a thread of its own: the boxes run their loops on the test's thread.
struct BoxAnswerer::Impl {
    // thread is the last member, so after, stop, mutex and shown are initialised before Watch
    // starts on it.
    explicit Impl(std::chrono::milliseconds after) : after(after), thread([this] { Watch(); }) {}
    ~Impl() {
        // Watch notices stop within one 5 ms sleep; joining before the members go keeps it from
        // touching freed state.
        stop = true;
        thread.join();
    }

    void Watch() {
        std::map<HWND, std::chrono::steady_clock::time_point> opened;
        while (!stop) {
            std::vector<HWND> boxes;
            EnumWindows(&NoteBox, reinterpret_cast<LPARAM>(&boxes));
            const auto now = std::chrono::steady_clock::now();
            // The lock covers shown, which Shown copies from the test's thread.
            std::lock_guard<std::mutex> lock(mutex);
            shown.mostAtOnce = std::max(shown.mostAtOnce, static_cast<int>(boxes.size()));
            for (HWND box : boxes) {
                // A box's first sighting records its time and reads its caption, text, buttons and
                // icon; later passes post IDOK once it has been open for after, on each pass until
                // it goes, so even after 0 answers one pass after the box is first seen.
                if (opened.try_emplace(box, now).second) {
                    ++shown.count;
                    wchar_t caption[128] = {};
                    GetWindowTextW(box, caption, 128);
                    shown.caption = Narrow(caption);
                    shown.text.clear();
                    shown.buttons.clear();
                    shown.stopIcon = false;
                    EnumChildWindows(box, &NoteChild, reinterpret_cast<LPARAM>(&shown));
                } else if (now - opened[box] >= after) {
                    // Posted rather than sent, so this thread never waits on the test thread that
                    // runs the box's loop.
                    PostMessageW(box, WM_COMMAND, IDOK, 0);
                }
            }
            // Forgets handles that no longer name a window, so a reused handle counts as a new
            // box.
            std::erase_if(opened, [&](const auto& entry) { return !IsWindow(entry.first); });
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::chrono::milliseconds after;
    std::atomic<bool> stop{false};
    mutable std::mutex mutex;
    ShownBoxes shown;
    std::thread thread;
};

BoxAnswerer::BoxAnswerer(std::chrono::milliseconds after) : impl_(std::make_unique<Impl>(after)) {}
BoxAnswerer::~BoxAnswerer() = default;
ShownBoxes BoxAnswerer::Shown() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->shown;
}

void Click(const TControl& control, int x, int y) {
    const WidgetHandle* widget = control.Handle();
    HWND window = widget->window;
    // The system hands a disabled window no input.
    if (window == nullptr || !IsWindowEnabled(window)) {
        return;
    }
    // Design coordinates in the window times scale: origin 2,3, point 5,5 and scale 2 give 14,16.
    const POINT origin = widget->Origin();
    const LPARAM at = MAKELPARAM((origin.x + x) * widget->scale, (origin.y + y) * widget->scale);
    // Sent, so the click is handled before Click returns.
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(window, WM_LBUTTONUP, 0, at);
}

void PressKey(TKey key) {
    const WPARAM code = key == TKey::vkEscape ? VK_ESCAPE : VK_RETURN;
    HWND focus = GetFocus();
    if (focus != nullptr) {
        // Posted to the focus window; lParam 1 is a repeat count of one, and the key-up also sets
        // bits 30 and 31, the previous-state and transition flags.
        PostMessageW(focus, WM_KEYDOWN, code, 1);
        PostMessageW(focus, WM_KEYUP, code, 1 | 3u << 30);
    }
}

void RequestClose(const TForm& form) {
    PostMessageW(WindowOf(form), WM_CLOSE, 0, 0);
}

bool TakesInput(const TForm& form) {
    // The system hands input only to an enabled window, and a modal showing disables the others.
    return IsWindowEnabled(WindowOf(form)) != FALSE;
}

bool Active(const TForm& form) {
    return GetActiveWindow() == WindowOf(form);
}

TPicture Grab(const TForm& form) {
    HWND window = WindowOf(form);
    // UpdateWindow finishes pending paints before the window's pixels are copied.
    UpdateWindow(window);
    const int scale = ScaleOf(form);
    const TControl& client = *form.Client();
    const int width = client.Width() * scale;
    const int height = client.Height() * scale;
    std::uint32_t* pixels = nullptr;
    HBITMAP bitmap = MakeDib(width, height, pixels);
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, client.Left() * scale, client.Top() * scale,
           SRCCOPY);
    GdiFlush();
    TPicture picture(client.Width(), client.Height(), false);
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            // One screen pixel per design pixel, the top-left of each scale-by-scale block: with
            // scale 2, design 3,1 reads screen 6,2; alpha is set to FF rather than taken from the
            // copy.
            picture.Row(y)[x] =
                0xFF000000u | pixels[static_cast<std::size_t>(y * scale) * width + x * scale];
        }
    }
    // The old bitmap is selected back before the DC and bitmap are deleted.
    SelectObject(memory, previous);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    DeleteObject(bitmap);
    return picture;
}

TPicture WindowIcon(const TForm& form) {
    // The big icon; GetIconInfo hands back colour and mask bitmaps, which are deleted at the end.
    auto icon = reinterpret_cast<HICON>(SendMessageW(WindowOf(form), WM_GETICON, ICON_BIG, 0));
    ICONINFO info{};
    if (icon == nullptr || !GetIconInfo(icon, &info)) {
        return {};
    }
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
    std::uint32_t* pixels = nullptr;
    HBITMAP copy = MakeDib(bitmap.bmWidth, bitmap.bmHeight, pixels);
    HDC from = CreateCompatibleDC(nullptr);
    HDC to = CreateCompatibleDC(nullptr);
    const HGDIOBJ previousFrom = SelectObject(from, info.hbmColor);
    const HGDIOBJ previousTo = SelectObject(to, copy);
    BitBlt(to, 0, 0, bitmap.bmWidth, bitmap.bmHeight, from, 0, 0, SRCCOPY);
    GdiFlush();
    TPicture picture(bitmap.bmWidth, bitmap.bmHeight, true);
    for (int y = 0; y < bitmap.bmHeight; ++y) {
        for (int x = 0; x < bitmap.bmWidth; ++x) {
            // Icons keep their colours straight; pictures are premultiplied.
            const std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * bitmap.bmWidth + x];
            const std::uint32_t alpha = pixel >> 24;
            std::uint32_t out = pixel & 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                // Premultiplies with rounding: blue FF at alpha 80 gives (255*128+127)/255 = 128,
                // 0x80.
                out |= ((pixel >> shift & 0xFF) * alpha + 127) / 255 << shift;
            }
            picture.Row(y)[x] = out;
        }
    }
    SelectObject(from, previousFrom);
    SelectObject(to, previousTo);
    DeleteDC(from);
    DeleteDC(to);
    DeleteObject(copy);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return picture;
}

TBounds Repainted(const TForm& form, const std::function<void()>& action) {
    HWND window = WindowOf(form);
    // Pending paints are done first, so the update region afterwards holds only what action
    // invalidated.
    UpdateWindow(window);
    action();
    RECT area{};
    // GetUpdateRect reads that region without erasing; none gives a box of width 0.
    if (!GetUpdateRect(window, &area, FALSE)) {
        return {};
    }
    UpdateWindow(window);
    const int scale = ScaleOf(form);
    const TControl& client = *form.Client();
    // Back to design client coordinates: with scale 2 and the client at Left 2, a screen left of
    // 24 becomes 12-2 = 10.
    return {area.left / scale - client.Left(), area.top / scale - client.Top(),
            (area.right - area.left) / scale, (area.bottom - area.top) / scale};
}

}  // namespace colvexa::ui::harness
