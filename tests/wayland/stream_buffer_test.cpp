// Buffers as PipeWire hands them over, made by hand: the cases a compositor sends rarely or
// never in the test session (other pixel orders, padded rows, corrupted or short buffers).
#include <spa/buffer/meta.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/color_sample.h"
#include "platform/wayland/stream_buffer.h"

namespace colvexa::platform {
namespace {

constexpr std::int32_t kWidth = 4;
constexpr std::int32_t kHeight = 3;

// A buffer of a kWidth x kHeight stream whose pixel (x, y) holds the bytes x, y, 0x80 + x + y,
// then 0xFF, in memory order; with a header and cursor metadata.
struct HandMadeBuffer {
    explicit HandMadeBuffer(std::int32_t stride = kWidth * 4)
        : bytes(static_cast<std::size_t>(stride * kHeight), 0xEE) {
        for (std::int32_t y = 0; y < kHeight; ++y) {
            for (std::int32_t x = 0; x < kWidth; ++x) {
                std::uint8_t* p = &bytes[static_cast<std::size_t>(y * stride + x * 4)];
                p[0] = static_cast<std::uint8_t>(x);
                p[1] = static_cast<std::uint8_t>(y);
                p[2] = static_cast<std::uint8_t>(0x80 + x + y);
                p[3] = 0xFF;
            }
        }
        chunk.size = static_cast<std::uint32_t>(bytes.size());
        chunk.stride = stride;
        data.type = SPA_DATA_MemPtr;
        data.maxsize = static_cast<std::uint32_t>(bytes.size());
        data.data = bytes.data();
        data.chunk = &chunk;
        cursor.id = 1;
        cursor.position = {3, 2};
        metas[0] = {SPA_META_Header, sizeof(header), &header};
        metas[1] = {SPA_META_Cursor, sizeof(cursor), &cursor};
        buffer.n_metas = 2;
        buffer.metas = metas;
        buffer.n_datas = 1;
        buffer.datas = &data;
    }

    std::vector<std::uint8_t> bytes;
    spa_chunk chunk{};
    spa_data data{};
    spa_meta_header header{};
    spa_meta_cursor cursor{};
    spa_meta metas[2]{};
    spa_buffer buffer{};
};

spa_video_info_raw Format(spa_video_format format) {
    spa_video_info_raw info{};
    info.format = format;
    info.size = {kWidth, kHeight};
    return info;
}

TEST(StreamBuffer, ReadsEachPixelOrderAndRowPadding) {
    struct Case {
        spa_video_format format;
        std::int32_t stride;
        std::uint32_t at_2_1;  // 0x00BBGGRR of pixel (2, 1): bytes 2, 1, 0x83
    };
    for (const Case& c :
         {Case{SPA_VIDEO_FORMAT_BGRx, 16, 0x00020183}, Case{SPA_VIDEO_FORMAT_BGRA, 16, 0x00020183},
          Case{SPA_VIDEO_FORMAT_RGBx, 16, 0x00830102}, Case{SPA_VIDEO_FORMAT_RGBA, 16, 0x00830102},
          Case{SPA_VIDEO_FORMAT_BGRx, 24, 0x00020183}}) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << ", stride " << c.stride);
        HandMadeBuffer b(c.stride);
        StreamFrame frame;
        const BufferContents contents = ReadBuffer(b.buffer, Format(c.format), frame);
        ASSERT_TRUE(contents.whole_frame);
        EXPECT_EQ(frame.Pixel(2, 1), c.at_2_1);
        // The last pixel of the last row, and the points just outside.
        EXPECT_EQ(frame.Pixel(3, 2) & 0xFF00, 0x0200u);
        EXPECT_EQ(frame.Pixel(4, 2), CLR_INVALID);
        EXPECT_EQ(frame.Pixel(3, 3), CLR_INVALID);
        EXPECT_EQ(frame.Pixel(-1, 0), CLR_INVALID);
    }
}

