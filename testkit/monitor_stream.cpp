/*
 * Consumes a compositor's screen cast as a PipeWire video input and keeps a copy of its newest
 * complete frame for tests to sample. The constructor offers raw 32-bit formats and a size range,
 * then runs the stream on its own thread loop. OnParamChanged answers the chosen format with the
 * buffer types it can read, and OnProcess copies each valid frame under the mutex and wakes any
 * waiters. WaitForFrame, Pixel, Width and Height read that shared copy from the caller's thread
 * under the same mutex.
 */
#include "testkit/monitor_stream.h"

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace colvexa::test {

// Shared by the PipeWire loop thread, which fills in the frame, and the caller's thread, which
// reads it. Every field from mutex down is touched only while holding that mutex.
struct MonitorStream::State {
    pw_thread_loop* loop = nullptr;
    pw_stream* stream = nullptr;
    spa_hook listener{};
    spa_video_info_raw format{};

    mutable std::mutex mutex;
    std::condition_variable arrived;
    // Counts copied frames, so WaitForFrame can tell a new frame from the one it already holds.
    std::uint64_t frames = 0;
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    int stride = 0;
    // True for RGBx and RGBA, where byte 0 is red; in BGRx and BGRA byte 0 is blue.
    bool red_first = false;

    static void OnParamChanged(void* data, std::uint32_t id, const spa_pod* param) {
        auto* self = static_cast<State*>(data);
        if (param == nullptr || id != SPA_PARAM_Format) {
            return;
        }
        // The negotiated format gives the frame size and byte order that OnProcess uses.
        spa_format_video_raw_parse(param, &self->format);
        std::uint8_t buffer[256];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
        // Only memfd or plain-memory buffers are accepted. Together with MAP_BUFFERS, this lets
        // d.data point at bytes the callback can copy directly.
        const spa_pod* params[] = {static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_dataType,
            SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr))))};
        pw_stream_update_params(self->stream, params, 1);
    }

    static void OnProcess(void* data) {
        auto* self = static_cast<State*>(data);
        while (pw_buffer* b = pw_stream_dequeue_buffer(self->stream)) {
            const spa_data& d = b->buffer->datas[0];
            const int width = static_cast<int>(self->format.size.width);
            const int height = static_cast<int>(self->format.size.height);
            // A frame is skipped unless every row has room for width four-byte pixels and the
            // chunk covers all rows. For example, 1920 x 1080 needs a stride of at least 7680 and
            // a size of at least 7680 * 1080. Empty chunks are skipped as well.
            if (d.data != nullptr && d.chunk != nullptr && d.chunk->size > 0 &&
                d.chunk->stride >= width * 4 &&
                d.chunk->size >= std::uint32_t(d.chunk->stride) * std::uint32_t(height)) {
                std::lock_guard lock(self->mutex);
                const auto* bytes = static_cast<const std::uint8_t*>(d.data) + d.chunk->offset;
                // The copy keeps any row padding, so Pixel indexes rows by stride, not by width.
                self->pixels.assign(bytes, bytes + std::size_t(d.chunk->stride) * height);
                self->width = width;
                self->height = height;
                self->stride = d.chunk->stride;
                self->red_first = self->format.format == SPA_VIDEO_FORMAT_RGBx ||
                                  self->format.format == SPA_VIDEO_FORMAT_RGBA;
                ++self->frames;
                self->arrived.notify_all();
            }
            // Every dequeued buffer is handed back, whether it was copied or not, so the producer
            // can refill it.
            pw_stream_queue_buffer(self->stream, b);
        }
    }
};

