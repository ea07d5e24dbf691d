#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "testkit/child_process.h"
#include "testkit/desktop_session.h"
#include "testkit/session_services.h"

struct wl_display;
struct wl_registry;
struct org_kde_kwin_fake_input;

namespace colvexa::test {

// A private KDE Plasma-like Wayland session: a headless KWin (its virtual backend, as many
// monitors of one size and scale as asked for, side by side) with Xwayland, and the portal
// frontend for KDE over the stand-in backend, which serves the sharing from KWin's own screen
// cast. The pointer moves through KWin's fake input.
class KWinSession : public DesktopSession {
public:
    explicit KWinSession(const DesktopSessionOptions& options);
    ~KWinSession() override;

    const std::filesystem::path& Runtime() const override { return services_.Runtime(); }
    const std::vector<Area>& Monitors() const override { return monitors_; }
    xcb_connection_t* X() const override { return x_.get(); }
    // KWin 5.27 records a picture for its screen cast when an output reports a new frame, and
    // only its DRM backend (a GPU) does; its virtual outputs send the pointer alone.
    bool SharesPictures() const override { return false; }

    void MovePointer(int x, int y) override;
    void MovePointerOnMonitor(std::size_t monitor, double x, double y) override;
    void PressLeft() override;
    void ReleaseLeft() override;
    // Throws: there are no pictures to read.
    std::uint32_t MonitorPixel(std::size_t monitor, int x, int y) override;
    void CloseScreenCasts() override { services_.CloseScreenCasts(); }
    void AllowScreenCasts() override { services_.AllowScreenCasts(); }
    std::string PortalLog() override { return services_.PortalLog(); }
    void KillPortalFrontend() override { services_.KillPortalFrontend(); }
    void RestartPipeWire() override { services_.RestartPipeWire(); }

private:
    struct Output;

    void StartKWin(const DesktopSessionOptions& options);
    void ConnectWayland(std::size_t monitors);
    void MoveTo(double x, double y);
    void Button(bool pressed);

    SessionServices services_;
    std::unique_ptr<ChildProcess> kwin_;
    wl_display* wayland_ = nullptr;
    wl_registry* registry_ = nullptr;
    org_kde_kwin_fake_input* fake_input_ = nullptr;
    std::vector<std::unique_ptr<Output>> outputs_;
    struct Disconnect {
        void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
    };
    std::unique_ptr<xcb_connection_t, Disconnect> x_;
    std::vector<Area> monitors_;
};

}  // namespace colvexa::test
