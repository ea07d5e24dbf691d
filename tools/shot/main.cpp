// Takes the picture of the program that ./dev shot shows: its window on a private X server
// with a window manager and a desktop background, the pointer resting on the palette.
#include <xcb/xcb.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/x11/xcb_util.h"
#include "testkit/child_process.h"
#include "testkit/program_windows.h"
#include "testkit/scoped_env.h"
#include "testkit/screen_grab.h"
#include "testkit/temp_dir.h"
#include "testkit/x_server.h"

namespace {

using colvexa::platform::BitsPerPixel;
using colvexa::test::ChildProcess;
using colvexa::test::Grab;
using colvexa::test::ProgramWindows;
using colvexa::test::Rect;
using colvexa::test::ScopedEnv;
using colvexa::test::TempDir;
using colvexa::test::XServer;

constexpr int kMainWidth = 154;
constexpr int kMainHeight = 213;
constexpr int kBorder = 2;
// Around the window, so the picture shows it on the desktop.
constexpr int kMargin = 24;

// A quiet vertical gradient as the root window's background.
void PaintDesktop(XServer& server) {
    // Paints a vertical gradient into a pixmap, makes it the root window's background and waits
    // until the server has handled every request. The gradient starts at (58, 96, 128) on the top
    // row and ends at (22, 38, 56) on the bottom row.
    xcb_connection_t* c = server.Connection();
    const xcb_screen_t& screen = server.Screen();
    const int width = screen.width_in_pixels;
    const int height = screen.height_in_pixels;
    // Each pixel below is a 32-bit word and the image length is rows.size() * 4 bytes, so any
    // other pixel size would make the uploaded data wrong.
    if (BitsPerPixel(*xcb_get_setup(c), screen.root_depth) != 32) {
        throw std::runtime_error("the desktop background needs 32 bits per pixel");
    }
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, screen.root_depth, pixmap, screen.root, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    const QColor top(58, 96, 128);
    const QColor bottom(22, 38, 56);
    // A strip at a time keeps each request well under the server's limit.
    constexpr int kStrip = 32;
    std::vector<std::uint32_t> rows;
    // The last strip can be shorter: on the 700-row screen the strips start at 0, 32, …, 672, and
    // the last one covers 700 - 672 = 28 rows.
    for (int y0 = 0; y0 < height; y0 += kStrip) {
        const int strip = std::min(kStrip, height - y0);
        rows.assign(static_cast<std::size_t>(width * strip), 0);
        for (int y = 0; y < strip; ++y) {
            // t runs from 0 on row 0 to 1 on the last row, and mix rounds to the nearest value. On
            // row 699 of 700, t is 1, so red is 22. On a row where t is 0.5, red is 58 - 36 * 0.5
            // + 0.5 = 40.5, which truncates to 40.
            const double t = static_cast<double>(y0 + y) / (height - 1);
            const auto mix = [t](int a, int b) { return static_cast<int>(a + (b - a) * t + 0.5); };
            // qRgb sets the alpha byte, so the mask keeps only the RGB part before PixelFor
            // converts it to the server's pixel value.
            const std::uint32_t pixel =
                server.PixelFor(qRgb(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()),
                                     mix(top.blue(), bottom.blue())) &
                                0xFFFFFF);
            std::fill_n(rows.begin() + y * width, width, pixel);
        }
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(strip), 0, static_cast<std::int16_t>(y0), 0,
                      screen.root_depth, static_cast<std::uint32_t>(rows.size() * 4),
                      reinterpret_cast<const std::uint8_t*>(rows.data()));
    }
    // The root holds the pixmap as its background, so the pixmap and gc can be freed right after.
    // Clearing the whole area makes the root repaint with the new background.
    const std::uint32_t background[] = {pixmap};
    xcb_change_window_attributes(c, screen.root, XCB_CW_BACK_PIXMAP, background);
    xcb_clear_area(c, 0, screen.root, 0, 0, 0, 0);
    xcb_free_gc(c, gc);
    xcb_free_pixmap(c, pixmap);
    // This call waits for a reply, and the reply comes only after all earlier requests are
    // processed, so the desktop is painted before the program starts. The reply itself is not
    // needed and is freed.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

int Shoot(const std::string& program_path, const std::string& out_path) {
    XServer server({.width = 800, .height = 700, .depth = 24, .window_manager = true});
    PaintDesktop(server);

    TempDir runtime_dir("colvexa-shot");
    std::unique_ptr<ChildProcess> program;
    {
        // Only the program sees them.
        const ScopedEnv runtime("XDG_RUNTIME_DIR", runtime_dir.Path().string());
        const ScopedEnv platform("QT_QPA_PLATFORM", std::nullopt);
        program = std::make_unique<ChildProcess>(std::vector<std::string>{program_path},
                                                 ChildProcess::Options{});
    }

    xcb_window_t main = XCB_NONE;
    // Finds the program's window by its size. If the child exits while waiting, this throws
    // instead of waiting out the full bound.
    const bool shown = server.WaitUntil([&] {
        if (!program->Running()) {
            throw std::runtime_error(program_path + " ended at start-up");
        }
        const std::vector<xcb_window_t> found = ProgramWindows(server, kMainWidth, kMainHeight);
        main = found.empty() ? XCB_NONE : found.front();
        return main != XCB_NONE;
    });
    if (!shown) {
        throw std::runtime_error("the program's window did not show");
    }
    // value() throws if the geometry cannot be read; main catches that like any other
    // std::exception.
    const Rect window = server.Geometry(main).value();

    // On the palette, so the readouts show one of its colours.
    const int px = window.x + kBorder + 100;
    const int py = window.y + kBorder + 160;
    server.MovePointer(px, py);
    const int sx = window.x + kBorder + 130;
    const int sy = window.y + kBorder + 60;
    const bool sampled = server.WaitUntil([&] {
        const QImage w = Grab(server, window);
        return w.pixel(px - window.x, py - window.y) == w.pixel(sx - window.x, sy - window.y);
    });
    if (!sampled) {
        throw std::runtime_error("the swatch never showed the colour under the pointer");
    }
    // A few more ticks, so every readout is the same tick's.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    // The margin adds 24 pixels on each side. For example, a 158-pixel-wide window gives a picture
    // 206 pixels wide.
    const QImage shot = Grab(server, {window.x - kMargin, window.y - kMargin,
                                      window.width + 2 * kMargin, window.height + 2 * kMargin});
    program.reset();
    if (!shot.save(QString::fromStdString(out_path), "PNG")) {
        throw std::runtime_error("cannot write " + out_path);
    }
    return 0;
}

}  // namespace

// Returns 2 on wrong usage, 1 when Shoot throws, and 0 when the picture is written.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <colvexa binary> <file.png>\n", argc > 0 ? argv[0] : "");
        return 2;
    }
    try {
        return Shoot(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "colvexa_shot: %s\n", e.what());
        return 1;
    }
}
