#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testkit/child_process.h"
#include "testkit/desktop_session.h"
#include "testkit/monitor_stream.h"
#include "testkit/session_services.h"

typedef struct _GDBusConnection GDBusConnection;

namespace colvexa::test {

struct MutterSessionOptions {
    // One virtual monitor each, as WIDTHxHEIGHT; mutter puts them side by side.
    std::vector<std::string> monitors = {"1920x1080"};
    // What the stand-in ScreenCast backend answers (see screencast_backend.py); empty for a
    // session without any portal.
    std::string portal = "allow";
    // Every monitor's scale, and whether the layout is in logical units (as mutter's
    // scale-monitor-framebuffer has it, and KDE always) or in physical pixels (mutter's default).
    double scale = 1;
    bool logical_layout = false;
};

// A private GNOME-like Wayland session for one test: the session services with a headless
// mutter (its virtual monitors side by side) and Xwayland, the stand-in backend serving the
// sharing from mutter's own screen cast. The pointer moves through mutter's remote desktop API.
class MutterSession final : public DesktopSession {
public:
    explicit MutterSession(const MutterSessionOptions& options = {});
    ~MutterSession() override;

    MutterSession(const MutterSession&) = delete;
    MutterSession& operator=(const MutterSession&) = delete;

    const std::filesystem::path& Runtime() const override { return services_.Runtime(); }
    const std::vector<Area>& Monitors() const override { return monitors_; }
    xcb_connection_t* X() const override { return x_.get(); }
    bool SharesPictures() const override { return true; }

    // The pointer, through mutter's remote desktop API.
    void MovePointer(int x, int y) override;
    void MovePointerOnMonitor(std::size_t monitor, double x, double y) override;
    void PressLeft() override;
    void ReleaseLeft() override;
    std::uint32_t MonitorPixel(std::size_t monitor, int x, int y) override;
    void CloseScreenCasts() override;
    void AllowScreenCasts() override;
    std::string PortalLog() override;
    void KillPortalFrontend() override;
    void RestartPipeWire() override;

    // A virtual monitor of that size, as a remote desktop server adds one: mutter places it
    // beside the others. Monitors() then lists it last.
    void AddMonitor(int width, int height);
    // Puts the monitors one below the other, as a docked laptop's may be; mutter then ends
    // every screen cast.
    void StackMonitors();

private:
    void StartMutter(const MutterSessionOptions& options);
    // Every monitor at the options' scale, side by side or one below the other, in the order
    // mutter lists them.
    void ApplyLayout(const MutterSessionOptions& options, bool stacked);
    void StartRemoteDesktop();
    // Waits for mutter to announce the PipeWire node of each stream.
    std::vector<std::uint32_t> StreamNodes(const std::vector<std::string>& streams,
                                           const std::function<void()>& start);
    void Call(const std::string& name, const std::string& path, const std::string& interface,
              const std::string& method, struct _GVariant* parameters);

    SessionServices services_;
    GDBusConnection* bus_;
    std::unique_ptr<ChildProcess> mutter_;
    struct Disconnect {
        void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
    };
    std::unique_ptr<xcb_connection_t, Disconnect> x_;
    std::vector<Area> monitors_;
    MutterSessionOptions options_;
    double pixels_per_unit_ = 1;
    std::string remote_desktop_;
    std::vector<std::string> pointer_streams_;
    std::vector<std::uint32_t> pointer_nodes_;
    std::vector<std::unique_ptr<MonitorStream>> truth_;
    std::vector<std::unique_ptr<MonitorStream>> virtual_monitors_;
};

}  // namespace colvexa::test
