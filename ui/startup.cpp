/*
 * Runs the application: inside RunApplication it creates Form1 on the desktop, then Form2 with the
 * desktop and the shell, and returns RunApplication's result.
 */
#include "ui/startup.h"

#include "ui/unit1.h"
#include "ui/unit2.h"

namespace colvexa::ui {

int RunColvexa(TApplication& application, platform::Desktop& desktop, platform::Shell& shell) {
    return RunApplication(application, [&](TApplication& app) {
        app.CreateForm(Form1, desktop);
        app.CreateForm(Form2, desktop, shell);
    });
}

}  // namespace colvexa::ui
