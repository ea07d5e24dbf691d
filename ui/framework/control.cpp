/*
 * Ties each control to a widgetset handle and to its parent's list of children. Construction makes
 * or takes the handle, attaches it and appends the control to the parent's controls_, which fixes
 * painting and sibling order. Destruction first destroys the owned objects, then leaves the
 * parent's list, then frees the handle. Mouse presses and releases from the handle become
 * OnMouseDown and OnClick calls run through RunHandler, so a throwing handler reaches the
 * application.
 */
#include "ui/framework/control.h"

#include <algorithm>

#include "ui/framework/handler.h"
#include "ui/framework/widgetset.h"

namespace colvexa::ui {

// The parent is also the owner, so the parent's destruction destroys this control.
TControl::TControl(TControl* parent, const char* name) : TControl(parent, parent, name, nullptr) {}

TControl::TControl(TObject* owner, TControl* parent, const char* name, WidgetHandle* handle)
    : TObject(owner, name), parent_(parent), handle_(handle) {
    if (handle_ == nullptr) {
        handle_ = CreateBareHandle(*this, parent != nullptr ? parent->Handle() : nullptr);
    }
    AttachHandle(*handle_, *this);
    if (parent_ != nullptr) {
        parent_->controls_.push_back(this);
    }
}

TControl::~TControl() {
    // Owned objects go first, while this control's handle still exists.
    DestroyOwned();
    if (parent_ != nullptr) {
        auto& siblings = parent_->controls_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    DestroyHandle(handle_);
}

void TControl::MouseDown(TMouseButton button, int x, int y) {
    if (button == TMouseButton::mbLeft) {
        left_down_ = true;
    }
    if (OnMouseDown) {
        RunHandler([&] { OnMouseDown(this, button, 0, x, y); });
    }
}

void TControl::MouseMove(int, int) {}

void TControl::MouseUp(TMouseButton button, int x, int y) {
    // A release of another button, or one without a press on this control, is ignored, so a press
    // made elsewhere and dragged here gives no click.
    if (button != TMouseButton::mbLeft || !left_down_) {
        return;
    }
    left_down_ = false;
    // The release must land inside the box: on a 20 x 10 control a release at (20, 5) is outside
    // and gives no click, though left_down_ is still cleared.
    if (OnClick && x >= 0 && y >= 0 && x < Width() && y < Height()) {
        RunHandler([&] { OnClick(this); });
    }
}

int TControl::Left() const {
    return HandleBounds(*handle_).left;
}
int TControl::Top() const {
    return HandleBounds(*handle_).top;
}
int TControl::Width() const {
    return HandleBounds(*handle_).width;
}
int TControl::Height() const {
    return HandleBounds(*handle_).height;
}

void TControl::SetCursor(TCursor cursor) {
    cursor_ = cursor;
    SetHandleCursor(*handle_, cursor);
}

bool TControl::Overlaps(const TControl& other) const {
    // The boxes are half-open: one at left 0 with width 10 and one at left 10 do not overlap,
    // since 10 < 10 fails.
    return Left() < other.Left() + other.Width() && other.Left() < Left() + Width() &&
           Top() < other.Top() + other.Height() && other.Top() < Top() + Height();
}

// Depth-first, each parent before its children, in the order the children were created.
void TControl::ShownTree() {
    Shown();
    for (TControl* child : controls_) {
        child->ShownTree();
    }
}

}  // namespace colvexa::ui
