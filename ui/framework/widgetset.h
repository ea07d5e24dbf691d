#pragma once

#include "ui/framework/types.h"

// What each widgetset gives the framework's shared code. Toolkit-free on purpose.
namespace colvexa::ui {

class TControl;
class TPicture;
class WidgetHandle;

// A plain widget for a bare control, on the parent's widget.
WidgetHandle* CreateBareHandle(TControl& control, WidgetHandle* parent);
// Ties a widget to its control, so that its events reach the control.
void AttachHandle(WidgetHandle& handle, TControl& control);
// Destroys a control's widget; its children's widgets are gone already.
void DestroyHandle(WidgetHandle* handle);
// How far the pointer must travel with a button down before a press becomes a drag.
int DragThreshold();

// The swatch's widget: a flat rectangle of one colour, at its place on the parent's widget.
WidgetHandle* CreatePanelHandle(TControl* parent, int left, int top, int width, int height);
void PaintPanel(WidgetHandle& handle, TColor color);
// A picture's widget: the picture at its natural size at the top-left corner.
WidgetHandle* CreateImageHandle(TControl* parent, int left, int top, int width, int height);
void ShowPicture(WidgetHandle& handle, const TPicture& picture);

}  // namespace colvexa::ui
