/*
 * Runs a private Xvfb, and optionally openbox, for one test, and offers helpers that drive and
 * inspect it over one xcb connection. The constructor saves DISPLAY, StartXvfb learns the display
 * number Xvfb picks through a pipe, points DISPLAY at it and connects, and StartWindowManager then
 * starts openbox and waits until it manages the root and answers a probe window. The helpers that
 * change something poll the server through WaitUntil, which runs the pump between polls, and
 * Require turns a timeout into std::runtime_error. Members are destroyed in reverse order, so the
 * connection and processes go before SavedDisplay puts DISPLAY back.
 */
#include "testkit/x_server.h"

#include "platform/x11/xcb_util.h"
#include "testkit/measure.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

namespace colvexa::test {
namespace {

using platform::Ask;
using platform::BitsPerPixel;
using platform::FindVisual;
using platform::Reply;

// An empty configuration of openbox's own defaults, never the user's. An empty file would
// make it put up an error window, which sits on the screen the tests read.
const std::string& OpenboxConfig() {
    // A function-local static, so the file is written on the first call only and removed by the
    // destructor at program exit; the pid in the path keeps test processes running side by side
    // apart.
    struct File {
        std::string path = "/tmp/colvexa-test-openbox-" + std::to_string(getpid()) + ".xml";
        File() {
            FILE* out = std::fopen(path.c_str(), "w");
            // If this throws, the static counts as not initialised, so the next call tries to
            // write the file again.
            if (out == nullptr) {
                throw std::runtime_error("cannot write " + path);
            }
            std::fputs(
                "<?xml version=\"1.0\"?>\n"
                "<openbox_config xmlns=\"http://openbox.org/3.4/rc\"/>\n",
                out);
            // Closed before the path is handed out, so openbox reads the whole file.
            std::fclose(out);
        }
        ~File() { std::remove(path.c_str()); }
    };
    static const File file;
    return file.path;
}

using Clock = std::chrono::steady_clock;

// Owns one descriptor and closes it when destroyed; -1 marks one already closed.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Sets -1 so the destructor does not close the same descriptor a second time.
    void Close() {
        close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// Reads one line from fd, waiting at most until the deadline; empty at end of file or timeout.
std::string ReadLine(int fd, Clock::time_point deadline) {
    // Reads one byte per call, so nothing past the newline is taken from the pipe.
    std::string line;
    while (Clock::now() < deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd p{fd, POLLIN, 0};
        // The +1 ms keeps poll from spinning with a zero timeout once duration_cast rounds what is
        // left down, e.g. 0.4 ms left becomes 0.
        const int ready = poll(&p, 1, static_cast<int>(left.count()) + 1);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            break;
        }
        char c = 0;
        const ssize_t n = read(fd, &c, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // End of file or a read error gives an empty string even after some bytes were read, so a
        // number cut off before its newline counts as a failure; the newline itself is dropped.
        if (n <= 0 || c == '\n') {
            return n <= 0 ? std::string() : line;
        }
        line += c;
    }
    return {};
}

// The top bits of an 8-bit channel value, placed in the mask.
std::uint32_t IntoMask(std::uint32_t value8, std::uint32_t mask) {
    // An empty mask gives 0, which also keeps countr_zero's 32 out of the shift below.
    if (mask == 0) {
        return 0;
    }
    const int bits = std::popcount(mask);
    const int shift = std::countr_zero(mask);
    // Worked example: red mask 0xF800 has 5 bits at shift 11, so 0xFF becomes 0xFF >> 3 = 0x1F and
    // then 0xF800; a 10-bit mask widens 0xFF to 0x3FC, leaving the low bits zero.
    const std::uint32_t v = bits >= 8 ? value8 << (bits - 8) : value8 >> (8 - bits);
    return (v << shift) & mask;
}

}  // namespace

// X's geometry form, e.g. Rect{10, 20, 300, 200} prints 300x200+10+20.
std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
}

XServer::SavedDisplay::~SavedDisplay() {
    // Puts the saved value back, or unsets DISPLAY when there was none before the server started.
    if (value) {
        setenv("DISPLAY", value->c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

XServer::XServer(const XServerOptions& options) : options_(options) {
    // Saved before StartXvfb overwrites DISPLAY; when StartXvfb throws, the members already built
    // are destroyed, so DISPLAY is still put back.
    if (const char* old = std::getenv("DISPLAY")) {
        saved_display_.value = old;
    }
    StartXvfb();
    if (options_.window_manager) {
        StartWindowManager();
    }
}

XServer::~XServer() = default;

void XServer::StartXvfb() {
    int pipe_fds[2];
    // O_CLOEXEC keeps both ends out of other programs; the write end reaches Xvfb only as
    // ChildProcess's inherited_fd.
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe2: " + std::string(std::strerror(errno)));
    }
    Fd read_end(pipe_fds[0]);
    Fd write_end(pipe_fds[1]);
    const std::filesystem::path log = files_.Path() / "xvfb.log";

    // The screen spec, e.g. 640x480x24 with the default options.
    const std::string screen = std::to_string(options_.width) + "x" +
                               std::to_string(options_.height) + "x" +
                               std::to_string(options_.depth);
    // -noreset: without it the server resets when its last client leaves, wiping the screen.
    std::vector<std::string> command{"Xvfb",     "-displayfd", std::to_string(write_end.get()),
                                     "-noreset", "-screen",    "0",
                                     screen,     "-nolisten",  "tcp"};
    if (!options_.shared_memory) {
        // Xvfb's -extension MIT-SHM turns that extension off.
        command.insert(command.end(), {"-extension", "MIT-SHM"});
    }
    xvfb_ = std::make_unique<ChildProcess>(
        command, ChildProcess::Options{.inherited_fd = write_end.get(), .output_file = log});
    // Once this process's copy is closed, Xvfb's is the only write end, so its exit without
    // writing gives end of file at once rather than a 30 s wait.
    write_end.Close();

    // With -displayfd Xvfb writes the number it chose and a newline, e.g. "1", which becomes ":1".
    const std::string number = ReadLine(read_end.get(), Clock::now() + std::chrono::seconds(30));
    if (number.empty()) {
        // Stopped before throwing, and its log goes into the message.
        xvfb_->Stop();
        throw std::runtime_error("Xvfb " + screen + " did not start:\n" + ReadFile(log));
    }
    display_ = ":" + number;
    // Set so that clients started afterwards, openbox, RunClient's and a QApplication, use this
    // server.
    setenv("DISPLAY", display_.c_str(), 1);

    connection_.reset(xcb_connect(display_.c_str(), nullptr));
    // xcb_connect reports failure through the connection's error state, checked here.
    if (xcb_connection_has_error(connection_.get())) {
        throw std::runtime_error("cannot connect to Xvfb on " + display_);
    }
}

void XServer::StartWindowManager() {
    window_manager_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"openbox", "--sm-disable", "--config-file", OpenboxConfig()},
        ChildProcess::Options{});
    xcb_connection_t* c = Connection();
    const xcb_atom_t selection = Atom("WM_S0");
    const xcb_atom_t check = Atom("_NET_SUPPORTING_WM_CHECK");
    // Ready once WM_S0 has an owner and the root's _NET_SUPPORTING_WM_CHECK holds one window id of
    // 4 bytes; an exit of openbox throws at once through WaitUntil instead of running out the
    // timeout.
    Require(WaitUntil([&] {
                if (!window_manager_->Running()) {
                    throw std::runtime_error("openbox exited at start-up");
                }
                auto owner =
                    Ask(c, xcb_get_selection_owner(c, selection), xcb_get_selection_owner_reply);
                auto wm = Ask(c, xcb_get_property(c, 0, Root(), check, XCB_ATOM_WINDOW, 0, 1),
                              xcb_get_property_reply);
                return owner && owner->owner != XCB_NONE && wm &&
                       xcb_get_property_value_length(wm.get()) == 4;
            }),
            "openbox to manage the screen");

    // An unmapped window to ask the manager about; see SyncWithWindowManager.
    wm_probe_ = xcb_generate_id(c);
    // A 1x1 window that is never mapped, so it stays off screen while the manager still answers
    // requests about it.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, wm_probe_, Root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    // openbox owns the selection before its start-up is over, and a window mapped before then
    // may never be managed; its first answer comes once it is done.
    SyncWithWindowManager();
}

const xcb_screen_t& XServer::Screen() const {
    // The first root of the setup, the only screen Xvfb is started with.
    return *xcb_setup_roots_iterator(xcb_get_setup(Connection())).data;
}

xcb_window_t XServer::Root() const {
    return Screen().root;
}

void XServer::Sync() {
    // Any request with a reply: when it arrives, the server has handled every earlier request from
    // this connection.
    Ask(Connection(), xcb_get_input_focus(Connection()), xcb_get_input_focus_reply);
}

void XServer::Require(bool done, const std::string& what) {
    if (!done) {
        throw std::runtime_error("timed out waiting for " + what + " on " + display_);
    }
}

bool XServer::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    // pump may be empty; test::WaitUntil then only sleeps between polls.
    return test::WaitUntil(done, timeout, pump);
}

