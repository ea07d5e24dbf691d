#pragma once

// The Win32 widgetset: the forms are windows of their own, and their controls are drawn and
// hit-tested by the form, in creation order, as graphic controls. Private to the widgetset:
// the framework's headers never include <windows.h>.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/framework/control.h"
#include "ui/framework/font.h"
#include "ui/framework/picture.h"
#include "ui/framework/screen_place.h"

namespace colvexa::ui {

// The widget of a control: a box on its parent's widget, in the window's design pixels.
class WidgetHandle {
public:
    explicit WidgetHandle(WidgetHandle* parent);
    virtual ~WidgetHandle();
    WidgetHandle(const WidgetHandle&) = delete;
    WidgetHandle& operator=(const WidgetHandle&) = delete;

    TControl* control = nullptr;
    WidgetHandle* parent;
    std::vector<WidgetHandle*> children;  // creation order, which is paint order
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    TCursor cursor = TCursor::crDefault;
    HWND window = nullptr;  // the form's window it is drawn on
    int scale = 1;          // screen pixels per design pixel

    void SetBounds(int newLeft, int newTop, int newWidth, int newHeight);
    // Where its top-left corner lies on the window, in design pixels.
    POINT Origin() const;
    // Asks the window to repaint the widget's box.
    void Invalidate() const;
    // Paints the widget and then its children, clipped to its box and to area (screen
    // pixels of the window).
    void PaintTree(HDC dc, const RECT& area) const;
    // The last-created widget under (x, y) on this one, in design pixels; this when none
    // of its children is there, nullptr when (x, y) is outside it.
    WidgetHandle* HitTest(int x, int y);
    // The form's window is made: the widget and its children are drawn on it.
    void AttachWindow(HWND formWindow);
    // The window moved to a screen of another scale: the widget and its children redo what
    // they made at the old one.
    void RescaleTree(int newScale);
    // The form's window is on screen: the widget and its children make the windows of
    // their own that they need, if they have not yet.
    void ShownTree();

protected:
    // The widget, then its children's trees, in creation order.
    void ForTree(const std::function<void(WidgetHandle&)>& visit);
    // Paints the widget in its box at (x, y), screen pixels of the window.
    virtual void Paint(HDC, int, int) const {}
    virtual void Shown() {}
    virtual void Rescaled() {}
};

// UTF-8 to the UTF-16 of the Win32 calls, and back.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

// 0x00BBGGRR as GDI takes it; clBtnFace is the desktop's button colour.
COLORREF ToColorRef(TColor color);

// A GDI font for a desktop font at a scale: the design face where the system has it, else
// the first substitute it has.
HFONT CreateDesktopFont(const TFont& font, int scale);

// A picture as a 32-bit top-down DIB section, each pixel scale times as wide and high.
HBITMAP CreatePictureBitmap(const TPicture& picture, int scale);

// The screen pixels per design pixel: whole multiples of 96 dots per inch, at least 1.
int ScaleForDpi(int dotsPerInch);

// A monitor in screen pixels, and its dots per inch.
struct Monitor {
    MonitorBox box;
    int dotsPerInch = 96;
};
// The monitors, the primary one first.
std::vector<Monitor> Monitors();
// Tests put monitors of their own in place of the system's, as wine gives every monitor the
// system's scale and sends no scale change; an empty function puts the system's back.
void SetMonitorSource(std::function<std::vector<Monitor>()> source);
// The scale of the monitor that a form made at (left, top), in design pixels, opens on: the
// design place is taken at the primary monitor's scale.
int OpeningScale(int left, int top);
// Where a window in box opens so that it can be reached (PlaceReachable).
POINT ReachablePlace(const RECT& box);
// The window's box after a change of scale: the system's suggestion where it has the
// window's new size, as it does once the window has answered WM_GETDPISCALEDSIZE; else that
// size placed so that the design point under the pointer stays under it, when the pointer is
// on the window (a drag onto the other monitor); else at the suggestion's top-left corner.
RECT RescaledBox(const RECT& now, int oldScale, int newScale, SIZE newSize, const RECT& suggested,
                 POINT pointer);

}  // namespace colvexa::ui
