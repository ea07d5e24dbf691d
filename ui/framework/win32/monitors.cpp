/*
 * Lists the monitors with their full and work-area boxes and dots per inch, and turns those into
 * the whole-number scales the widgetset draws at. Monitors() normally enumerates the system's
 * monitors, primary first, but a function set through SetMonitorSource replaces that enumeration
 * for every caller, including OpeningScale and ReachablePlace. The box helpers keep the monitors'
 * order, so an index into the boxes is also an index into the monitors. RescaledBox chooses a
 * window's new box when its scale changes, using only its arguments.
 */
#include <algorithm>

#include "ui/framework/win32/widgets.h"

namespace colvexa::ui {

namespace {

// A function-local static that is built on first use; it stays empty until SetMonitorSource gives
// it a function.
std::function<std::vector<Monitor>()>& MonitorSource() {
    static std::function<std::vector<Monitor>()> source;
    return source;
}

// The dots per inch the system started with: what every monitor has where the system cannot
// say a monitor's own.
int SystemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// A monitor's own dots per inch, which follow a change of its scale after sign-in; shcore's
// GetDpiForMonitor, loaded here, as Windows before 8.1 has none.
int DpiOf(HMONITOR monitor) {
    using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    // The lambda runs only once, so the library is loaded and looked up a single time; the handle
    // is not freed here, which keeps the pointer usable for later calls.
    static const auto getDpi = [] {
        const HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return shcore == nullptr
                   ? nullptr
                   : reinterpret_cast<GetDpiForMonitorFunction>(
                         reinterpret_cast<void (*)()>(GetProcAddress(shcore, "GetDpiForMonitor")));
    }();
    UINT x = 0;
    UINT y = 0;
    constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI
    // Falls back to the system's dots per inch when the function is absent, the call fails, or it
    // reports a vertical value of zero.
    if (getDpi != nullptr && SUCCEEDED(getDpi(monitor, kEffectiveDpi, &x, &y)) && y > 0) {
        return static_cast<int>(y);
    }
    return SystemDpi();
}

// RECT's right and bottom are exclusive, so {100, 50, 300, 250} becomes left 100, top 50, width
// 200, height 200.
ScreenBox BoxOf(const RECT& rect) {
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// Monitors whose info cannot be read are skipped, but TRUE still lets the enumeration go on. The
// primary monitor is inserted at the front, which OpeningScale relies on when it reads front().
BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    auto* monitors = reinterpret_cast<std::vector<Monitor>*>(data);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(monitor, &info)) {
        const Monitor found{{BoxOf(info.rcMonitor), BoxOf(info.rcWork)}, DpiOf(monitor)};
        if ((info.dwFlags & MONITORINFOF_PRIMARY) != 0) {
            monitors->insert(monitors->begin(), found);
        } else {
            monitors->push_back(found);
        }
    }
    return TRUE;
}

// Drops the dots per inch but keeps the order, so an index that MonitorOf returns also picks the
// same entry of the Monitor list.
std::vector<MonitorBox> BoxesOf(const std::vector<Monitor>& monitors) {
    std::vector<MonitorBox> boxes;
    for (const Monitor& monitor : monitors) {
        boxes.push_back(monitor.box);
    }
    return boxes;
}

}  // namespace

std::vector<Monitor> Monitors() {
    // A source that has been set takes the place of the system's enumeration.
    if (MonitorSource()) {
        return MonitorSource()();
    }
    std::vector<Monitor> monitors;
    EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

void SetMonitorSource(std::function<std::vector<Monitor>()> source) {
    MonitorSource() = std::move(source);
}

// Integer division rounds down: 96 and 144 give 1, 192 gives 2, and 72 gives 0, which is raised to
// 1.
int ScaleForDpi(int dotsPerInch) {
    return std::max(1, dotsPerInch / 96);
}

int OpeningScale(int left, int top) {
    const std::vector<Monitor> monitors = Monitors();
    if (monitors.empty()) {
        // With no monitors listed, the system's dots per inch gives the scale.
        return ScaleForDpi(SystemDpi());
    }
    const int primaryScale = ScaleForDpi(monitors.front().dotsPerInch);
    // The design point becomes a one-pixel screen box at the primary monitor's scale. For example,
    // left 317 at primary scale 2 looks at screen x 634.
    const int at = MonitorOf({left * primaryScale, top * primaryScale, 1, 1}, BoxesOf(monitors));
    return ScaleForDpi(monitors[static_cast<std::size_t>(at)].dotsPerInch);
}

POINT ReachablePlace(const RECT& box) {
    const ScreenBox placed = PlaceReachable(BoxOf(box), BoxesOf(Monitors()));
    return {placed.left, placed.top};
}

RECT RescaledBox(const RECT& now, int oldScale, int newScale, SIZE newSize, const RECT& suggested,
                 POINT pointer) {
    // When the suggestion already has the new size, it is used unchanged.
    if (suggested.right - suggested.left == newSize.cx &&
        suggested.bottom - suggested.top == newSize.cy) {
        return suggested;
    }
    // By default the window keeps the suggestion's top-left corner and takes the new size.
    POINT corner{suggested.left, suggested.top};
    if (PtInRect(&now, pointer)) {
        // The pointer's offset into the window grows by newScale/oldScale. For example, with
        // now.left 100, pointer.x 160, old scale 1 and new scale 2, the offset of 60 becomes 120,
        // so the left edge moves to 40.
        corner = {pointer.x - (pointer.x - now.left) * newScale / oldScale,
                  pointer.y - (pointer.y - now.top) * newScale / oldScale};
    }
    return {corner.x, corner.y, corner.x + newSize.cx, corner.y + newSize.cy};
}

}  // namespace colvexa::ui