void XServer::FakeInput(std::uint8_t type, std::uint8_t detail, int x, int y) {
    // The position matters for motion only; the casts wrap values outside 16 bits. Flushed so the
    // event reaches the server before the polling starts.
    xcb_test_fake_input(Connection(), type, detail, XCB_CURRENT_TIME, Root(),
                        static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
    xcb_flush(Connection());
}

std::uint16_t XServer::PointerState(int& x, int& y) {
    auto p = Ask(Connection(), xcb_query_pointer(Connection(), Root()), xcb_query_pointer_reply);
    if (!p) {
        throw std::runtime_error("cannot query the pointer on " + display_);
    }
    x = p->root_x;
    y = p->root_y;
    return p->mask;
}

void XServer::MovePointer(int x, int y) {
    FakeInput(XCB_MOTION_NOTIFY, 0, x, y);
    // Done only when the pointer is exactly at (x, y); a point it cannot reach never matches, so
    // the call times out and throws.
    Require(WaitUntil([&] {
                int px = 0;
                int py = 0;
                PointerState(px, py);
                return px == x && py == y;
            }),
            "the pointer to reach (" + std::to_string(x) + ", " + std::to_string(y) + ")");
}

void XServer::PressButton(int button) {
    SetButton(button, true);
}

void XServer::ReleaseButton(int button) {
    SetButton(button, false);
}

void XServer::SetButton(int button, bool down) {
    FakeInput(down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, static_cast<std::uint8_t>(button), 0,
              0);
    // The state mask bit of the button: XCB_BUTTON_MASK_1 is 256, so button 3 gives 256 << 2 =
    // 1024.
    const unsigned mask = XCB_BUTTON_MASK_1 << (button - 1);
    Require(WaitUntil([&] {
                int x = 0;
                int y = 0;
                return ((PointerState(x, y) & mask) != 0) == down;
            }),
            "button " + std::to_string(button) + (down ? " to go down" : " to come up"));
}

std::uint32_t XServer::PixelFor(std::uint32_t rgb) const {
    // Throws unless the root visual is TrueColor, since only then are the masks the pixel layout;
    // with masks 0xFF0000, 0xFF00 and 0xFF the value comes back unchanged.
    const xcb_visualtype_t* visual = FindVisual(Screen(), Screen().root_visual);
    if (!visual || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR) {
        throw std::runtime_error("PixelFor needs a TrueColor root visual");
    }
    return IntoMask((rgb >> 16) & 0xFF, visual->red_mask) |
           IntoMask((rgb >> 8) & 0xFF, visual->green_mask) |
           IntoMask(rgb & 0xFF, visual->blue_mask);
}

xcb_window_t XServer::PaintPixel(const Rect& area, std::uint32_t pixel) {
    xcb_connection_t* c = Connection();
    const xcb_window_t window = xcb_generate_id(c);
    // Values go in ascending order of their mask bits, BACK_PIXEL before OVERRIDE_REDIRECT;
    // override-redirect keeps any window manager from framing or moving the window, and a newly
    // mapped window sits above its siblings.
    const std::uint32_t values[] = {pixel, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, Root(), static_cast<std::int16_t>(area.x),
                      static_cast<std::int16_t>(area.y), static_cast<std::uint16_t>(area.width),
                      static_cast<std::uint16_t>(area.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, window);
    // The server paints the background while it maps the window, so a round trip is enough.
    Sync();
    return window;
}

std::optional<std::uint32_t> XServer::ServerColor(int x, int y) {
    xcb_connection_t* c = Connection();
    // A 1x1 Z-pixmap read of the root with every plane; an empty reply, as for a point off the
    // root, gives nothing.
    auto image =
        Ask(c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, Root(), static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), 1, 1, ~0u),
            xcb_get_image_reply);
    if (!image) {
        return std::nullopt;
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int bytes = BitsPerPixel(*setup, image->depth) / 8;
    const std::uint8_t* data = xcb_get_image_data(image.get());
    if (bytes < 1 || xcb_get_image_data_length(image.get()) < bytes) {
        throw std::runtime_error("unexpected image format at depth " +
                                 std::to_string(image->depth));
    }
    std::uint32_t pixel = 0;
    // Assembled in the server's image byte order: two bytes {0x34, 0x12} give 0x1234 LSB first and
    // 0x3412 MSB first.
    for (int i = 0; i < bytes; ++i) {
        const int shift =
            setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST ? 8 * i : 8 * (bytes - 1 - i);
        pixel |= std::uint32_t{data[i]} << shift;
    }
    if (image->depth < 32) {
        // E.g. depth 24 in 32 bits per pixel clears the top byte.
        pixel &= (std::uint32_t{1} << image->depth) - 1;  // padding bits are not the colour's
    }
    auto colors =
        Ask(c, xcb_query_colors(c, Screen().default_colormap, 1, &pixel), xcb_query_colors_reply);
    if (!colors || xcb_query_colors_colors_length(colors.get()) != 1) {
        throw std::runtime_error("the server gave no colour for pixel " + std::to_string(pixel));
    }
    const xcb_rgb_t rgb = *xcb_query_colors_colors(colors.get());
    // The 16-bit channels keep their top 8 bits, red lowest: red 0xFFFF, green 0, blue 0x8080 give
    // 0x8000FF, the reverse of the 0xRRGGBB that PixelFor takes.
    return std::uint32_t{rgb.red} >> 8 | (std::uint32_t{rgb.green} >> 8) << 8 |
           (std::uint32_t{rgb.blue} >> 8) << 16;
}

xcb_window_t XServer::OpenWindow(const Rect& area, std::uint32_t rgb) {
    xcb_connection_t* c = Connection();
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t values[] = {PixelFor(rgb)};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, Root(), static_cast<std::int16_t>(area.x),
                      static_cast<std::int16_t>(area.y), static_cast<std::uint16_t>(area.width),
                      static_cast<std::uint16_t>(area.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, values);
    // A user-given position and size in WM_NORMAL_HINTS, so no placement policy moves it.
    std::uint32_t hints[18] = {};
    // ICCCM WM_SIZE_HINTS: 18 words of flags, then x, y, width and height in words 1 to 4; the
    // rest stay 0.
    hints[0] = 1 | 2;  // USPosition | USSize
    hints[1] = static_cast<std::uint32_t>(area.x);
    hints[2] = static_cast<std::uint32_t>(area.y);
    hints[3] = static_cast<std::uint32_t>(area.width);
    hints[4] = static_cast<std::uint32_t>(area.height);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    const std::string name = "another program";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(name.size()), name.c_str());
    xcb_map_window(c, window);
    xcb_flush(c);
    // Under a window manager the map request is redirected, so the window becomes viewable only
    // after the manager has framed and mapped it.
    Require(WaitUntil([&] { return IsViewable(window); }), "a new window to be mapped");
    return window;
}

