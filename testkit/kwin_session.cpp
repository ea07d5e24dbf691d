/*
 * Starts a private KWin with virtual outputs and Xwayland for the live tests, then gives them
 * pointer control through KWin's fake input. The constructor's order matters: StartKWin launches
 * kwin_wayland and waits for its Xwayland, found through /proc, before it connects to X.
 * ConnectWayland then binds the outputs and fake input and works out monitors_, and the portal and
 * accessibility follow. Each pointer call sends fake input and round-trips, so KWin has applied it
 * before the call returns.
 */
#include "testkit/kwin_session.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "fake-input-client-protocol.h"

namespace colvexa::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSocket = "wayland-colvexa";
constexpr std::uint32_t kLeftButton = 0x110;  // BTN_LEFT

// The X display of KWin's Xwayland, which KWin starts as "Xwayland :N ...".
std::optional<std::string> XwaylandDisplayOf(pid_t kwin) {
    // Scans each process directory in /proc; names that are not all digits are skipped.
    for (const auto& entry : fs::directory_iterator("/proc")) {
        if (entry.path().filename().string().find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream stat(entry.path() / "stat");
        const std::string text((std::istreambuf_iterator<char>(stat)), {});
        // The command name sits in parentheses and may itself contain ')', so the fields after it
        // are found from the last ')'.
        const std::size_t name_end = text.rfind(')');
        if (name_end == std::string::npos || text.find("(Xwayland)") == std::string::npos) {
            continue;
        }
        char state = 0;
        int parent = 0;
        // After the name come the state letter and the parent pid; only an Xwayland whose parent
        // is this KWin counts.
        if (std::sscanf(text.c_str() + name_end + 1, " %c %d", &state, &parent) != 2 ||
            parent != kwin) {
            continue;
        }
        std::ifstream cmdline(entry.path() / "cmdline");
        std::string program, display;
        std::getline(cmdline, program, '\0');
        std::getline(cmdline, display, '\0');
        // cmdline is NUL-separated; a second argument ":1" gives "1".
        if (display.starts_with(":")) {
            return display.substr(1);
        }
    }
    return std::nullopt;
}

}  // namespace

struct KWinSession::Output {
    wl_output* output = nullptr;
    // KWinSession::Output::place has width and height in pixels from the current mode, while x and
    // y are the position from the geometry event.
    Area place;  // its width and height in the monitor's pixels
    int scale = 1;
};

KWinSession::KWinSession(const DesktopSessionOptions& options) : services_("colvexa-kwin") {
    StartKWin(options);
    ConnectWayland(options.monitors.size());
    if (!options.portal.empty()) {
        services_.StartPortal(options.portal, "KDE", {COLVEXA_KWIN_SCREENCAST});
    }
    services_.StartAccessibility();
}

// The X connection is closed first, and kwin_ is released last, after every Wayland object is
// gone.
KWinSession::~KWinSession() {
    x_.reset();
    services_.StopClients();
    if (wayland_ != nullptr) {
        for (const auto& output : outputs_) {
            wl_output_destroy(output->output);
        }
        if (fake_input_ != nullptr) {
            org_kde_kwin_fake_input_destroy(fake_input_);
        }
        if (registry_ != nullptr) {
            wl_registry_destroy(registry_);
        }
        wl_display_disconnect(wayland_);
    }
    kwin_.reset();
}

void KWinSession::StartKWin(const DesktopSessionOptions& options) {
    const fs::path& runtime = services_.Runtime();
    // The installed binary carries a file capability, which a sandbox may refuse to run; a
    // plain copy needs none.
    const auto installed = FindOnPath("kwin_wayland");
    if (!installed) {
        throw std::runtime_error("kwin_wayland is not installed");
    }
    // The copy goes into the runtime folder and runs from there.
    fs::copy_file(*installed, runtime / "kwin_wayland");
    fs::create_directory(runtime / "config");

    // Only the first monitor's size is read; every output gets it.
    int width = 0, height = 0;
    if (options.monitors.empty() ||
        std::sscanf(options.monitors.front().c_str(), "%dx%d", &width, &height) != 2) {
        throw std::runtime_error("KWin needs the monitors' size");
    }
    // Its virtual outputs are given in logical units.
    {
        // Its fake input and screen cast for the tests' own clients; its settings none of the
        // user's.
        ScopedEnv checks("KWIN_WAYLAND_NO_PERMISSION_CHECKS", "1");
        ScopedEnv config("XDG_CONFIG_HOME", (runtime / "config").string());
        // "3840x2160" at scale 2 gives --width 1920 --height 1080 --scale 2.
        kwin_ = services_.Start(
            {(runtime / "kwin_wayland").string(), "--virtual", "--width",
             std::to_string(width / options.scale), "--height",
             std::to_string(height / options.scale), "--scale", std::to_string(options.scale),
             "--output-count", std::to_string(options.monitors.size()), "--socket", kSocket,
             "--xwayland", "--no-lockscreen", "--no-global-shortcuts", "--no-kactivities"},
            "kwin.log");
    }
    services_.SetEnvironment("WAYLAND_DISPLAY", kSocket);

    std::optional<std::string> display;
    // A KWin that has already exited throws at once rather than wait for the timeout.
    if (!WaitUntil([&] {
            if (!kwin_->Running()) {
                throw std::runtime_error("KWin exited at start-up");
            }
            display = XwaylandDisplayOf(kwin_->Pid());
            return display.has_value();
        })) {
        throw std::runtime_error("KWin started no Xwayland");
    }
    services_.SetEnvironment("DISPLAY", ":" + *display);
    if (!WaitUntil([&] {
            // Each try replaces the previous connection in x_ until one has no error.
            x_.reset(xcb_connect(nullptr, nullptr));
            return xcb_connection_has_error(x_.get()) == 0;
        })) {
        throw std::runtime_error("Xwayland did not answer on :" + *display);
    }
}

