#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The handful of window-framework types the forms are written in. No toolkit type appears
// here: each widgetset (ui/framework/qt, ui/framework/win32) supplies what lies behind them.
namespace colvexa::ui {

// A named object that may own others: an owner destroys what it owns, latest first.
class TObject {
public:
    explicit TObject(TObject* owner = nullptr, const char* name = "");
    virtual ~TObject();
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;

    const std::string& Name() const { return name_; }
    TObject* Owner() const { return owner_; }

protected:
    // Destroys what this object owns; owners whose own teardown must follow call it first.
    void DestroyOwned();

private:
    std::string name_;
    TObject* owner_;
    std::vector<TObject*> owned_;
};

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Shift, Ctrl and Alt are not used by any handler; kept for the handlers' signature.
using TShiftState = unsigned;

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;

// Binds a form's handler method to an event: Label4->OnMouseDown = Bind(this,
// &TForm1::Label17MouseDown). One body serves every control it is bound to.
template <typename Form, typename... Args>
std::function<void(Args...)> Bind(Form* form, void (Form::*handler)(Args...)) {
    return [form, handler](Args... args) { (form->*handler)(args...); };
}

// 0x00BBGGRR, as a pixel read gives it; values with the top bit set name system colours.
using TColor = std::uint32_t;
inline constexpr TColor clBlack = 0x00000000;
inline constexpr TColor clBlue = 0x00FF0000;
inline constexpr TColor clPurple = 0x00800080;
inline constexpr TColor clBtnFace = 0x8000000F;

// A box on the screen or on a parent, and a size, in design pixels.
struct TBounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
struct TSize {
    int width = 0;
    int height = 0;
};

// The pointer's shape over a control.
enum class TCursor { crDefault, crCross, crHandPoint };

// The keys a form acts on itself; a widgetset hands it no other.
enum class TKey { vkEscape, vkReturn };

// Modal results.
inline constexpr int mrNone = 0;
inline constexpr int mrCancel = 2;

}  // namespace colvexa::ui
