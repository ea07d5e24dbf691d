/*
 * Puts a widgetset window behind each form and runs the modal loop on top of it. The constructor
 * builds the window from the design sizes, with the application title as caption, then a client
 * area over the window's client widget; every component hangs from that area. Show and ShowModal
 * first move the window back onto a monitor, then tell the control tree it is shown. Close either
 * ends a modal showing with mrCancel or hides the form, and the main form's close terminates the
 * application.
 */
#include "ui/framework/form.h"

#include "ui/framework/application.h"
#include "ui/framework/screen_place.h"
#include "ui/framework/widgetset.h"

namespace colvexa::ui {

namespace {

// The client area: plain white, which a transparent label may paint itself.
class TClientArea : public TControl {
public:
    // The form owns it, it has no parent control, and its handle comes from the window.
    TClientArea(TForm* form, WidgetHandle* handle) : TControl(form, nullptr, "Client", handle) {}
    bool PlainWhite() const override { return true; }
};

}  // namespace

TForm::TForm(const char* name, int left, int top, int clientWidth, int clientHeight,
             int borderWidth, TFormStyle style)
    : TObject(nullptr, name),
      window_(CreateFormWindow(
          *this,
          FormDesign{name, Application != nullptr ? Application->Title() : name, left, top,
                     clientWidth, clientHeight, borderWidth, style == TFormStyle::fsStayOnTop})) {
    client_ = new TClientArea(this, window_->ClientHandle());
}

TForm::~TForm() {
    // The controls' widgets go before the window they are on, which meanwhile hands them
    // nothing.
    client_ = nullptr;
    DestroyOwned();
}

void TForm::Show() {
    // Placement comes before showing, so the window does not appear off screen.
    KeepReachable();
    window_->Show();
    Shown();
}

void TForm::Hide() {
    window_->Hide();
}

bool TForm::Visible() const {
    return window_->Visible();
}

int TForm::Left() const {
    return window_->Bounds().left;
}
int TForm::Top() const {
    return window_->Bounds().top;
}
int TForm::Width() const {
    return window_->Bounds().width;
}
int TForm::Height() const {
    return window_->Bounds().height;
}

void TForm::SetIcon(const TPicture& icon) {
    window_->SetIcon(icon);
}

void TForm::Close() {
    if (modal_) {
        // A modal form only sets the result here; ShowModal's loop sees it and returns.
        SetModalResult(mrCancel);
        return;
    }
    Hide();
    if (Application != nullptr && Application->MainForm() == this) {
        Application->Terminate();
    }
}

void TForm::SetModalResult(int result) {
    modal_result_ = result;
}

int TForm::ShowModal() {
    modal_result_ = mrNone;
    modal_ = true;
    KeepReachable();
    window_->BeginModal();
    Shown();
    // Runs one event at a time until a handler sets a result, the application terminates, or
    // ProcessMessage returns false.
    while (modal_result_ == mrNone && (Application == nullptr || !Application->Terminated()) &&
           ProcessMessage()) {
    }
    modal_ = false;
    window_->EndModal();
    // This is mrNone when the loop ended by termination rather than by a result.
    return modal_result_;
}

bool TForm::KeyDown(TKey key) {
    if (modal_ && (key == TKey::vkEscape || key == TKey::vkReturn)) {
        Close();
        return true;
    }
    // Outside a modal showing, every key is left to the widgetset.
    return false;
}

void TForm::KeepReachable() {
    const ScreenBox box = window_->ScreenBounds();
    const ScreenBox placed = PlaceReachable(box, ScreenMonitors());
    // Only a changed top-left moves the window; its size is never touched here.
    if (placed.left != box.left || placed.top != box.top) {
        window_->MoveOnScreen(placed.left, placed.top);
    }
}

void TForm::Shown() {
    client_->ShownTree();
}

void TForm::FollowPointer(const TControl& pressed, int x, int y) {
    window_->FollowPointer(pressed, x, y);
}

std::uintptr_t TForm::NativeId() const {
    return window_->NativeId();
}

void TForm::Raise() {
    window_->Raise();
}

bool TForm::StartToolkitMove() {
    return window_->StartToolkitMove();
}

}  // namespace colvexa::ui
