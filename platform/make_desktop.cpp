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

#if COLVEXA_WITH_X11
#include "platform/x11/x11_desktop.h"
#include "platform/xdg_shell.h"
#endif

#if COLVEXA_WITH_WAYLAND
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/wayland/wayland_module.h"
#endif

namespace colvexa::platform {

namespace {

// The desktop of the toolkit's platform, which also places and moves the window.
std::unique_ptr<Desktop> MakePlatformDesktop() {
#if COLVEXA_WITH_X11
    // Qt connects to the server DISPLAY names, as it is given no -display.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (auto x11 = X11Desktop::Open()) {
            return x11;
        }
    }
#endif
    return std::make_unique<QtDesktop>();
}

#if COLVEXA_WITH_WAYLAND
// By the session, not by Qt's platform: under Xwayland the X server holds only the pixels of
// X programs, so the screen is read through the desktop's portal in either case. The session
// type decides where the login manager set it; a compositor's socket otherwise.
bool WaylandSession() {
    const char* type = std::getenv("XDG_SESSION_TYPE");
    if (type != nullptr && *type != '\0') {
        return std::string_view(type) == "wayland";
    }
    const char* display = std::getenv("WAYLAND_DISPLAY");
    return display != nullptr && *display != '\0';
}

// The Wayland backend from its module, over the platform's desktop; that desktop alone where
// the module cannot be loaded, which the user is told.
std::unique_ptr<Desktop> MakeWaylandDesktop() {
    std::error_code error;
    const std::filesystem::path module =
        std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / kWaylandModulePath;
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto make =
        handle != nullptr
            ? reinterpret_cast<MakeWaylandDesktopFunction>(dlsym(handle, kMakeWaylandDesktop))
            : nullptr;
    if (make == nullptr) {
        std::fprintf(stderr, "colvexa: cannot show colours on Wayland: %s\n", dlerror());
        return MakePlatformDesktop();
    }
    // The module stays loaded for the rest of the run.
    return std::unique_ptr<Desktop>(make(MakePlatformDesktop().release()));
}
#endif

}  // namespace

std::unique_ptr<Desktop> MakeDesktop() {
#if COLVEXA_WITH_WAYLAND
    if (WaylandSession()) {
        return MakeWaylandDesktop();
    }
#endif
    return MakePlatformDesktop();
}

std::unique_ptr<Shell> MakeShell() {
    return std::make_unique<XdgShell>();
}

}  // namespace colvexa::platform

#endif