void KWinSession::ConnectWayland(std::size_t monitors) {
    wayland_ = wl_display_connect(kSocket);
    if (wayland_ == nullptr) {
        throw std::runtime_error("cannot connect to KWin");
    }
    // Static, so the listener outlives this call for as long as the outputs use it; data is the
    // Output, which lives behind a unique_ptr.
    static const wl_output_listener output_listener = {
        .geometry =
            [](void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*,
               const char*, int32_t) {
                static_cast<Output*>(data)->place.x = x;
                static_cast<Output*>(data)->place.y = y;
            },
        .mode =
            [](void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
                if ((flags & WL_OUTPUT_MODE_CURRENT) != 0) {
                    static_cast<Output*>(data)->place.width = width;
                    static_cast<Output*>(data)->place.height = height;
                }
            },
        .done = [](void*, wl_output*) {},
        .scale = [](void* data, wl_output*,
                    int32_t factor) { static_cast<Output*>(data)->scale = factor; },
        .name = [](void*, wl_output*, const char*) {},
        .description = [](void*, wl_output*, const char*) {},
    };
    // The data is this session, so binding fills outputs_ and fake_input_ directly.
    static const wl_registry_listener registry_listener = {
        .global =
            [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
                auto* self = static_cast<KWinSession*>(data);
                if (std::strcmp(interface, wl_output_interface.name) == 0) {
                    auto output = std::make_unique<Output>();
                    output->output = static_cast<wl_output*>(
                        wl_registry_bind(registry, name, &wl_output_interface, 2));
                    wl_output_add_listener(output->output, &output_listener, output.get());
                    self->outputs_.push_back(std::move(output));
                } else if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0) {
                    self->fake_input_ = static_cast<org_kde_kwin_fake_input*>(
                        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
                }
            },
        .global_remove = [](void*, wl_registry*, uint32_t) {},
    };
    registry_ = wl_display_get_registry(wayland_);
    wl_registry_add_listener(registry_, &registry_listener, this);
    // KWin announces its outputs, and their modes, while it starts.
    if (!WaitUntil([&] {
            // Each roundtrip delivers any new globals and the events of outputs bound before it.
            wl_display_roundtrip(wayland_);
            std::size_t ready = 0;
            for (const auto& output : outputs_) {
                ready += output->place.width > 0;
            }
            // Done once as many outputs have a mode as monitors were asked for, and fake input is
            // bound.
            return ready == monitors && fake_input_ != nullptr;
        })) {
        throw std::runtime_error("KWin did not announce its outputs and its fake input");
    }
    // Authentication comes before any pointer request is sent.
    org_kde_kwin_fake_input_authenticate(fake_input_, "Colvexa tests", "pointer moves");
    for (const auto& output : outputs_) {
        // A 3840 x 2160 output at scale 2 becomes an Area 1920 x 1080 with scale 2.
        monitors_.push_back({output->place.x, output->place.y, output->place.width / output->scale,
                             output->place.height / output->scale, double(output->scale)});
    }
}

void KWinSession::MovePointer(int x, int y) {
    bool on_monitor = false;
    // Bounds are half-open: with one 1920-wide monitor at 0, x = 1920 is off every monitor.
    for (const Area& m : monitors_) {
        on_monitor |= x >= m.x && y >= m.y && x < m.x + m.width && y < m.y + m.height;
    }
    if (!on_monitor) {
        throw std::runtime_error("no monitor holds the point");
    }
    MoveTo(x, y);
}

// Fake input takes the desktop's logical coordinates, in fractions.
void KWinSession::MovePointerOnMonitor(std::size_t monitor, double x, double y) {
    const Area& m = monitors_.at(monitor);
    // Pixel 100 on a scale-2 monitor at x 1920 moves to logical 1970.
    MoveTo(m.x + x / m.scale, m.y + y / m.scale);
}

// KWin's virtual outputs share no pictures, so this always throws.
std::uint32_t KWinSession::MonitorPixel(std::size_t, int, int) {
    throw std::runtime_error("KWin's virtual outputs share no pictures");
}

void KWinSession::MoveTo(double x, double y) {
    org_kde_kwin_fake_input_pointer_motion_absolute(fake_input_, wl_fixed_from_double(x),
                                                    wl_fixed_from_double(y));
    // Waits until KWin has handled the motion before returning.
    wl_display_roundtrip(wayland_);
}

// Sends a left-button press or release, then round-trips so KWin has handled it on return.
void KWinSession::Button(bool pressed) {
    org_kde_kwin_fake_input_button(
        fake_input_, kLeftButton,
        pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    wl_display_roundtrip(wayland_);
}

void KWinSession::PressLeft() {
    Button(true);
}

void KWinSession::ReleaseLeft() {
    Button(false);
}

}  // namespace colvexa::test
