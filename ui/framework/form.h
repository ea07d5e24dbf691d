#pragma once

#include <cstdint>
#include <memory>

#include "platform/native_window.h"
#include "ui/framework/control.h"
#include "ui/framework/picture.h"

namespace colvexa::ui {

enum class TFormStyle { fsNormal, fsStayOnTop };

// A borderless white window: a client area of the given size inside a frame of
// borderWidth pixels that belongs to no control. Components are controls of Client().
class TForm : public TObject, public platform::NativeWindow {
public:
    TForm(const char* name, int left, int top, int clientWidth, int clientHeight, int borderWidth,
          TFormStyle style = TFormStyle::fsNormal);
    ~TForm() override;

    TControl* Client() const { return client_; }
    // The form's own client area, not covered by a control.
    TMouseEvent& OnMouseDown() { return client_->OnMouseDown; }

    void Show();
    void Hide();
    bool Visible() const;
    // The window's outer box on the screen, in the window's design pixels.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    // The picture of the window's taskbar entry.
    void SetIcon(const TPicture& icon);

    // Closes the window; a modal showing only ends with mrCancel. The main form's close
    // ends the program.
    void Close();
    // Shows the window modally: every other window of the program takes no input until the
    // showing ends. Returns the modal result. Hides the window again afterwards.
    int ShowModal();
    void SetModalResult(int result);
    bool Modal() const;

    // Moves the window with the pointer until the left button is released: the drag where
    // the desktop offers no move of its own. The press was at x, y on pressed.
    void FollowPointer(const TControl& pressed, int x, int y);

    std::uintptr_t NativeId() const override;
    void Raise() override;
    bool StartToolkitMove() override;

    struct Impl;  // the widgetset's window
    Impl& Internals() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
    TControl* client_ = nullptr;
};

}  // namespace colvexa::ui
