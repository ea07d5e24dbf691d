#pragma once

#include <cstdint>
#include <memory>

#include "platform/native_window.h"
#include "ui/framework/control.h"
#include "ui/framework/picture.h"

namespace colvexa::ui {

enum class TFormStyle { fsNormal, fsStayOnTop };

class FormWindow;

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
    // ends the program. A close request from the desktop comes here too.
    void Close();
    // Shows the window modally: every other window of the program takes no input until the
    // showing ends. Returns the modal result. Hides the window again afterwards.
    int ShowModal();
    void SetModalResult(int result);
    int ModalResult() const { return modal_result_; }
    bool Modal() const { return modal_; }
    // A key pressed in the window; true where the form acted on it. As in a dialog, Esc and
    // Enter (its one command) end a modal showing with mrCancel.
    bool KeyDown(TKey key);

    // Moves the window with the pointer until the left button is released: the drag where
    // the desktop offers no move of its own. The press was at x, y on pressed.
    void FollowPointer(const TControl& pressed, int x, int y);

    std::uintptr_t NativeId() const override;
    void Raise() override;
    bool StartToolkitMove() override;

    // The widgetset's window.
    FormWindow& Window() const { return *window_; }

private:
    void Shown();
    // Moves the window inside a monitor's work area where its place would leave the screen:
    // a window nobody can reach, shown modally, would lock the program.
    void KeepReachable();

    std::unique_ptr<FormWindow> window_;
    TControl* client_ = nullptr;
    bool modal_ = false;
    int modal_result_ = mrNone;
};

}  // namespace colvexa::ui
