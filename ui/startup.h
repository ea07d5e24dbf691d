#pragma once

#include "platform/desktop.h"
#include "platform/shell.h"
#include "ui/framework/application.h"

namespace colvexa::ui {

// The program: the main window and the hidden About window on the given desktop.
int RunColvexa(TApplication& application, platform::Desktop& desktop, platform::Shell& shell);

}  // namespace colvexa::ui
