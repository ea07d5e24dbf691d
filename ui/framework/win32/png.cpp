// The icons' decoder: stb_image, built in, so that no start pays for loading COM and the
// system's picture components (about 25 ms of a 160 ms start under wine).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_FAILURE_STRINGS
#include <stb_image.h>

#include <cstdint>

#include "ui/framework/picture.h"

namespace colvexa::ui {

namespace {

// c × a / 255 rounded to the nearest, as the Linux widgetset premultiplies.
std::uint32_t Premultiplied(std::uint32_t channel, std::uint32_t alpha) {
    return (channel * alpha + 127) / 255;
}

}  // namespace

TPicture DecodePng(const unsigned char* data, std::size_t size) {
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* rgba = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels,
                                          STBI_rgb_alpha);
    if (rgba == nullptr) {
        return {};
    }
    TPicture picture(width, height, true);
    const stbi_uc* in = rgba;
    for (int y = 0; y < height; ++y) {
        std::uint32_t* out = picture.Row(y);
        for (int x = 0; x < width; ++x, in += 4) {
            const std::uint32_t a = in[3];
            out[x] = a << 24 | Premultiplied(in[0], a) << 16 | Premultiplied(in[1], a) << 8 |
                     Premultiplied(in[2], a);
        }
    }
    stbi_image_free(rgba);
    return picture;
}

}  // namespace colvexa::ui
