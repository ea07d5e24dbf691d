#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/shell.h"
#include "ui/framework/label.h"

namespace colvexa::ui {

// The upper-case extension of a file name or address: the text from its last ".", none when
// a "\" or ":" follows that ".". "index.Htm" -> ".HTM", "a.b\c" -> "", "x" -> "".
std::string ExtractFileExtUpper(std::string_view target);

// A link: blue underlined text with the hand pointer. A click asks the shell to open URL
// (the caption when URL is blank); once that succeeds the link shows VisitedColor for good.
// A press that moves farther than the drag distance is handed on as a mouse-down instead.
class TRzURLLabel : public TLabel {
public:
    TRzURLLabel(TControl* parent, const char* name, int left, int top, platform::Shell& shell);

    std::string URL;
    TColor VisitedColor = clPurple;
    bool Visited() const { return visited_; }
    void SetVisited(bool visited);

    // The click: as if the left button had been pressed and released over the link.
    void Click();

    void MouseDown(TMouseButton button, int x, int y) override;
    void MouseMove(int x, int y) override;
    void MouseUp(TMouseButton button, int x, int y) override;

private:
    platform::Shell& shell_;
    bool visited_ = false;
    bool pressed_ = false;
    int pressed_x_ = 0;
    int pressed_y_ = 0;
    // Lives as long as the label: an answer of the shell that comes later finds it gone.
    std::shared_ptr<TRzURLLabel*> self_ = std::make_shared<TRzURLLabel*>(this);
};

}  // namespace colvexa::ui
