/*
 * Reads the PipeWire buffers of monitor streams. ReadBuffer takes the pointer from a buffer's
 * cursor metadata and, through CopyWholeFrame, copies the pixels into a StreamFrame only when the
 * chunk holds a complete frame of one of four 32-bit formats, so a pointer-only buffer keeps the
 * last frame. Pixel reads one pixel from that copy, PointerPixel moves a metadata position onto
 * the frame, and PixelOrigin scales a monitor's logical place into its own pixels.
 */
#include "platform/wayland/stream_buffer.h"

#include <spa/buffer/meta.h>

#include <cstring>

namespace colvexa::platform {

std::uint32_t StreamFrame::Pixel(std::int32_t x, std::int32_t y) const {
    if (pixels.empty() || x < 0 || y < 0 || x >= width || y >= height) {
        return kUnreadPixel;
    }
    // Rows lie stride bytes apart and each pixel takes 4 bytes: x=2, y=1 with stride 7680 starts
    // at byte 7688.
    const std::uint8_t* p =
        pixels.data() + std::size_t(y) * std::size_t(stride) + std::size_t(x) * 4;
    // RGB orders keep red in byte 0 and BGR orders in byte 2; both come out as 0x00BBGGRR, and the
    // fourth byte is dropped.
    const bool red_first = format == SPA_VIDEO_FORMAT_RGBx || format == SPA_VIDEO_FORMAT_RGBA;
    const std::uint32_t r = red_first ? p[0] : p[2];
    const std::uint32_t b = red_first ? p[2] : p[0];
    return r | std::uint32_t{p[1]} << 8 | b << 16;
}

namespace {

// Copies a whole frame, checking the chunk against the format; false when there is none.
bool CopyWholeFrame(const spa_buffer& buffer, const spa_video_info_raw& format,
                    StreamFrame& frame) {
    if (buffer.n_datas < 1 || buffer.datas[0].data == nullptr || buffer.datas[0].chunk == nullptr) {
        return false;
    }
    const spa_data& d = buffer.datas[0];
    const spa_chunk& chunk = *d.chunk;
    const std::int64_t width = format.size.width;
    const std::int64_t height = format.size.height;
    const std::int64_t stride = chunk.stride;
    const bool known_format =
        format.format == SPA_VIDEO_FORMAT_BGRx || format.format == SPA_VIDEO_FORMAT_BGRA ||
        format.format == SPA_VIDEO_FORMAT_RGBx || format.format == SPA_VIDEO_FORMAT_RGBA;
    // A stride below width*4 would make rows overlap. The int64 values keep width*4 from
    // overflowing.
    if (!known_format || (chunk.flags & SPA_CHUNK_FLAG_CORRUPTED) != 0 || width <= 0 ||
        height <= 0 || stride < width * 4) {
        return false;
    }
    // The last row needs only its pixels, not a whole stride: 1920x1080 at stride 7936 needs
    // 7936*1079 + 7680 bytes.
    const std::int64_t needed = stride * (height - 1) + width * 4;
    // The chunk must claim that many bytes, and offset plus that many must fit in the mapped data,
    // before memcpy reads them.
    if (std::int64_t{chunk.size} < needed || std::int64_t{chunk.offset} + needed > d.maxsize) {
        return false;
    }
    frame.pixels.resize(static_cast<std::size_t>(needed));
    std::memcpy(frame.pixels.data(), static_cast<const std::uint8_t*>(d.data) + chunk.offset,
                frame.pixels.size());
    frame.width = static_cast<std::int32_t>(width);
    frame.height = static_cast<std::int32_t>(height);
    frame.stride = static_cast<std::int32_t>(stride);
    frame.format = format.format;
    return true;
}

}  // namespace

BufferContents ReadBuffer(const spa_buffer& buffer, const spa_video_info_raw& format,
                          StreamFrame& frame) {
    BufferContents contents;
    auto* header = static_cast<const spa_meta_header*>(
        spa_buffer_find_meta_data(&buffer, SPA_META_Header, sizeof(spa_meta_header)));
    // A corrupted buffer reports no cursor and no frame, so the frame keeps its last pixels.
    if (header != nullptr && (header->flags & SPA_META_HEADER_FLAG_CORRUPTED) != 0) {
        return contents;
    }
    if (auto* cursor = static_cast<const spa_meta_cursor*>(
            spa_buffer_find_meta_data(&buffer, SPA_META_Cursor, sizeof(spa_meta_cursor)))) {
        // mutter gives the pointer on another monitor an id of 0.
        contents.cursor = cursor->id != 0 ? CursorReport::At : CursorReport::Elsewhere;
        contents.at = {cursor->position.x, cursor->position.y};
    }
    contents.whole_frame = CopyWholeFrame(buffer, format, frame);
    return contents;
}

std::optional<CursorPoint> PointerPixel(CursorPoint at, std::int32_t width, std::int32_t height) {
    // Only the exact edge moves in: 1920 becomes 1919, but 1921 falls off the frame.
    if (at.x == width) {
        at.x = width - 1;
    }
    if (at.y == height) {
        at.y = height - 1;
    }
    if (at.x < 0 || at.y < 0 || at.x >= width || at.y >= height) {
        return std::nullopt;
    }
    return at;
}

CursorPoint PixelOrigin(const StreamPlace& place, std::int32_t width, std::int32_t height) {
    if (!place.has_position) {
        return {};
    }
    if (!place.has_size) {
        return {place.x, place.y};
    }
    // Rounded: a scale such as 1.739 makes a logical place that is not a whole pixel.
    const auto grow = [](std::int64_t at, std::int64_t pixels, std::int64_t units) {
        // This rounds half away from zero, because integer division truncates toward zero: x=100,
        // 1920 pixels over 1104 units gives (192000+552)/1104 = 174.
        const std::int64_t scaled = at * pixels;
        return static_cast<std::int32_t>(scaled >= 0 ? (scaled + units / 2) / units
                                                     : -((-scaled + units / 2) / units));
    };
    return {grow(place.x, width, place.width), grow(place.y, height, place.height)};
}

}  // namespace colvexa::platform
