#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "testkit/child_process.h"
#include "testkit/scoped_env.h"
#include "testkit/temp_dir.h"

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GVariant GVariant;

namespace colvexa::test {

// What every private Wayland desktop of the tests runs beside its compositor: a runtime folder
// and a session bus of its own, PipeWire with wireplumber, and later the real portal frontend
// over the stand-in ScreenCast backend and the accessibility bus. Environment variables set
// through it are put back when it goes.
class SessionServices {
public:
    // Starts the bus, PipeWire and wireplumber in a new runtime folder named after prefix.
    explicit SessionServices(const std::string& prefix);
    ~SessionServices();

    SessionServices(const SessionServices&) = delete;
    SessionServices& operator=(const SessionServices&) = delete;

    const std::filesystem::path& Runtime() const { return runtime_.Path(); }
    GDBusConnection* Bus() const { return bus_; }

    // Sets a variable of this process until the services go; an empty value unsets it.
    void SetEnvironment(const std::string& name, const std::string& value);
    // A program of the session, with its output in a log file of the runtime folder.
    std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& argv,
                                        const std::string& log);
    void WaitForName(const std::string& name, ChildProcess& owner);

    // The stand-in backend with that answer (and its further arguments) and the portal
    // frontend, which picks it for that desktop; then the accessibility bus.
    void StartPortal(const std::string& answer, const std::string& desktop,
                     const std::vector<std::string>& backend_arguments);
    void StartAccessibility();
    // The portal and the accessibility bus, before the compositor goes.
    void StopClients();

    void CloseScreenCasts();
    void AllowScreenCasts();
    std::string PortalLog();
    void KillPortalFrontend();
    void RestartPipeWire();

    // A D-Bus call on the session bus; throws on error. The reply is the caller's.
    GVariant* Call(const std::string& name, const std::string& path, const std::string& interface,
                   const std::string& method, GVariant* parameters);

private:
    void StartPipeWire();

    // Put back last first.
    struct Environment {
        std::vector<std::unique_ptr<ScopedEnv>> set;
        ~Environment();
    };

    // Removed last, whatever start-up got to.
    TempDir runtime_;
    Environment environment_;
    std::unique_ptr<ChildProcess> bus_daemon_;
    GDBusConnection* bus_ = nullptr;
    std::unique_ptr<ChildProcess> pipewire_;
    std::unique_ptr<ChildProcess> wireplumber_;
    std::unique_ptr<ChildProcess> backend_;
    std::unique_ptr<ChildProcess> portal_;
    std::unique_ptr<ChildProcess> accessibility_;
};

}  // namespace colvexa::test