void XServer::Raise(xcb_window_t window) {
    const std::uint32_t above[] = {XCB_STACK_MODE_ABOVE};
    // Without override-redirect a manager receives this as a request, so SyncWithWindowManager
    // waits until it has acted on it.
    xcb_configure_window(Connection(), window, XCB_CONFIG_WINDOW_STACK_MODE, above);
    SyncWithWindowManager();
}

void XServer::SendToRoot(xcb_window_t window, const std::string& type,
                         std::initializer_list<std::uint32_t> data) {
    // Zero-initialised, so data words the caller leaves out are 0.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom(type);
    std::size_t i = 0;
    for (std::uint32_t value : data) {
        message.data.data32[i++] = value;
    }
    // EWMH messages to the manager go to the root with both substructure masks, which the manager
    // selects.
    xcb_send_event(Connection(), 0, Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(Connection());
}

void XServer::ChangeNetWmState(xcb_window_t window, bool add, const std::string& state) {
    // EWMH order: action (1 add, 0 remove), first state, no second state, source 2 for a pager.
    SendToRoot(window, "_NET_WM_STATE", {add ? 1u : 0u, Atom(state), 0, 2});
}

void XServer::RunClient(const std::vector<std::string>& argv) {
    ChildProcess client(argv, ChildProcess::Options{});
    // Waits at most kTimeout; a nonzero exit code throws after the child has finished.
    Require(WaitUntil([&] { return !client.Running(); }), argv.front() + " to finish");
    if (client.ExitCode() != 0) {
        throw std::runtime_error(argv.front() + " failed on " + display_);
    }
}

void XServer::Activate(xcb_window_t window) {
    if (window_manager_) {
        // Source 2, a pager: the manager applies no focus-stealing rules to it.
        SendToRoot(window, "_NET_ACTIVE_WINDOW", {2, XCB_CURRENT_TIME, 0});
    } else {
        // Without a manager the focus is set directly; it reverts to the pointer root if the
        // window goes away.
        xcb_set_input_focus(Connection(), XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        xcb_flush(Connection());
    }
    // Compared with the window itself, so the manager must focus the client window and not only
    // its frame.
    Require(WaitUntil([&] { return FocusWindow() == window; }), "a window to get the focus");
}

void XServer::SyncWithWindowManager() {
    if (!window_manager_) {
        Sync();
        return;
    }
    // The manager answers _NET_REQUEST_FRAME_EXTENTS by setting _NET_FRAME_EXTENTS, and it
    // handles what reaches it in order: once the answer is there, everything before it is done.
    // openbox drops what reaches it during its start-up, so the request is sent again until
    // an answer comes.
    xcb_connection_t* c = Connection();
    const xcb_atom_t extents = Atom("_NET_FRAME_EXTENTS");
    // Deleted first, so an answer left from an earlier sync is not taken for this one.
    xcb_delete_property(c, wm_probe_, extents);
    auto next_request = Clock::now();
    // The request is resent every 200 ms, so one dropped during openbox's start-up is repeated;
    // any type other than XCB_NONE means the property now exists.
    Require(WaitUntil([&] {
                if (Clock::now() >= next_request) {
                    SendToRoot(wm_probe_, "_NET_REQUEST_FRAME_EXTENTS", {});
                    next_request = Clock::now() + std::chrono::milliseconds(200);
                }
                auto property =
                    Ask(c, xcb_get_property(c, 0, wm_probe_, extents, XCB_ATOM_CARDINAL, 0, 4),
                        xcb_get_property_reply);
                return property && property->type != XCB_NONE;
            }),
            "the window manager to answer");
}

std::optional<Rect> XServer::Geometry(xcb_window_t window) {
    xcb_connection_t* c = Connection();
    // get_geometry gives the size inside the border; translate_coordinates gives where the
    // inside's origin lies in root coordinates, also through a frame.
    auto geometry = Ask(c, xcb_get_geometry(c, window), xcb_get_geometry_reply);
    auto origin =
        Ask(c, xcb_translate_coordinates(c, window, Root(), 0, 0), xcb_translate_coordinates_reply);
    if (!geometry || !origin) {
        return std::nullopt;
    }
    return Rect{origin->dst_x, origin->dst_y, geometry->width, geometry->height};
}

bool XServer::IsViewable(xcb_window_t window) {
    auto attributes = Ask(Connection(), xcb_get_window_attributes(Connection(), window),
                          xcb_get_window_attributes_reply);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

xcb_window_t XServer::FocusWindow() {
    auto focus = Ask(Connection(), xcb_get_input_focus(Connection()), xcb_get_input_focus_reply);
    return focus ? focus->focus : XCB_NONE;
}

std::vector<xcb_window_t> XServer::Children(xcb_window_t window) {
    auto tree = Ask(Connection(), xcb_query_tree(Connection(), window), xcb_query_tree_reply);
    if (!tree) {
        return {};
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return {children, children + xcb_query_tree_children_length(tree.get())};
}

std::vector<xcb_window_t> XServer::Stacking() {
    return Children(Root());
}

xcb_window_t XServer::TopLevelOf(xcb_window_t window) {
    // Walks up the parents until the next is the root; the root itself, whose parent is none,
    // comes back as it is, and an unknown window throws.
    while (true) {
        auto tree = Ask(Connection(), xcb_query_tree(Connection(), window), xcb_query_tree_reply);
        if (!tree) {
            throw std::runtime_error("no window " + std::to_string(window));
        }
        if (tree->parent == Root() || tree->parent == XCB_NONE) {
            return window;
        }
        window = tree->parent;
    }
}

bool XServer::IsAbove(xcb_window_t upper, xcb_window_t lower) {
    const std::vector<xcb_window_t> stack = Stacking();
    const auto upper_at = std::find(stack.begin(), stack.end(), TopLevelOf(upper));
    const auto lower_at = std::find(stack.begin(), stack.end(), TopLevelOf(lower));
    // Stacking lists bottom first, so the higher index is above; false when either top-level is
    // missing.
    return upper_at != stack.end() && lower_at != stack.end() && upper_at > lower_at;
}

std::vector<std::string> XServer::NetWmState(xcb_window_t window) {
    xcb_connection_t* c = Connection();
    auto property =
        Ask(c, xcb_get_property(c, 0, window, Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64),
            xcb_get_property_reply);
    std::vector<std::string> names;
    if (!property || property->format != 32) {
        return names;
    }
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(property.get()));
    // The value length is in bytes here, 4 per atom, the same count StartWindowManager checks.
    const int count = xcb_get_property_value_length(property.get()) / 4;
    for (int i = 0; i < count; ++i) {
        names.push_back(AtomName(atoms[i]));
    }
    return names;
}

xcb_atom_t XServer::Atom(const std::string& name) {
    // Interned with only_if_exists 0, so an unknown name is created; every call is a round trip.
    auto reply =
        Ask(Connection(),
            xcb_intern_atom(Connection(), 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
            xcb_intern_atom_reply);
    if (!reply) {
        throw std::runtime_error("cannot intern atom " + name);
    }
    return reply->atom;
}

std::string XServer::AtomName(xcb_atom_t atom) {
    auto reply = Ask(Connection(), xcb_get_atom_name(Connection(), atom), xcb_get_atom_name_reply);
    if (!reply) {
        return {};
    }
    return {xcb_get_atom_name_name(reply.get()),
            static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get()))};
}

std::string XServer::WmInstance(xcb_window_t window) {
    xcb_connection_t* c = Connection();
    auto property =
        Ask(c, xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64),
            xcb_get_property_reply);
    if (!property) {
        return {};
    }
    const char* value = static_cast<const char*>(xcb_get_property_value(property.get()));
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(property.get()));
    // WM_CLASS holds the instance and then the class, each ended by a NUL, so strnlen keeps the
    // instance; a missing property has length 0 and gives "".
    return std::string(value, strnlen(value, length));
}

std::optional<Rect> XServer::ViewableWindowOfSize(int width, int height) {
    // Bottom first, so the lowest matching child is returned; its geometry is read before the
    // cheaper-looking viewability check.
    for (const xcb_window_t w : Stacking()) {
        const auto r = Geometry(w);
        if (r && r->width == width && r->height == height && IsViewable(w)) {
            return r;
        }
    }
    return std::nullopt;
}

}  // namespace colvexa::test
