#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/framework/screen_place.h"
#include "ui/framework/types.h"

// What each widgetset gives the framework's shared code, and all it gives: the rules (close
// and modal result, the modal loop, label sizing, the application's run, the timer's ticks)
// live in the shared classes, which call these hooks. Toolkit-free on purpose. A widgetset
// defines every function below and the two classes' concrete windows.
namespace colvexa::ui {

class TControl;
class TForm;
struct TFont;
class TLabel;
class TPicture;
class TTimer;
class WidgetHandle;  // a control's widget, the widgetset's own class

// --- The application ---

// The path of the running program, which names the application.
std::string ExecutablePath(int argc, char** argv);
// What the widgetset keeps while the application object lives.
class NativeApplication {
public:
    virtual ~NativeApplication() = default;
};
std::unique_ptr<NativeApplication> StartWidgetset(int& argc, char** argv, const std::string& title);
// The main message loop, until QuitMessageLoop.
void RunMessageLoop();
void QuitMessageLoop();
// Waits for one message and dispatches it: a step of a modal loop. False once the program is
// ending and the loop must stop.
bool ProcessMessage();
// One modal box owned by the application: the stop icon, the text, an OK button.
void ShowErrorBox(const std::string& caption, const std::string& text);

// --- Forms ---

// The monitors' bounds and work areas, in the pixels of FormWindow::ScreenBounds.
std::vector<MonitorBox> ScreenMonitors();

// A form's native window: borderless, white, of the designed outer size, not yet shown.
class FormWindow {
public:
    virtual ~FormWindow() = default;
    // The client area's widget, which the form's controls sit on.
    virtual WidgetHandle* ClientHandle() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool Visible() const = 0;
    // The outer box on the screen, in design pixels.
    virtual TBounds Bounds() const = 0;
    // The outer box in the screen's own pixels, as ScreenMonitors gives the monitors, and
    // moving it there; where it will be made, for a window not made yet.
    virtual ScreenBox ScreenBounds() const = 0;
    virtual void MoveOnScreen(int left, int top) = 0;
    virtual void SetIcon(const TPicture& icon) = 0;
    // A modal showing's start: every other window of the program takes no input, this one is
    // shown and activated. Its end gives the other windows their input back, hides this one
    // and activates the window that was active at the start.
    virtual void BeginModal() = 0;
    virtual void EndModal() = 0;
    // Moves the window with the pointer until the left button is released.
    virtual void FollowPointer(const TControl& pressed, int x, int y) = 0;
    virtual std::uintptr_t NativeId() const = 0;
    virtual void Raise() = 0;
    virtual bool StartToolkitMove() = 0;
};

struct FormDesign {
    const char* name;
    std::string title;  // what the taskbar and the window list show
    int left;
    int top;
    int clientWidth;
    int clientHeight;
    int borderWidth;
    bool stayOnTop;
};

// The window of a form. The window hands a close request from the desktop to form.Close()
// and refuses it itself, and a press of Esc or Enter to form.KeyDown.
std::unique_ptr<FormWindow> CreateFormWindow(TForm& form, const FormDesign& design);

// --- Controls ---

// A plain widget for a bare control, on the parent's widget.
WidgetHandle* CreateBareHandle(TControl& control, WidgetHandle* parent);
// Ties a widget to its control, so that its events reach the control.
void AttachHandle(WidgetHandle& handle, TControl& control);
// Destroys a control's widget; its children's widgets are gone already.
void DestroyHandle(WidgetHandle* handle);
// The widget's box on its parent, in design pixels, and setting it.
TBounds HandleBounds(const WidgetHandle& handle);
void SetHandleBounds(WidgetHandle& handle, const TBounds& bounds);
void SetHandleCursor(WidgetHandle& handle, TCursor cursor);

// The swatch's widget: a flat rectangle of one colour, at its place on the parent's widget.
WidgetHandle* CreatePanelHandle(TControl* parent, int left, int top, int width, int height);
void PaintPanel(WidgetHandle& handle, TColor color);
// A picture's widget: the picture at its natural size at the top-left corner.
WidgetHandle* CreateImageHandle(TControl* parent, int left, int top, int width, int height);
void ShowPicture(WidgetHandle& handle, const TPicture& picture);

// A label's widget. It paints what the label says: Caption() in its font and FontColor(),
// over white where FillsBackground(), else over what lies below.
WidgetHandle* CreateLabelHandle(TControl* parent, int left, int top);
// The label's desktop font, or nullptr for the readout font.
void SetLabelFont(WidgetHandle& handle, const TFont* font);
// The size of the label's caption in its desktop font, in design pixels.
TSize MeasureLabelText(WidgetHandle& handle);
// The caption changed: screen readers hear of it.
void LabelCaptionChanged(WidgetHandle& handle);
// Repaints the label's box; what it paints may have changed.
void RepaintLabel(WidgetHandle& handle);
// The label's window is on screen for the first time.
void LabelShown(WidgetHandle& handle);

// --- Timers ---

class TimerHandle;
// Once enabled, calls timer.Expired() every interval milliseconds from whatever message loop
// runs.
TimerHandle* CreateTimer(TTimer& timer, int interval);
void EnableTimer(TimerHandle& handle, bool enabled);
void DestroyTimer(TimerHandle* handle);

}  // namespace colvexa::ui
