#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace colvexa::test {

// A monitor's place on the desktop, in the desktop's layout units (logical pixels where the
// compositor scales its layout), and how many of its own pixels make one unit.
struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    double scale = 1;
};

// What the live tests need of a private Wayland session with Xwayland, a screen cast portal
// over a stand-in consent dialog, and a way to move the pointer; one implementation per
// compositor. Starting one points this process's environment at it (XDG_RUNTIME_DIR, the bus,
// DISPLAY, WAYLAND_DISPLAY, XAUTHORITY, XDG_SESSION_TYPE); destroying it stops it all and puts
// the environment back. Calls throw std::runtime_error when the session does not do what they
// ask in time.
class DesktopSession {
public:
    static constexpr std::chrono::milliseconds kTimeout = std::chrono::seconds(30);

    virtual ~DesktopSession() = default;

    virtual const std::filesystem::path& Runtime() const = 0;
    virtual const std::vector<Area>& Monitors() const = 0;
    virtual xcb_connection_t* X() const = 0;
    // Whether the compositor's screen cast sends the monitors' pictures here, or the pointer
    // alone.
    virtual bool SharesPictures() const = 0;

    // The pointer at a point of the desktop's layout, which must lie on a monitor.
    virtual void MovePointer(int x, int y) = 0;
    // The pointer's hotspot at (x, y) in the monitor's own pixels; fractions allowed.
    virtual void MovePointerOnMonitor(std::size_t monitor, double x, double y) = 0;
    virtual void PressLeft() = 0;
    virtual void ReleaseLeft() = 0;
    // What the monitor shows at (x, y) of its own pixels, as 0xRRGGBB, from the newest frame
    // the compositor rendered of it (without the pointer); waits for the first. Only where
    // SharesPictures().
    virtual std::uint32_t MonitorPixel(std::size_t monitor, int x, int y) = 0;

    // Closes every screen cast session, as a desktop does when the user stops the sharing.
    virtual void CloseScreenCasts() = 0;
    // Answers the Start requests a "hold" backend left open, as a user who allows the sharing.
    virtual void AllowScreenCasts() = 0;
    // What the stand-in backend was asked, one request a line.
    virtual std::string PortalLog() = 0;
    // Kills the portal frontend, which then hears nothing of what becomes of its sessions.
    virtual void KillPortalFrontend() = 0;
    // Kills PipeWire and its session manager and starts them again, as when they crash or an
    // update restarts them.
    virtual void RestartPipeWire() = 0;

    // Polls done() until it holds; false on timeout.
    static bool WaitUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds timeout = kTimeout);
};

enum class Compositor { Mutter, KWin };

struct DesktopSessionOptions {
    // One virtual monitor each, as WIDTHxHEIGHT in the monitor's pixels, side by side. KWin
    // makes them all of the first one's size.
    std::vector<std::string> monitors = {"1920x1080"};
    // KWin only: every monitor's scale.
    int scale = 1;
    // What the stand-in ScreenCast backend answers (see screencast_backend.py); empty for a
    // session without any portal.
    std::string portal = "allow";
};

std::unique_ptr<DesktopSession> StartDesktopSession(Compositor compositor,
                                                    const DesktopSessionOptions& options = {});

}  // namespace colvexa::test
