#include "platform/make_desktop.h"

#if COLVEXA_WITH_WIN32

#include "platform/win32/win32_desktop.h"
#include "platform/win32/win32_shell.h"

namespace colvexa::platform {

// The Windows program draws its windows with Win32 itself; there is no other desktop.
std::unique_ptr<Desktop> MakeDesktop() {
    return std::make_unique<Win32Desktop>();
}

std::unique_ptr<Shell> MakeShell() {
    return std::make_unique<Win32Shell>();
}

}  // namespace colvexa::platform

#else

#include <QGuiApplication>
#include <QString>

#include "platform/qt_desktop.h"
#include "platform/xdg_shell.h"

#if COLVEXA_WITH_X11
#include "platform/x11_desktop.h"
#endif

namespace colvexa::platform {

std::unique_ptr<Desktop> MakeDesktop() {
#if COLVEXA_WITH_X11
    // Also under XWayland, where Qt runs on xcb: the pixels are then those the X server holds.
    // Qt connects to the server DISPLAY names, as it is given no -display.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (auto x11 = X11Desktop::Open()) {
            return x11;
        }
    }
#endif
    // Qt's wayland platform lands here too; it reads no pixels, and QtDesktop says so.
    return std::make_unique<QtDesktop>();
}

std::unique_ptr<Shell> MakeShell() {
    return std::make_unique<XdgShell>();
}

}  // namespace colvexa::platform

#endif
