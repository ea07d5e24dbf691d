#include <gio/gio.h>

#include "testkit/session_services.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "testkit/desktop_session.h"

namespace colvexa::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBackendName = "org.freedesktop.impl.portal.desktop.colvexatest";
constexpr const char* kControlPath = "/org/colvexa/test";
constexpr const char* kControl = "org.colvexa.test.ScreenCastControl";

}  // namespace

SessionServices::Environment::~Environment() {
    // Popping one at a time destroys the newest ScopedEnv first, so a variable set twice ends with
    // the value it had before the services.
    while (!set.empty()) {
        set.pop_back();
    }
}

void SessionServices::SetEnvironment(const std::string& name, const std::string& value) {
    environment_.set.push_back(std::make_unique<ScopedEnv>(
        name, value.empty() ? std::nullopt : std::optional<std::string>(value)));
}

std::unique_ptr<ChildProcess> SessionServices::Start(const std::vector<std::string>& argv,
                                                     const std::string& log) {
    // O_APPEND lets a restarted program add to its earlier log instead of overwriting it.
    const int fd = open((Runtime() / log).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    auto process = std::make_unique<ChildProcess>(argv, ChildProcess::Options{.output_fd = fd});
    close(fd);
    return process;
}

// XDG_RUNTIME_DIR and the session type are set before anything starts, so every program of the
// session inherits them.
SessionServices::SessionServices(const std::string& prefix) : runtime_(prefix) {
    SetEnvironment("XDG_RUNTIME_DIR", Runtime());
    SetEnvironment("XDG_SESSION_TYPE", "wayland");
    // Nothing of the caller's desktop reaches the session's programs.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM"}) {
        SetEnvironment(variable, "");
    }
    // Xwayland wants the X socket folder world-writable and sticky, as Xvfb leaves it, and a
    // fresh machine may not have it yet.
    mkdir("/tmp/.X11-unix", 01777);
    // mkdir's mode is cut by the umask and leaves an existing folder alone, so chmod sets 01777 in
    // both cases.
    chmod("/tmp/.X11-unix", 01777);
    const std::string address = "unix:path=" + (Runtime() / "bus").string();
    bus_daemon_ = Start({"dbus-daemon", "--nofork", "--config-file=" COLVEXA_SESSION_BUS_CONF,
                         "--address=" + address},
                        "dbus.log");
    SetEnvironment("DBUS_SESSION_BUS_ADDRESS", address);
    // The daemon needs time to open its socket, so connecting is retried; a dead daemon ends the
    // wait at once with an exception instead of retrying on.
    if (!DesktopSession::WaitUntil([&] {
            if (!bus_daemon_->Running()) {
                throw std::runtime_error("dbus-daemon exited at start-up");
            }
            GError* error = nullptr;
            bus_ = g_dbus_connection_new_for_address_sync(
                address.c_str(),
                static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, &error);
            g_clear_error(&error);
            return bus_ != nullptr;
        })) {
        throw std::runtime_error("the session bus did not start");
    }
    // With FALSE, the connection closing, at teardown or because dbus-daemon died, does not end
    // the test process.
    g_dbus_connection_set_exit_on_close(bus_, FALSE);

    StartPipeWire();
}

void SessionServices::StartPipeWire() {
    pipewire_ = Start({"pipewire"}, "pipewire.log");
    // wireplumber is started only after the pipewire-0 socket appears in the runtime folder.
    if (!DesktopSession::WaitUntil([&] { return fs::exists(Runtime() / "pipewire-0"); })) {
        throw std::runtime_error("PipeWire did not start");
    }
    wireplumber_ = Start({"wireplumber"}, "wireplumber.log");
}

SessionServices::~SessionServices() {
    // Clients go first, while the bus and PipeWire they use still run; the connection is closed
    // before dbus-daemon is stopped, and the members declared first, the environment and then the
    // folder, go last.
    StopClients();
    wireplumber_.reset();
    pipewire_.reset();
    if (bus_ != nullptr) {
        g_dbus_connection_close_sync(bus_, nullptr, nullptr);
        g_object_unref(bus_);
    }
    bus_daemon_.reset();
}

