#include "platform/wayland/wayland_desktop.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QString>

#include <cstdio>

namespace colvexa::platform {
namespace {

constexpr const char* kNoColour = "Colvexa cannot show the colour under the pointer: ";
// How long after the sharing ended a change of the monitors still counts as its cause: the
// compositor ends the session before Xwayland tells of the new arrangement.
constexpr std::chrono::seconds kCauseWindow(3);

// How the portal names a parent window; only X11 windows can be named without more protocol.
std::string ParentWindow(NativeWindow& window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return "";
    }
    char name[32];
    std::snprintf(name, sizeof(name), "x11:%llx",
                  static_cast<unsigned long long>(window.NativeId()));
    return name;
}

std::string Why(PortalScreenCast::Failure failure) {
    switch (failure) {
        case PortalScreenCast::Failure::NoPortal:
            return "this desktop offers no screen sharing portal.";
        case PortalScreenCast::Failure::NoCursorMetadata:
            return "this desktop's screen sharing cannot tell where the pointer is.";
        case PortalScreenCast::Failure::Refused:
            return "sharing the screen was not allowed. Start Colvexa again to be asked again.";
        case PortalScreenCast::Failure::Closed:
            return "the desktop stopped sharing the screen. Start Colvexa again to share it "
                   "again.";
        case PortalScreenCast::Failure::Error:
            break;
    }
    return "the desktop's screen sharing failed.";
}

}  // namespace

WaylandDesktop::WaylandDesktop(std::unique_ptr<Desktop> window_desktop)
    : window_desktop_(std::move(window_desktop)) {}

WaylandDesktop::~WaylandDesktop() {
    capture_.reset();
    ended_capture_.reset();
    portal_.reset();
}

bool WaylandDesktop::CursorPos(CursorPoint& point) {
    if (capture_ && capture_->Ended()) {
        SharingEnded("the PipeWire streams ended");
    }
    NoteMonitors();
    if (ended_at_) {
        Recover();
    }
    pointer_.reset();
    if (!capture_) {
        return window_desktop_->CursorPos(point);
    }
    // While the screen is shared only its streams say where the pointer is: Xwayland's
    // pointer stands still wherever no X window is under it.
    PipeWireCapture::Pointer pointer;
    if (!capture_->Cursor(pointer)) {
        return false;
    }
    pointer_ = pointer;
    point = pointer.pixel;
    return true;
}

std::uint32_t WaylandDesktop::PixelAt(std::int32_t x, std::int32_t y) {
    if (!capture_) {
        return kUnreadPixel;
    }
    // The pixel the pointer was read on, from its own stream: PIXEL may name a point of more
    // than one monitor where their places are not known.
    if (pointer_ && pointer_->pixel == CursorPoint{x, y}) {
        return capture_->StreamPixel(pointer_->stream, pointer_->in_stream);
    }
    return capture_->Pixel(x, y);
}

void WaylandDesktop::PlaceTopmost(NativeWindow& window) {
    window_desktop_->PlaceTopmost(window);
    if (!portal_) {
        parent_window_ = ParentWindow(window);
        Ask();
    }
}

void WaylandDesktop::Ask() {
    portal_ = std::make_unique<PortalScreenCast>(PortalScreenCast::Handlers{
        .started = [this](int fd, std::vector<StreamPlace> streams) { OnStarted(fd, streams); },
        .failed = [this](PortalScreenCast::Failure failure,
                         const std::string& detail) { OnFailed(failure, detail); },
    });
    portal_->Start(parent_window_);
}

std::vector<QRect> WaylandDesktop::Monitors() {
    std::vector<QRect> monitors;
    for (const QScreen* screen : QGuiApplication::screens()) {
        monitors.push_back(screen->geometry());
    }
    return monitors;
}

bool WaylandDesktop::StartSystemMove(NativeWindow& window) {
    return window_desktop_->StartSystemMove(window);
}

void WaylandDesktop::OnStarted(int fd, const std::vector<StreamPlace>& streams) {
    capture_ = PipeWireCapture::Open(fd, streams);
    if (!capture_) {
        Tell(Why(PortalScreenCast::Failure::Error), "PipeWire refused the screen's streams");
    }
}

void WaylandDesktop::OnFailed(PortalScreenCast::Failure failure, const std::string& detail) {
    // The streams may have told of the end first; Recover decides what it means.
    if (failure == PortalScreenCast::Failure::Closed && (capture_ || ended_at_)) {
        if (capture_) {
            SharingEnded(detail);
        }
        return;
    }
    capture_.reset();
    pointer_.reset();
    Tell(Why(failure), detail);
}

void WaylandDesktop::SharingEnded(const std::string& detail) {
    // The portal may tell of the end before PipeWire's own word of why reaches the capture.
    ended_capture_ = std::move(capture_);
    pointer_.reset();
    ended_at_ = std::chrono::steady_clock::now();
    ended_detail_ = detail;
}

void WaylandDesktop::NoteMonitors() {
    std::vector<QRect> now = Monitors();
    if (now != monitors_) {
        if (!monitors_.empty()) {
            monitors_changed_at_ = std::chrono::steady_clock::now();
        }
        monitors_ = std::move(now);
    }
}

// Runs from a tick, never from the portal's own callbacks, as it replaces the portal. Xwayland
// may tell of a new arrangement in more than one step, and after the sharing ended.
void WaylandDesktop::Recover() {
    const bool changed_then =
        monitors_changed_at_ && *monitors_changed_at_ + kCauseWindow >= *ended_at_;
    if (changed_then && monitors_ != asked_again_for_) {
        asked_again_for_ = monitors_;
        ended_at_.reset();
        ended_capture_.reset();
        Ask();
        return;
    }
    if (std::chrono::steady_clock::now() - *ended_at_ < kCauseWindow) {
        return;
    }
    // A PipeWire that went before this sharing ever showed a frame is not asked about again:
    // one that keeps failing would bring up the dialog over and over.
    const bool pipewire_went =
        ended_capture_ && ended_capture_->PipeWireLost() && ended_capture_->HadFrame();
    ended_at_.reset();
    ended_capture_.reset();
    if (pipewire_went) {
        Ask();
        return;
    }
    Tell(Why(PortalScreenCast::Failure::Closed), ended_detail_);
}

void WaylandDesktop::Tell(const std::string& why, const std::string& detail) {
    if (told_) {
        return;
    }
    told_ = true;
    const std::string text = kNoColour + why;
    std::fprintf(stderr, "colvexa: %s (%s)\n", text.c_str(), detail.c_str());
    // Not modal: the window goes on following the pointer behind it.
    auto* box = new QMessageBox(QMessageBox::Warning, QCoreApplication::applicationName(),
                                QString::fromStdString(text), QMessageBox::Ok);
    box->setObjectName(QStringLiteral("NoColourBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

}  // namespace colvexa::platform
