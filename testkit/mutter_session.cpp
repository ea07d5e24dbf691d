/*
 * Runs a headless mutter with virtual monitors and Xwayland as a private GNOME-like session, and
 * drives it over D-Bus for tests. The constructor writes mutter's settings, starts mutter, lays
 * the monitors out at a scale if one is asked for, and optionally starts a portal. It then starts
 * accessibility and opens a remote desktop session. StartRemoteDesktop records every virtual
 * monitor in that session, so that absolute pointer motion can name a stream per monitor, and it
 * reads each monitor's area from the stream parameters. AddMonitor, StackMonitors and
 * RestartPipeWire change the monitors or end the casts, so each of them rebuilds that session.
 */
#include <gio/gio.h>

#include "testkit/mutter_session.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "testkit/scoped_env.h"

namespace colvexa::test {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kLeftButton = 0x110;  // BTN_LEFT

// An empty text still creates the file, or empties an existing one.
void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

// The display of the X server whose command line names that authority file: mutter starts
// Xwayland as "Xwayland :N ... -auth FILE".
std::optional<std::string> DisplayUsing(const fs::path& authority) {
    // A process whose cmdline cannot be read yields an empty argv and is passed over.
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream cmdline(entry.path() / "cmdline");
        std::vector<std::string> argv;
        // The arguments in cmdline are separated by NUL bytes.
        for (std::string argument; std::getline(cmdline, argument, '\0');) {
            argv.push_back(argument);
        }
        // argv[1] must be the display and the -auth pair may come anywhere after it; for example,
        // ":1" gives "1".
        for (std::size_t i = 1; i + 1 < argv.size(); ++i) {
            if (argv[i] == "-auth" && argv[i + 1] == authority.string() &&
                argv[1].starts_with(":")) {
                return argv[1].substr(1);
            }
        }
    }
    return std::nullopt;
}

// One monitor's connector and the id and pixel size of its current mode.
struct PhysicalMonitor {
    std::string connector;
    std::string mode;
    int width = 0;
    int height = 0;
};

// mutter's monitors and their current modes, and the serial a new configuration must name.
std::vector<PhysicalMonitor> PhysicalMonitors(SessionServices& services, std::uint32_t* serial) {
    GVariant* state =
        services.Call("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                      "org.gnome.Mutter.DisplayConfig", "GetCurrentState", nullptr);
    GVariantIter* monitors = nullptr;
    std::uint32_t number = 0;
    // Only the serial and the monitor list are taken; the null pointers skip the logical monitors
    // and the properties.
    g_variant_get(state, "(ua((ssss)a(siiddada{sv})a{sv})@a(iiduba(ssss)a{sv})@a{sv})", &number,
                  &monitors, nullptr, nullptr);
    if (serial != nullptr) {
        *serial = number;
    }
    std::vector<PhysicalMonitor> found;
    const char* connector = nullptr;
    GVariantIter* modes = nullptr;
    while (g_variant_iter_next(monitors, "((&s&s&s&s)a(siiddada{sv})@a{sv})", &connector, nullptr,
                               nullptr, nullptr, &modes, nullptr)) {
        const char* id = nullptr;
        int width = 0;
        int height = 0;
        GVariant* properties = nullptr;
        while (g_variant_iter_next(modes, "(&siidd@ad@a{sv})", &id, &width, &height, nullptr,
                                   nullptr, nullptr, &properties)) {
            gboolean current = FALSE;
            // Only modes flagged is-current are kept, so a monitor with no current mode is left
            // out.
            if (g_variant_lookup(properties, "is-current", "b", &current) && current) {
                found.push_back({connector, id, width, height});
            }
            g_variant_unref(properties);
        }
        g_variant_iter_free(modes);
    }
    g_variant_iter_free(monitors);
    g_variant_unref(state);
    return found;
}

// Takes ownership of the reply and unrefs it once the path has been copied.
std::string ObjectPathOf(GVariant* reply) {
    const char* path = nullptr;
    g_variant_get(reply, "(&o)", &path);
    std::string result = path;
    g_variant_unref(reply);
    return result;
}

}  // namespace

