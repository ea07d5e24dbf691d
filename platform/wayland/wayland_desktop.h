#pragma once

#include <QRect>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/wayland/pipewire_capture.h"
#include "platform/wayland/portal_screen_cast.h"

namespace colvexa::platform {

// A Wayland desktop: the pointer and the pixels come from the desktop's screen cast portal,
// one PipeWire stream per monitor with the pointer as metadata, the pixel read from the frame
// of the stream that reports the pointer. Placing and moving the window is left to the backend
// of the toolkit's platform (X11 under Xwayland), which also gives the pointer while the
// screen is not shared. While it is, a pointer that no stream reports (on a monitor nobody
// shares, hidden) cannot be read. Until a frame has come, and whenever the desktop does not
// share the screen, every pixel is kUnreadPixel, and the user is told why once.
// When the desktop ends the sharing within moments of a change of its monitors (a laptop
// docked: mutter ends every screen cast then), the portal is asked once more, once for each
// new arrangement; when PipeWire goes away (a crash, an update) after the sharing worked, it
// is asked once more when PipeWire may be back. Any other end is the user's, and is told after
// the moment in which a change of the monitors may still show.
class WaylandDesktop final : public Desktop {
public:
    explicit WaylandDesktop(std::unique_ptr<Desktop> window_desktop);
    ~WaylandDesktop() override;

    bool CursorPos(CursorPoint& point) override;
    std::uint32_t PixelAt(std::int32_t x, std::int32_t y) override;
    // The first call asks the portal, with the window as the consent dialog's parent.
    void PlaceTopmost(NativeWindow& window) override;
    bool StartSystemMove(NativeWindow& window) override;

private:
    void Ask();
    void OnStarted(int fd, const std::vector<StreamPlace>& streams);
    void OnFailed(PortalScreenCast::Failure failure, const std::string& detail);
    void SharingEnded(const std::string& detail);
    // Notes when the monitors last changed; once a tick.
    void NoteMonitors();
    // After the desktop ended the sharing: asks again, or tells, or waits.
    void Recover();
    static std::vector<QRect> Monitors();
    // One line on stderr and one message box, for the first reason only.
    void Tell(const std::string& why, const std::string& detail);

    std::unique_ptr<Desktop> window_desktop_;
    std::string parent_window_;
    std::unique_ptr<PortalScreenCast> portal_;
    std::unique_ptr<PipeWireCapture> capture_;
    // Where the last CursorPos found the pointer.
    std::optional<PipeWireCapture::Pointer> pointer_;
    bool told_ = false;

    std::vector<QRect> monitors_;
    std::optional<std::chrono::steady_clock::time_point> monitors_changed_at_;
    std::vector<QRect> asked_again_for_;
    std::optional<std::chrono::steady_clock::time_point> ended_at_;
    std::string ended_detail_;
    // The sharing that ended, kept until it is known why.
    std::unique_ptr<PipeWireCapture> ended_capture_;
};

}  // namespace colvexa::platform