GVariant* SessionServices::Call(const std::string& name, const std::string& path,
                                const std::string& interface, const std::string& method,
                                GVariant* parameters) {
    GError* error = nullptr;
    // The call consumes a floating parameters value and waits up to 30000 ms for a reply.
    GVariant* reply = g_dbus_connection_call_sync(
        bus_, name.c_str(), path.c_str(), interface.c_str(), method.c_str(), parameters, nullptr,
        G_DBUS_CALL_FLAGS_NONE, 30000, nullptr, &error);
    if (reply == nullptr) {
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error(method + " on " + path + ": " + message);
    }
    return reply;
}

void SessionServices::WaitForName(const std::string& name, ChildProcess& owner) {
    if (!DesktopSession::WaitUntil([&] {
            if (!owner.Running()) {
                throw std::runtime_error(owner.Name() + " exited at start-up");
            }
            // NameHasOwner is asked again on each pass until the name is owned; an exited owner
            // throws at once with its name.
            GVariant* reply =
                Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                     "NameHasOwner", g_variant_new("(s)", name.c_str()));
            gboolean owned = FALSE;
            g_variant_get(reply, "(b)", &owned);
            g_variant_unref(reply);
            return owned != FALSE;
        })) {
        throw std::runtime_error(name + " did not appear on the session bus");
    }
}

void SessionServices::StartPortal(const std::string& answer, const std::string& desktop,
                                  const std::vector<std::string>& backend_arguments) {
    std::vector<std::string> argv = {"/usr/bin/python3", COLVEXA_SCREENCAST_BACKEND, kBackendName,
                                     answer};
    argv.insert(argv.end(), backend_arguments.begin(), backend_arguments.end());
    backend_ = Start(argv, "backend.log");
    // The backend owns its bus name before the portal file and the frontend are set up.
    WaitForName(kBackendName, *backend_);
    fs::create_directory(Runtime() / "portals");
    std::ofstream(Runtime() / "portals" / "colvexatest.portal")
        << "[portal]\nDBusName=" << kBackendName
        << "\nInterfaces=org.freedesktop.impl.portal.ScreenCast;\nUseIn=" << desktop << "\n";
    // These two variables hold only while the frontend starts, so it sees them and programs
    // started later do not.
    ScopedEnv folder("XDG_DESKTOP_PORTAL_DIR", (Runtime() / "portals").string());
    ScopedEnv current("XDG_CURRENT_DESKTOP", desktop);
    portal_ = Start({"/usr/libexec/xdg-desktop-portal", "--verbose"}, "portal.log");
    WaitForName("org.freedesktop.portal.Desktop", *portal_);
}

void SessionServices::StartAccessibility() {
    accessibility_ =
        Start({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"}, "at-spi.log");
    WaitForName("org.a11y.Bus", *accessibility_);
}

void SessionServices::StopClients() {
    accessibility_.reset();
    portal_.reset();
    backend_.reset();
}

void SessionServices::CloseScreenCasts() {
    g_variant_unref(Call(kBackendName, kControlPath, kControl, "CloseSessions", nullptr));
}

void SessionServices::AllowScreenCasts() {
    g_variant_unref(Call(kBackendName, kControlPath, kControl, "Allow", nullptr));
}

std::string SessionServices::PortalLog() {
    GVariant* reply = Call(kBackendName, kControlPath, kControl, "Log", nullptr);
    const char* text = nullptr;
    // (&s) borrows a pointer into the reply, so the text is copied before the reply is released.
    g_variant_get(reply, "(&s)", &text);
    std::string log = text;
    g_variant_unref(reply);
    return log;
}

void SessionServices::RestartPipeWire() {
    // wireplumber goes before pipewire, and each must be gone before the next kill.
    for (ChildProcess* process : {wireplumber_.get(), pipewire_.get()}) {
        kill(process->Pid(), SIGKILL);
        if (!DesktopSession::WaitUntil([&] { return !process->Running(); })) {
            throw std::runtime_error(process->Name() + " outlived SIGKILL");
        }
    }
    // A killed PipeWire leaves its socket behind.
    fs::remove(Runtime() / "pipewire-0");
    fs::remove(Runtime() / "pipewire-0.lock");
    StartPipeWire();
}

void SessionServices::KillPortalFrontend() {
    kill(portal_->Pid(), SIGKILL);
    if (!DesktopSession::WaitUntil([&] { return !portal_->Running(); })) {
        throw std::runtime_error("the portal frontend outlived SIGKILL");
    }
}

}  // namespace colvexa::test