MutterSession::MutterSession(const MutterSessionOptions& options)
    : services_("colvexa-mutter"), bus_(services_.Bus()) {
    {
        // mutter reads its settings from a key file of the session's own, not the machine's.
        const fs::path config = Runtime() / "config";
        fs::create_directories(config / "glib-2.0" / "settings");
        // Under logical_layout, the keyfile turns on mutter's scale-monitor-framebuffer feature,
        // which places monitors in logical units. Otherwise the file is left empty.
        Write(config / "glib-2.0" / "settings" / "keyfile",
              options.logical_layout
                  ? "[org/gnome/mutter]\nexperimental-features=['scale-monitor-framebuffer']\n"
                  : "");
        // These variables are set only inside this block, around StartMutter, so mutter is started
        // with them.
        ScopedEnv config_home("XDG_CONFIG_HOME", config.string());
        ScopedEnv backend("GSETTINGS_BACKEND", "keyfile");
        StartMutter(options);
    }
    options_ = options;
    // At scale 1, mutter's own layout is kept; any other scale is applied with the monitors side
    // by side.
    if (options.scale != 1) {
        ApplyLayout(options, false);
    }
    // Under logical_layout one area unit is scale pixels. For example, at scale 2 a move 100 units
    // into a monitor lands 200 monitor pixels in.
    pixels_per_unit_ = options.logical_layout ? options.scale : 1;

    if (!options.portal.empty()) {
        services_.StartPortal(options.portal, "colvexatest", {});
    }
    services_.StartAccessibility();
    StartRemoteDesktop();
}

void MutterSession::StartMutter(const MutterSessionOptions& options) {
    std::vector<std::string> argv = {"mutter", "--headless", "--wayland",
                                     "--wayland-display=wayland-colvexa"};
    // Each entry becomes the value of one --virtual-monitor option, so one virtual monitor is made
    // per entry.
    for (const std::string& monitor : options.monitors) {
        argv.push_back("--virtual-monitor");
        argv.push_back(monitor);
    }
    mutter_ = services_.Start(argv, "mutter.log");
    services_.SetEnvironment("WAYLAND_DISPLAY", "wayland-colvexa");

    // mutter writes the Xauthority file for Xwayland into the runtime folder.
    fs::path authority;
    std::optional<std::string> display;
    // Waits until an Xwayland auth file appears in the runtime folder and some process names it.
    // If mutter exits, the wait ends at once with an error.
    if (!WaitUntil([&] {
            if (!mutter_->Running()) {
                throw std::runtime_error("mutter exited at start-up");
            }
            for (const auto& entry : fs::directory_iterator(Runtime())) {
                if (entry.path().filename().string().starts_with(".mutter-Xwaylandauth.")) {
                    authority = entry.path();
                    display = DisplayUsing(authority);
                }
            }
            return display.has_value();
        })) {
        throw std::runtime_error("mutter started no Xwayland");
    }
    services_.SetEnvironment("XAUTHORITY", authority);
    services_.SetEnvironment("DISPLAY", ":" + *display);
    if (!WaitUntil([&] {
            // Each try replaces the previous failed connection, until Xwayland accepts one.
            x_.reset(xcb_connect(nullptr, nullptr));
            return xcb_connection_has_error(x_.get()) == 0;
        })) {
        throw std::runtime_error("Xwayland did not answer on :" + *display);
    }
    // StartRemoteDesktop and AddMonitor both need these two services.
    services_.WaitForName("org.gnome.Mutter.ScreenCast", *mutter_);
    services_.WaitForName("org.gnome.Mutter.RemoteDesktop", *mutter_);
}