TEST(StreamBuffer, KeepsThePreviousFrameForBuffersWithoutAWholeOne) {
    struct Case {
        const char* name;
        void (*spoil)(HandMadeBuffer&);
        spa_video_format format;
        bool cursor_read;
    };
    const Case cases[] = {
        {"pointer move alone", [](HandMadeBuffer& b) { b.chunk.size = 0; }, SPA_VIDEO_FORMAT_BGRx,
         true},
        {"chunk one byte short", [](HandMadeBuffer& b) { b.chunk.size -= 1; },
         SPA_VIDEO_FORMAT_BGRx, true},
        {"stride below a row", [](HandMadeBuffer& b) { b.chunk.stride = kWidth * 4 - 4; },
         SPA_VIDEO_FORMAT_BGRx, true},
        {"chunk past the memory", [](HandMadeBuffer& b) { b.chunk.offset = 4; },
         SPA_VIDEO_FORMAT_BGRx, true},
        {"chunk corrupted", [](HandMadeBuffer& b) { b.chunk.flags = SPA_CHUNK_FLAG_CORRUPTED; },
         SPA_VIDEO_FORMAT_BGRx, true},
        {"KWin's pointer move alone",
         [](HandMadeBuffer& b) {
             b.chunk.flags = SPA_CHUNK_FLAG_CORRUPTED;
             b.chunk.size = 0;
             b.chunk.stride = 0;
         },
         SPA_VIDEO_FORMAT_BGRA, true},
        {"no memory mapped", [](HandMadeBuffer& b) { b.data.data = nullptr; },
         SPA_VIDEO_FORMAT_BGRx, true},
        {"format not offered", [](HandMadeBuffer&) {}, SPA_VIDEO_FORMAT_xRGB, true},
        {"buffer corrupted",
         [](HandMadeBuffer& b) { b.header.flags = SPA_META_HEADER_FLAG_CORRUPTED; },
         SPA_VIDEO_FORMAT_BGRx, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamFrame frame;
        HandMadeBuffer whole;
        ASSERT_TRUE(ReadBuffer(whole.buffer, Format(SPA_VIDEO_FORMAT_BGRx), frame).whole_frame);
        const std::uint32_t before = frame.Pixel(2, 1);

        HandMadeBuffer spoilt;
        spoilt.bytes.assign(spoilt.bytes.size(), 0x11);
        spoilt.cursor.position = {1, 0};
        c.spoil(spoilt);
        const BufferContents contents = ReadBuffer(spoilt.buffer, Format(c.format), frame);
        EXPECT_FALSE(contents.whole_frame);
        EXPECT_EQ(frame.Pixel(2, 1), before);
        EXPECT_EQ(contents.cursor, c.cursor_read ? CursorReport::At : CursorReport::None);
        if (c.cursor_read) {
            EXPECT_EQ(contents.at, (CursorPoint{1, 0}));
        }
    }
}

TEST(StreamBuffer, TellsWhereThePointerIs) {
    StreamFrame frame;
    HandMadeBuffer b;
    EXPECT_EQ(ReadBuffer(b.buffer, Format(SPA_VIDEO_FORMAT_BGRx), frame).cursor, CursorReport::At);
    // An id of 0: on another monitor, where KWin also gives a position of -1.
    b.cursor.id = 0;
    b.cursor.position = {-1, -1};
    EXPECT_EQ(ReadBuffer(b.buffer, Format(SPA_VIDEO_FORMAT_BGRx), frame).cursor,
              CursorReport::Elsewhere);
    // No cursor metadata at all: nothing said.
    b.buffer.n_metas = 1;
    EXPECT_EQ(ReadBuffer(b.buffer, Format(SPA_VIDEO_FORMAT_BGRx), frame).cursor,
              CursorReport::None);
}

// The desktop rounds a hotspot in the last half pixel onto the edge: that is the last pixel.
TEST(StreamBuffer, PutsThePointerOnAPixelOfTheFrame) {
    const struct {
        CursorPoint at;
        std::optional<CursorPoint> pixel;
    } cases[] = {
        {{0, 0}, CursorPoint{0, 0}},
        {{1919, 1079}, CursorPoint{1919, 1079}},
        {{1920, 1080}, CursorPoint{1919, 1079}},
        {{1920, 5}, CursorPoint{1919, 5}},
        {{7, 1080}, CursorPoint{7, 1079}},
        {{1921, 5}, std::nullopt},
        {{-1, 5}, std::nullopt},
        {{5, 1081}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PointerPixel(c.at, 1920, 1080), c.pixel) << c.at.x << "," << c.at.y;
    }
}

// PIXEL's origin of a monitor: its place grows by its scale, so that PIXEL names physical
// pixels in either layout; without a position every monitor starts at (0, 0).
TEST(StreamBuffer, PlacesAMonitorInItsOwnPixels) {
    const auto place = [](bool has_position, int x, int y, bool has_size, int w, int h) {
        return StreamPlace{.node = 1,
                           .has_position = has_position,
                           .x = x,
                           .y = y,
                           .has_size = has_size,
                           .width = w,
                           .height = h};
    };
    const struct {
        StreamPlace place;
        CursorPoint origin;
    } cases[] = {
        {place(true, 1920, 0, true, 1920, 1080), {1920, 0}},  // physical layout
        {place(true, 960, 0, true, 960, 540), {1920, 0}},     // logical, scale 2
        {place(true, 1280, 0, true, 1280, 720), {1920, 0}},   // logical, scale 1.5
        {place(true, -960, 540, true, 960, 540), {-1920, 1080}},
        {place(true, 1104, 0, true, 1104, 621), {1920, 0}},  // 1.739: 1104 units
        {place(true, 1920, 0, false, 0, 0), {1920, 0}},      // no size: the place as it is
        {place(false, 0, 0, true, 960, 540), {0, 0}},        // no position
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PixelOrigin(c.place, 1920, 1080), c.origin) << c.place.x << "," << c.place.y;
    }
}

}  // namespace
}  // namespace colvexa::platform
