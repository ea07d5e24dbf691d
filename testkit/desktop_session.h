#pragma once

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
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
// compositor. Calls throw std::runtime_error when the session does not do what they ask.
class DesktopSession {
public:
    virtual ~DesktopSession() = default;

    virtual const std::filesystem::path& Runtime() const = 0;
    virtual const std::vector<Area>& Monitors() const = 0;
    virtual xcb_connection_t* X() const = 0;

    // The pointer at a point of the desktop's layout, which must lie on a monitor.
    virtual void MovePointer(int x, int y) = 0;
    // The pointer's hotspot at (x, y) in the monitor's own pixels; fractions allowed.
    virtual void MovePointerOnMonitor(std::size_t monitor, double x, double y) = 0;
    virtual void PressLeft() = 0;
    virtual void ReleaseLeft() = 0;
    // What the monitor shows at (x, y) of its own pixels, as 0xRRGGBB, from the newest frame
    // the compositor rendered of it (without the pointer); waits for the first.
    virtual std::uint32_t MonitorPixel(std::size_t monitor, int x, int y) = 0;

    // Closes every screen cast session, as a desktop does when the user stops the sharing.
    virtual void CloseScreenCasts() = 0;
    // Answers the Start requests a "hold" backend left open, as a user who allows the sharing.
    virtual void AllowScreenCasts() = 0;
    // What the stand-in backend was asked, one request a line.
    virtual std::string PortalLog() = 0;
};

}  // namespace colvexa::test
