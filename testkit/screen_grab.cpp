/*
 * Copies an area of the root window into a QImage by asking the server for its raw pixels,
 * assembling each pixel from its bytes in the server's byte order and turning it into 8-bit
 * channels through the root visual's masks.
 */
#include "testkit/screen_grab.h"

#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/x11/xcb_util.h"

namespace colvexa::test {
namespace {

// The channel under the mask, widened or cut to 8 bits.
int Channel(std::uint32_t pixel, std::uint32_t mask) {
    // Worked through for a 16-bit red mask 0xF800: 5 bits, shifted down by 11, so pixel 0xF800
    // gives 0x1F, widened by 3 to 0xF8; a 10-bit mask of a 30-bit screen is cut by 2 instead.
    const int bits = std::popcount(mask);
    const std::uint32_t v = (pixel & mask) >> std::countr_zero(mask);
    return static_cast<int>(bits >= 8 ? v >> (bits - 8) : v << (8 - bits));
}

}  // namespace

QImage Grab(XServer& server, const Rect& area) {
    xcb_connection_t* c = server.Connection();
    const xcb_screen_t& screen = server.Screen();
    const xcb_visualtype_t* visual = platform::FindVisual(screen, screen.root_visual);
    if (!visual || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR) {
        throw std::runtime_error("Grab needs a TrueColor root visual");
    }
    auto image = platform::Ask(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen.root, static_cast<std::int16_t>(area.x),
                      static_cast<std::int16_t>(area.y), static_cast<std::uint16_t>(area.width),
                      static_cast<std::uint16_t>(area.height), ~0u),
        xcb_get_image_reply);
    if (!image) {
        throw std::runtime_error("cannot read the screen's pixels (area off screen?)");
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int bits = platform::BitsPerPixel(*setup, image->depth);
    const int bytes = bits / 8;
    // Rows may be padded, so the stride comes from the data length over the row count and must
    // hold at least a row of whole pixels.
    const int stride = xcb_get_image_data_length(image.get()) / area.height;
    if (bits % 8 != 0 || bytes < 1 || bytes > 4 || stride < bytes * area.width) {
        throw std::runtime_error("unexpected image format at depth " +
                                 std::to_string(image->depth));
    }
    const std::uint8_t* data = xcb_get_image_data(image.get());
    const bool lsb_first = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    QImage out(area.width, area.height, QImage::Format_RGB32);
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            const std::uint8_t* p = data + y * stride + x * bytes;
            std::uint32_t pixel = 0;
            for (int i = 0; i < bytes; ++i) {
                // LSB-first data puts the low byte first: 16-bit bytes 00 F8 give 0xF800, as
                // MSB-first bytes F8 00 do.
                pixel |= std::uint32_t{p[i]} << (8 * (lsb_first ? i : bytes - 1 - i));
            }
            out.setPixel(x, y,
                         qRgb(Channel(pixel, visual->red_mask), Channel(pixel, visual->green_mask),
                              Channel(pixel, visual->blue_mask)));
        }
    }
    return out;
}

}  // namespace colvexa::test
