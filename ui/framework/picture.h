#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace colvexa::ui {

// A picture in memory: rows top to bottom of 0xAARRGGBB pixels with premultiplied alpha, the
// layout both widgetsets draw from directly.
class TPicture {
public:
    TPicture() = default;
    TPicture(int width, int height, bool hasAlpha);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return pixels_.empty(); }
    // Icons carry an alpha channel; photographs (JPEG) are opaque.
    bool HasAlpha() const { return has_alpha_; }

    std::uint32_t* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    const std::uint32_t* Row(int y) const {
        return pixels_.data() + static_cast<std::size_t>(y) * width_;
    }
    std::uint32_t Pixel(int x, int y) const { return Row(y)[x]; }

private:
    int width_ = 0;
    int height_ = 0;
    bool has_alpha_ = false;
    std::vector<std::uint32_t> pixels_;
};

// Decodes a PNG picture with the widgetset's own decoder; an empty picture when it cannot.
TPicture DecodePng(const unsigned char* data, std::size_t size);

}  // namespace colvexa::ui
