#pragma once

// What each widgetset gives the framework's shared code. Toolkit-free on purpose.
namespace colvexa::ui {

class TControl;
class WidgetHandle;

// A plain widget for a bare control, on the parent's widget.
WidgetHandle* CreateBareHandle(TControl& control, WidgetHandle* parent);
// Ties a widget to its control, so that its events reach the control.
void AttachHandle(WidgetHandle& handle, TControl& control);
// Destroys a control's widget; its children's widgets are gone already.
void DestroyHandle(WidgetHandle* handle);
// How far the pointer must travel with a button down before a press becomes a drag.
int DragThreshold();

}  // namespace colvexa::ui