// Builds one logical monitor per physical monitor, in the order mutter lists them, placed in a row
// or, when stacked, in a column. The monitor at 0,0 is made primary.
void MutterSession::ApplyLayout(const MutterSessionOptions& options, bool stacked) {
    const double scale = options.scale;
    std::uint32_t serial = 0;
    const std::vector<PhysicalMonitor> monitors = PhysicalMonitors(services_, &serial);
    GVariantBuilder logical;
    g_variant_builder_init(&logical, G_VARIANT_TYPE("a(iiduba(ssa{sv}))"));
    int x = 0;
    int y = 0;
    for (const PhysicalMonitor& m : monitors) {
        GVariantBuilder specs;
        g_variant_builder_init(&specs, G_VARIANT_TYPE("a(ssa{sv})"));
        g_variant_builder_add(&specs, "(ss@a{sv})", m.connector.c_str(), m.mode.c_str(),
                              g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0));
        // Transform 0 is the normal orientation.
        g_variant_builder_add(&logical, "(iiduba(ssa{sv}))", x, y, scale, 0u, x == 0 && y == 0,
                              &specs);
        // Offsets are in pixels, or in logical units under logical_layout, rounded to the nearest
        // unit. For example, a 1920-pixel-wide monitor at scale 1.5 takes 1280 units, so the next
        // one starts at x = 1280.
        const double units = options.logical_layout ? scale : 1;
        if (stacked) {
            y += static_cast<int>(m.height / units + 0.5);
        } else {
            x += static_cast<int>(m.width / units + 0.5);
        }
    }
    // Method 1 applies the configuration temporarily. The serial must match the state just read,
    // or mutter refuses the configuration.
    Call("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
         "org.gnome.Mutter.DisplayConfig", "ApplyMonitorsConfig",
         g_variant_new("(uua(iiduba(ssa{sv}))@a{sv})", serial, 1u, &logical,
                       g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)));
}

// Subscribes to PipeWireStreamAdded for each stream before calling start, so a signal sent as the
// casts start cannot be missed. It then dispatches the default main context until every stream has
// reported its node. The result is in the same order as streams.
std::vector<std::uint32_t> MutterSession::StreamNodes(const std::vector<std::string>& streams,
                                                      const std::function<void()>& start) {
    struct Wait {
        std::vector<std::uint32_t> nodes;
        std::vector<bool> known;
    } wait{std::vector<std::uint32_t>(streams.size()), std::vector<bool>(streams.size())};
    struct Entry {
        Wait* wait;
        std::size_t index;
    };
    // Entries live on the heap so that their addresses, handed to GLib as callback data, stay
    // fixed while the vector grows.
    std::vector<std::unique_ptr<Entry>> entries;
    std::vector<unsigned> subscriptions;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        entries.push_back(std::make_unique<Entry>(Entry{&wait, i}));
        subscriptions.push_back(g_dbus_connection_signal_subscribe(
            bus_, "org.gnome.Mutter.ScreenCast", "org.gnome.Mutter.ScreenCast.Stream",
            "PipeWireStreamAdded", streams[i].c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
            [](GDBusConnection*, const char*, const char*, const char*, const char*,
               GVariant* parameters, void* data) {
                auto* entry = static_cast<Entry*>(data);
                // The signal carries the stream's PipeWire node id.
                g_variant_get(parameters, "(u)", &entry->wait->nodes[entry->index]);
                entry->wait->known[entry->index] = true;
            },
            entries.back().get(), nullptr));
    }
    start();
    const bool announced = WaitUntil([&] {
        // Dispatches every pending event without blocking, so that queued signals reach the
        // callbacks between checks.
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        return std::all_of(wait.known.begin(), wait.known.end(), [](bool k) { return k; });
    });
    // Unsubscribed before any throw, so no callback can write into the wait after it goes out of
    // scope.
    for (unsigned subscription : subscriptions) {
        g_dbus_connection_signal_unsubscribe(bus_, subscription);
    }
    if (!announced) {
        throw std::runtime_error("mutter announced no PipeWire stream");
    }
    return wait.nodes;
}

