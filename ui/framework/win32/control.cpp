/*
 * Implements the Win32 widget tree. A WidgetHandle has no native window of its own: it is a box in
 * design pixels relative to its parent, kept in its parent's child list, and it shares the form's
 * HWND and scale. The form paints by asking the root to PaintTree inside the dirty area and finds
 * the widget under the mouse with HitTest. Invalidate turns a widget's box into screen pixels on
 * the form's window. The file also holds the UTF-8/UTF-16 conversions, the colour mapping, the
 * bare handle hooks and TControl's geometry, which is read from its handle.
 */
#include <algorithm>

#include "ui/framework/widgetset.h"
#include "ui/framework/win32/widgets.h"

namespace colvexa::ui {

// A child copies its parent's window and scale. A tree built before the form's window exists gets
// the window later through AttachWindow. The child is appended last, so it paints above its
// earlier siblings and HitTest tries it first.
WidgetHandle::WidgetHandle(WidgetHandle* parent) : parent(parent) {
    if (parent != nullptr) {
        parent->children.push_back(this);
        window = parent->window;
        scale = parent->scale;
    }
}

// The area the widget covered is marked for repaint before it leaves its parent's list, so the
// next paint draws the spot without it.
WidgetHandle::~WidgetHandle() {
    Invalidate();
    if (parent != nullptr) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

// An unchanged box costs nothing. Otherwise both the old box and the new one are invalidated, so
// the old spot is cleared and the new one is drawn.
void WidgetHandle::SetBounds(int newLeft, int newTop, int newWidth, int newHeight) {
    if (newLeft == left && newTop == top && newWidth == width && newHeight == height) {
        return;
    }
    Invalidate();
    left = newLeft;
    top = newTop;
    width = newWidth;
    height = newHeight;
    Invalidate();
}

// Adds the left and top of every widget above this one, the root's included. Example: root at
// (4,4) and a label at (10,20) give (14,24) in design pixels.
POINT WidgetHandle::Origin() const {
    POINT origin{left, top};
    for (const WidgetHandle* above = parent; above != nullptr; above = above->parent) {
        origin.x += above->left;
        origin.y += above->top;
    }
    return origin;
}

// A widget whose form has no window yet has nothing to repaint. Example at scale 2: origin
// (14,24), width 30, height 10 gives the rect (28,48,88,68). FALSE leaves the background unerased;
// the form's paint fills the white itself.
void WidgetHandle::Invalidate() const {
    if (window == nullptr) {
        return;
    }
    const POINT origin = Origin();
    const RECT box{origin.x * scale, origin.y * scale, (origin.x + width) * scale,
                   (origin.y + height) * scale};
    InvalidateRect(window, &box, FALSE);
}

// Children get the clipped rect, so a child is drawn only inside its parent's box.
// SaveDC/RestoreDC undo the narrowed clip before the next sibling.
void WidgetHandle::PaintTree(HDC dc, const RECT& area) const {
    const POINT origin = Origin();
    RECT box{origin.x * scale, origin.y * scale, (origin.x + width) * scale,
             (origin.y + height) * scale};
    RECT clip;
    if (!IntersectRect(&clip, &box, &area)) {
        return;
    }
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    Paint(dc, box.left, box.top);
    for (const WidgetHandle* child : children) {
        child->PaintTree(dc, clip);
    }
    RestoreDC(dc, saved);
}

// x and y are relative to this widget, in design pixels. Children are tried last to first, so the
// one painted on top wins. A point outside this box returns null, even where a child reaches past
// the box.
WidgetHandle* WidgetHandle::HitTest(int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return nullptr;
    }
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (WidgetHandle* hit = (*child)->HitTest(x - (*child)->left, y - (*child)->top)) {
            return hit;
        }
    }
    return this;
}

// Visits in pre-order: a widget before its children.
void WidgetHandle::ForTree(const std::function<void(WidgetHandle&)>& visit) {
    visit(*this);
    for (WidgetHandle* child : children) {
        child->ForTree(visit);
    }
}

void WidgetHandle::AttachWindow(HWND formWindow) {
    ForTree([formWindow](WidgetHandle& widget) { widget.window = formWindow; });
}

// The scale is set before Rescaled runs, and a parent is rescaled before its children.
void WidgetHandle::RescaleTree(int newScale) {
    ForTree([newScale](WidgetHandle& widget) {
        widget.scale = newScale;
        widget.Rescaled();
    });
}

void WidgetHandle::ShownTree() {
    ForTree([](WidgetHandle& widget) { widget.Shown(); });
}

// Empty text returns early, because the conversion calls do not accept a length of zero. The first
// call measures and the second converts; the explicit length means no terminator is counted.
std::wstring Widen(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string Narrow(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

// Only clBtnFace maps to a system colour. Any other value keeps its low 24 bits as the COLORREF.
COLORREF ToColorRef(TColor color) {
    if (color == clBtnFace) {
        return GetSysColor(COLOR_BTNFACE);
    }
    return color & 0x00FFFFFF;
}

WidgetHandle* CreateBareHandle(TControl&, WidgetHandle* parent) {
    return new WidgetHandle(parent);
}

void AttachHandle(WidgetHandle& handle, TControl& control) {
    handle.control = &control;
}

void DestroyHandle(WidgetHandle* handle) {
    delete handle;
}

int DragThreshold() {
    return GetSystemMetrics(SM_CXDRAG);
}

// Geometry comes straight from the widget, so it is in design pixels relative to the parent.
int TControl::Left() const {
    return handle_->left;
}
int TControl::Top() const {
    return handle_->top;
}
int TControl::Width() const {
    return handle_->width;
}
int TControl::Height() const {
    return handle_->height;
}

// The form reads the widget's copy when it sets the pointer's shape.
void TControl::SetCursor(TCursor cursor) {
    cursor_ = cursor;
    handle_->cursor = cursor;
}

}  // namespace colvexa::ui
