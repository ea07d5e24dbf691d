/*
 * A left press on the link label is only recorded. Releasing inside the label becomes Click, while
 * moving at least DragThreshold during the press passes the press on to OnMouseDown instead. Click
 * runs OnClick, then asks the shell to open URL, or the caption when URL is blank. The shell
 * answers later through a callback that reaches the label via a weak copy of self_, so an answer
 * that arrives after the label is gone does nothing.
 */
#include "ui/url_label.h"

#include <cstdlib>

#include "ui/framework/handler.h"

namespace colvexa::ui {

namespace {

// An empty view counts as blank, because find_first_not_of returns npos for it.
bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

std::string ExtractFileExtUpper(std::string_view target) {
    // When the last of the three separators is a backslash or colon, any dot before it belongs to
    // a folder or drive, so there is no extension; "page.html" gives ".HTML".
    const std::size_t at = target.find_last_of(".\\:");
    if (at == std::string_view::npos || target[at] != '.') {
        return {};
    }
    std::string extension(target.substr(at));
    for (char& c : extension) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return extension;
}

TRzURLLabel::TRzURLLabel(TControl* parent, const char* name, int left, int top,
                         platform::Shell& shell)
    : TLabel(parent, name, left, top), shell_(shell) {
    SetFontColor(clBlue);
    SetCursor(TCursor::crHandPoint);
}

void TRzURLLabel::SetVisited(bool visited) {
    visited_ = visited;
    SetFontColor(visited ? VisitedColor : clBlue);
}

void TRzURLLabel::Click() {
    if (OnClick) {
        OnClick(this);
    }
    // If URL is blank and the caption is not, the caption is opened; if both are blank, nothing is
    // opened, though OnClick has already run.
    const std::string target = IsBlank(URL) ? Caption() : URL;
    if (IsBlank(target)) {
        return;
    }
    std::weak_ptr<TRzURLLabel*> alive = self_;
    // target is captured by value because the answer may come after Click has returned.
    shell_.OpenAddress(target, [alive, target](bool opened) {
        const std::shared_ptr<TRzURLLabel*> label = alive.lock();
        if (label == nullptr) {
            return;
        }
        TRzURLLabel* self = *label;
        if (opened) {
            self->SetVisited(true);
        } else if (ExtractFileExtUpper(target) == ".HTM") {
            self->shell_.OpenWithChooserForHtm();
        }
    });
}

void TRzURLLabel::MouseDown(TMouseButton button, int x, int y) {
    // Other buttons keep the base label's behaviour and never start a click or a drag.
    if (button != TMouseButton::mbLeft) {
        TLabel::MouseDown(button, x, y);
        return;
    }
    pressed_ = true;
    pressed_x_ = x;
    pressed_y_ = y;
}

void TRzURLLabel::MouseMove(int x, int y) {
    // The distance is horizontal plus vertical movement: a press at (10,5) moved to (13,7) has
    // covered 5.
    if (!pressed_ || std::abs(x - pressed_x_) + std::abs(y - pressed_y_) < DragThreshold()) {
        return;
    }
    // Moved while pressed: the user is dragging the window, not following the link.
    pressed_ = false;
    if (OnMouseDown) {
        // The handler is given the original press position, not the current one, so a drag starts
        // from where the button went down.
        RunHandler([&] { OnMouseDown(this, TMouseButton::mbLeft, 0, pressed_x_, pressed_y_); });
    }
}

void TRzURLLabel::MouseUp(TMouseButton button, int x, int y) {
    if (button != TMouseButton::mbLeft || !pressed_) {
        return;
    }
    pressed_ = false;
    // A release outside the label's bounds cancels the click, and pressed_ has already been
    // cleared.
    if (x >= 0 && y >= 0 && x < Width() && y < Height()) {
        RunHandler([this] { Click(); });
    }
}

}  // namespace colvexa::ui
