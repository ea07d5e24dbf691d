#pragma once

#include <vector>

#include "ui/framework/types.h"

namespace colvexa::ui {

// The widgetset's own widget behind a control; each widgetset defines it.
class WidgetHandle;

// A control on a form: mouse-down and click events. A click is a left press and a release
// over the same control; presses never pass on to the form below. A control belongs to its
// parent, which paints its controls in the order they were created.
class TControl : public TObject {
public:
    // A bare control: an area that only takes presses (a form's client area).
    TControl(TControl* parent, const char* name);
    // For widgetsets: a control over the widget they made for it. owner destroys it.
    TControl(TObject* owner, TControl* parent, const char* name, WidgetHandle* handle);
    ~TControl() override;

    TMouseEvent OnMouseDown;
    TNotifyEvent OnClick;

    TControl* Parent() const { return parent_; }
    const std::vector<TControl*>& Controls() const { return controls_; }
    WidgetHandle* Handle() const { return handle_; }

    // The box on the parent, in the window's design pixels.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;

    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);

    // What the widgetset reports of the mouse; x and y on the control itself.
    virtual void MouseDown(TMouseButton button, int x, int y);
    virtual void MouseMove(int x, int y);
    virtual void MouseUp(TMouseButton button, int x, int y);

    // Whether the control paints nothing but plain white (a form's client area).
    virtual bool PlainWhite() const { return false; }
    // Whether the two boxes, on the same parent, share a pixel.
    bool Overlaps(const TControl& other) const;
    // Its window is on screen: the control, then its children, hear of it.
    void ShownTree();

protected:
    virtual void Shown() {}

private:
    TControl* parent_;
    std::vector<TControl*> controls_;
    WidgetHandle* handle_;
    TCursor cursor_ = TCursor::crDefault;
    bool left_down_ = false;
};

// How far the pointer must travel with a button down before a press becomes a drag, in the
// desktop's setting.
int DragThreshold();

}  // namespace colvexa::ui