MonitorStream::MonitorStream(std::uint32_t node, int width, int height)
    : state_(std::make_unique<State>()) {
    // Sets up the PipeWire library before any loop or stream is made.
    pw_init(nullptr, nullptr);
    State& s = *state_;
    s.loop = pw_thread_loop_new("monitor-stream", nullptr);
    // Static, so the events table outlives every stream that points at it; it is built once.
    static const pw_stream_events events = [] {
        pw_stream_events e{};
        e.version = PW_VERSION_STREAM_EVENTS;
        e.param_changed = &State::OnParamChanged;
        e.process = &State::OnProcess;
        return e;
    }();
    // The stream is created and connected under the thread loop's lock, as pw_thread_loop calls
    // require.
    pw_thread_loop_lock(s.loop);
    s.stream =
        pw_stream_new_simple(pw_thread_loop_get_loop(s.loop), "colvexa-test-monitor",
                             pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                               "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr),
                             &events, &s);
    std::uint8_t buffer[512];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
    // With no size given, 1920 x 1080 is only the preferred default, and anything from 1 x 1 to
    // 16384 x 16384 is accepted. With a size given, the minimum, default and maximum are all that
    // size, so the producer must use it.
    spa_rectangle size_default = SPA_RECTANGLE(std::uint32_t(width > 0 ? width : 1920),
                                               std::uint32_t(height > 0 ? height : 1080));
    spa_rectangle size_min = width > 0 ? size_default : SPA_RECTANGLE(1, 1);
    spa_rectangle size_max = width > 0 ? size_default : SPA_RECTANGLE(16384, 16384);
    const spa_pod* params[] = {static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
        SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
        SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx,
                               SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA),
        SPA_FORMAT_VIDEO_size,
        SPA_POD_CHOICE_RANGE_Rectangle(&size_default, &size_min, &size_max)))};
    // A stream that could not be created counts as a failed connection, so the single error below
    // covers both cases.
    const int connected =
        s.stream == nullptr
            ? -1
            : pw_stream_connect(s.stream, PW_DIRECTION_INPUT, node,
                                static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT |
                                                             PW_STREAM_FLAG_MAP_BUFFERS),
                                params, 1);
    pw_thread_loop_unlock(s.loop);
    if (connected != 0 || pw_thread_loop_start(s.loop) != 0) {
        throw std::runtime_error("cannot read the monitor's stream " + std::to_string(node));
    }
}

MonitorStream::~MonitorStream() {
    // The loop thread is stopped first, so no callback can run while the stream is being
    // destroyed.
    pw_thread_loop_stop(state_->loop);
    if (state_->stream != nullptr) {
        pw_stream_destroy(state_->stream);
    }
    pw_thread_loop_destroy(state_->loop);
}

bool MonitorStream::WaitForFrame(std::chrono::milliseconds timeout) {
    std::unique_lock lock(state_->mutex);
    const std::uint64_t before = state_->frames;
    // The predicate compares against the count taken on entry, so the frame already held does not
    // satisfy it and spurious wakeups keep waiting.
    return state_->arrived.wait_for(lock, timeout, [&] { return state_->frames > before; });
}

std::uint32_t MonitorStream::Pixel(int x, int y) const {
    std::lock_guard lock(state_->mutex);
    const State& s = *state_;
    // Until the first frame arrives, width and height are 0, so every point falls outside.
    if (s.pixels.empty() || x < 0 || y < 0 || x >= s.width || y >= s.height) {
        return 0xFFFFFFFF;
    }
    // Each pixel is four bytes; the fourth byte (padding or alpha) is ignored.
    const std::uint8_t* p = &s.pixels[std::size_t(y) * s.stride + std::size_t(x) * 4];
    const std::uint32_t r = s.red_first ? p[0] : p[2];
    const std::uint32_t b = s.red_first ? p[2] : p[0];
    // For example, BGRx bytes 10, 20, 30 give r = 30, g = 20 and b = 10, which is 0x1E140A.
    return r << 16 | std::uint32_t{p[1]} << 8 | b;
}

// Stays 0 until the first frame is copied, so callers can poll it to wait for that first frame.
int MonitorStream::Width() const {
    std::lock_guard lock(state_->mutex);
    return state_->width;
}

int MonitorStream::Height() const {
    std::lock_guard lock(state_->mutex);
    return state_->height;
}

}  // namespace colvexa::test