// Absolute pointer moves need a screen cast stream of the remote desktop session per monitor;
// nobody reads them unless a test asks what a monitor shows.
void MutterSession::StartRemoteDesktop() {
    // A previous session exists, so its pixel readers, streams and areas are dropped before new
    // ones are made.
    if (!remote_desktop_.empty()) {
        truth_.clear();
        // Gone already where mutter ended it with the screen casts.
        GVariant* stopped = g_dbus_connection_call_sync(
            bus_, "org.gnome.Mutter.RemoteDesktop", remote_desktop_.c_str(),
            "org.gnome.Mutter.RemoteDesktop.Session", "Stop", nullptr, nullptr,
            G_DBUS_CALL_FLAGS_NONE, 30000, nullptr, nullptr);
        if (stopped != nullptr) {
            g_variant_unref(stopped);
        }
        pointer_streams_.clear();
        monitors_.clear();
    }
    remote_desktop_ = ObjectPathOf(
        services_.Call("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
                       "org.gnome.Mutter.RemoteDesktop", "CreateSession", nullptr));
    // The new screen cast session is tied to the remote desktop session through its id, so pointer
    // motion can name that session's streams.
    GVariant* id = services_.Call(
        "org.gnome.Mutter.RemoteDesktop", remote_desktop_, "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", "org.gnome.Mutter.RemoteDesktop.Session", "SessionId"));
    GVariant* value = nullptr;
    g_variant_get(id, "(v)", &value);
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&properties, "{sv}", "remote-desktop-session-id", value);
    const std::string cast = ObjectPathOf(services_.Call(
        "org.gnome.Mutter.ScreenCast", "/org/gnome/Mutter/ScreenCast",
        "org.gnome.Mutter.ScreenCast", "CreateSession", g_variant_new("(a{sv})", &properties)));
    g_variant_unref(id);

    // mutter names virtual monitors Meta-0, Meta-1, ... in the order they were asked for.
    for (std::size_t i = 0; i < 16; ++i) {
        GVariantBuilder none;
        g_variant_builder_init(&none, G_VARIANT_TYPE_VARDICT);
        GError* error = nullptr;
        const std::string connector = "Meta-" + std::to_string(i);
        GVariant* reply =
            g_dbus_connection_call_sync(bus_, "org.gnome.Mutter.ScreenCast", cast.c_str(),
                                        "org.gnome.Mutter.ScreenCast.Session", "RecordMonitor",
                                        g_variant_new("(sa{sv})", connector.c_str(), &none),
                                        nullptr, G_DBUS_CALL_FLAGS_NONE, 30000, nullptr, &error);
        if (reply == nullptr) {
            g_error_free(error);
            break;
        }
        pointer_streams_.push_back(ObjectPathOf(reply));
    }
    // Starting the remote desktop session starts the linked screen cast as well, and that makes
    // mutter announce each stream's node.
    pointer_nodes_ = StreamNodes(pointer_streams_, [&] {
        Call("org.gnome.Mutter.RemoteDesktop", remote_desktop_,
             "org.gnome.Mutter.RemoteDesktop.Session", "Start", nullptr);
    });
    for (const std::string& stream : pointer_streams_) {
        GVariant* reply = services_.Call(
            "org.gnome.Mutter.ScreenCast", stream, "org.freedesktop.DBus.Properties", "Get",
            g_variant_new("(ss)", "org.gnome.Mutter.ScreenCast.Stream", "Parameters"));
        GVariant* parameters = nullptr;
        g_variant_get(reply, "(v)", &parameters);
        // Each area takes pixels_per_unit_ as its scale, which MovePointer uses to turn offsets
        // within the area into the monitor pixels the stream expects.
        Area area{.scale = pixels_per_unit_};
        g_variant_lookup(parameters, "position", "(ii)", &area.x, &area.y);
        g_variant_lookup(parameters, "size", "(ii)", &area.width, &area.height);
        monitors_.push_back(area);
        g_variant_unref(parameters);
        g_variant_unref(reply);
    }
}

void MutterSession::Call(const std::string& name, const std::string& path,
                         const std::string& interface, const std::string& method,
                         GVariant* parameters) {
    g_variant_unref(services_.Call(name, path, interface, method, parameters));
}

void MutterSession::MovePointer(int x, int y) {
    for (std::size_t i = 0; i < monitors_.size(); ++i) {
        const Area& m = monitors_[i];
        // The right and bottom edges are exclusive. For example, with two 1920-wide monitors side
        // by side at scale 1, x = 1920 falls on monitor 1 at offset 0.
        if (x >= m.x && y >= m.y && x < m.x + m.width && y < m.y + m.height) {
            MovePointerOnMonitor(i, (x - m.x) * m.scale, (y - m.y) * m.scale);
            return;
        }
    }
    throw std::runtime_error("no monitor holds the point");
}

// A monitor stream's coordinates are the monitor's own pixels, in either layout.
void MutterSession::MovePointerOnMonitor(std::size_t monitor, double x, double y) {
    // at() throws for a monitor index that has no stream.
    Call("org.gnome.Mutter.RemoteDesktop", remote_desktop_,
         "org.gnome.Mutter.RemoteDesktop.Session", "NotifyPointerMotionAbsolute",
         g_variant_new("(sdd)", pointer_streams_.at(monitor).c_str(), x, y));
}

std::uint32_t MutterSession::MonitorPixel(std::size_t monitor, int x, int y) {
    // Keeps one reader slot per pointer stream. Each reader is made on first use and kept, so
    // later reads need no new connection.
    truth_.resize(pointer_nodes_.size());
    auto& stream = truth_.at(monitor);
    if (!stream) {
        // No size is given, so the reader accepts whatever mode the monitor has.
        stream = std::make_unique<MonitorStream>(pointer_nodes_[monitor]);
    }
    // Width turns non-zero once the first frame has been copied.
    if (!WaitUntil([&] { return stream->Width() > 0; })) {
        throw std::runtime_error("no frame of monitor " + std::to_string(monitor));
    }
    return stream->Pixel(x, y);
}

void MutterSession::AddMonitor(int width, int height) {
    // Counted first, so the wait below can see mutter add the new monitor.
    const std::size_t before = PhysicalMonitors(services_, nullptr).size();
    GVariantBuilder none;
    g_variant_builder_init(&none, G_VARIANT_TYPE_VARDICT);
    const std::string cast = ObjectPathOf(services_.Call(
        "org.gnome.Mutter.ScreenCast", "/org/gnome/Mutter/ScreenCast",
        "org.gnome.Mutter.ScreenCast", "CreateSession", g_variant_new("(a{sv})", &none)));
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE_VARDICT);
    const std::string stream = ObjectPathOf(
        services_.Call("org.gnome.Mutter.ScreenCast", cast, "org.gnome.Mutter.ScreenCast.Session",
                       "RecordVirtual", g_variant_new("(a{sv})", &properties)));
    // Starting the session makes mutter announce the virtual stream's node.
    const std::uint32_t node = StreamNodes({stream}, [&] {
        Call("org.gnome.Mutter.ScreenCast", cast, "org.gnome.Mutter.ScreenCast.Session", "Start",
             nullptr);
    })[0];
    // The monitor is there while its stream is read, in the size the reader asks for.
    virtual_monitors_.push_back(std::make_unique<MonitorStream>(node, width, height));
    if (!WaitUntil([&] { return PhysicalMonitors(services_, nullptr).size() > before; })) {
        throw std::runtime_error("mutter added no monitor");
    }
    // Rebuilds the remote desktop session so the new monitor gets a pointer stream and an area.
    StartRemoteDesktop();
}

void MutterSession::StackMonitors() {
    // Uses the options saved at construction. The session is rebuilt because the monitor positions
    // change.
    ApplyLayout(options_, true);
    StartRemoteDesktop();
}

void MutterSession::KillPortalFrontend() {
    services_.KillPortalFrontend();
}

// mutter ends every screen cast when PipeWire goes, the remote desktop session that moves the
// pointer included.
void MutterSession::RestartPipeWire() {
    services_.RestartPipeWire();
    StartRemoteDesktop();
}

void MutterSession::PressLeft() {
    Call("org.gnome.Mutter.RemoteDesktop", remote_desktop_,
         "org.gnome.Mutter.RemoteDesktop.Session", "NotifyPointerButton",
         g_variant_new("(ib)", kLeftButton, TRUE));
}

void MutterSession::ReleaseLeft() {
    Call("org.gnome.Mutter.RemoteDesktop", remote_desktop_,
         "org.gnome.Mutter.RemoteDesktop.Session", "NotifyPointerButton",
         g_variant_new("(ib)", kLeftButton, FALSE));
}

void MutterSession::CloseScreenCasts() {
    services_.CloseScreenCasts();
}

void MutterSession::AllowScreenCasts() {
    services_.AllowScreenCasts();
}

std::string MutterSession::PortalLog() {
    return services_.PortalLog();
}

MutterSession::~MutterSession() {
    // Pixel readers and virtual monitor readers go first, then the X connection and the client
    // processes, and mutter is stopped last, after everything that talks to it.
    truth_.clear();
    virtual_monitors_.clear();
    x_.reset();
    services_.StopClients();
    mutter_.reset();
}

}  // namespace colvexa::test
