#include "platform/wayland/pipewire_capture.h"

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <algorithm>

#include "platform/wayland/stream_buffer.h"

namespace colvexa::platform {
namespace {

// mutter sends its cursor with a 384 x 384 bitmap whatever the sprite, and sends no cursor
// metadata at all to a stream that accepts less; so accept bitmaps up to 1024 x 1024.
constexpr int CursorMetaSize(int width, int height) {
    return static_cast<int>(sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap)) + width * height * 4;
}

}  // namespace

// One monitor. Its callbacks run on PipeWire's thread.
class PipeWireCapture::Stream {
public:
    Stream(PipeWireCapture& owner, const StreamPlace& place) : owner_(owner), place_(place) {}

    ~Stream() {
        if (stream_ != nullptr) {
            pw_stream_destroy(stream_);
        }
    }

    bool Connect(pw_core* core) {
        stream_ = pw_stream_new(core, "colvexa",
                                pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                                  "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
        if (stream_ == nullptr) {
            return false;
        }
        static const pw_stream_events events = [] {
            pw_stream_events e{};
            e.version = PW_VERSION_STREAM_EVENTS;
            e.state_changed = &Stream::OnStateChanged;
            e.param_changed = &Stream::OnParamChanged;
            e.process = &Stream::OnProcess;
            return e;
        }();
        pw_stream_add_listener(stream_, &listener_, &events, this);

        // Frames in memory the CPU reads; no DMA-BUF is offered, as no modifier is named.
        // No frame rate either: a capped stream gets full frames for pointer moves instead
        // of cursor-only buffers.
        std::uint8_t buffer[1024];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
        spa_rectangle size_default = SPA_RECTANGLE(1920, 1080);
        spa_rectangle size_min = SPA_RECTANGLE(1, 1);
        spa_rectangle size_max = SPA_RECTANGLE(16384, 16384);
        const spa_pod* params[] = {static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
            SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
            SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
            SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx,
                                   SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_RGBx,
                                   SPA_VIDEO_FORMAT_RGBA),
            SPA_FORMAT_VIDEO_size,
            SPA_POD_CHOICE_RANGE_Rectangle(&size_default, &size_min, &size_max)))};
        return pw_stream_connect(stream_, PW_DIRECTION_INPUT, place_.node,
                                 static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT |
                                                              PW_STREAM_FLAG_MAP_BUFFERS),
                                 params, 1) == 0;
    }

    // The rest is read by the GUI thread under the owner's mutex.
    const StreamPlace& Place() const { return place_; }
    bool Ended() const { return ended_; }
    bool HasFrame() const { return !frame_.pixels.empty(); }
    bool CursorHere() const { return cursor_here_; }
    std::uint64_t CursorUpdate() const { return cursor_update_; }
    CursorPoint Cursor() const { return cursor_; }

    std::uint32_t Pixel(std::int32_t x, std::int32_t y) const {
        if (place_.width <= 0 || place_.height <= 0) {
            return kUnreadPixel;
        }
        // The monitor's frame may have more pixels than its place on the desktop (scaling).
        return frame_.Pixel(
            static_cast<std::int32_t>(std::int64_t{x - place_.x} * frame_.width / place_.width),
            static_cast<std::int32_t>(std::int64_t{y - place_.y} * frame_.height / place_.height));
    }

private:
    static void OnStateChanged(void* data, pw_stream_state, pw_stream_state state, const char*) {
        auto* self = static_cast<Stream*>(data);
        if (state == PW_STREAM_STATE_ERROR || state == PW_STREAM_STATE_UNCONNECTED) {
            std::lock_guard lock(self->owner_.mutex_);
            self->ended_ = true;
        }
    }

    static void OnParamChanged(void* data, std::uint32_t id, const spa_pod* param) {
        auto* self = static_cast<Stream*>(data);
        if (param == nullptr || id != SPA_PARAM_Format) {
            return;
        }
        std::uint32_t media_type = 0;
        std::uint32_t media_subtype = 0;
        spa_video_info_raw info{};
        if (spa_format_parse(param, &media_type, &media_subtype) < 0 ||
            media_type != SPA_MEDIA_TYPE_video || media_subtype != SPA_MEDIA_SUBTYPE_raw ||
            spa_format_video_raw_parse(param, &info) < 0) {
            return;
        }
        self->format_ = info;

        std::uint8_t buffer[1024];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
        const spa_pod* params[] = {
            static_cast<const spa_pod*>(spa_pod_builder_add_object(
                &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers,
                SPA_PARAM_BUFFERS_dataType,
                SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr)))),
            static_cast<const spa_pod*>(spa_pod_builder_add_object(
                &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
                SPA_POD_Id(SPA_META_Header), SPA_PARAM_META_size,
                SPA_POD_Int(sizeof(spa_meta_header)))),
            static_cast<const spa_pod*>(spa_pod_builder_add_object(
                &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
                SPA_POD_Id(SPA_META_Cursor), SPA_PARAM_META_size,
                SPA_POD_CHOICE_RANGE_Int(CursorMetaSize(64, 64), CursorMetaSize(1, 1),
                                         CursorMetaSize(1024, 1024)))),
        };
        pw_stream_update_params(self->stream_, params, 3);
    }

    static void OnProcess(void* data) {
        auto* self = static_cast<Stream*>(data);
        // Every buffer goes back at once: one held back makes the compositor skip updates.
        while (pw_buffer* buffer = pw_stream_dequeue_buffer(self->stream_)) {
            self->Take(*buffer->buffer);
            pw_stream_queue_buffer(self->stream_, buffer);
        }
    }

    void Take(const spa_buffer& buffer) {
        const BufferContents contents = ReadBuffer(buffer, format_, copy_);
        std::lock_guard lock(owner_.mutex_);
        if (contents.whole_frame) {
            frame_.pixels.swap(copy_.pixels);
            frame_.width = copy_.width;
            frame_.height = copy_.height;
            frame_.stride = copy_.stride;
            frame_.format = copy_.format;
        }
        if (contents.cursor != CursorReport::None) {
            cursor_here_ = contents.cursor == CursorReport::At;
        }
        if (contents.cursor == CursorReport::At && format_.size.width > 0 &&
            format_.size.height > 0) {
            cursor_ = {place_.x + static_cast<std::int32_t>(std::int64_t{contents.at.x} *
                                                            place_.width / format_.size.width),
                       place_.y + static_cast<std::int32_t>(std::int64_t{contents.at.y} *
                                                            place_.height / format_.size.height)};
            cursor_update_ = ++owner_.cursor_updates_;
        }
    }

    PipeWireCapture& owner_;
    const StreamPlace place_;
    pw_stream* stream_ = nullptr;
    spa_hook listener_{};

    // PipeWire's thread only.
    spa_video_info_raw format_{};
    StreamFrame copy_;

    // Guarded by the owner's mutex.
    bool ended_ = false;
    StreamFrame frame_;
    bool cursor_here_ = false;
    CursorPoint cursor_;
    std::uint64_t cursor_update_ = 0;
};

std::unique_ptr<PipeWireCapture> PipeWireCapture::Open(int fd,
                                                       const std::vector<StreamPlace>& places) {
    pw_init(nullptr, nullptr);
    std::unique_ptr<PipeWireCapture> capture(new PipeWireCapture);
    capture->loop_ = pw_thread_loop_new("colvexa-capture", nullptr);
    if (capture->loop_ == nullptr) {
        close(fd);
        return nullptr;
    }
    capture->context_ = pw_context_new(pw_thread_loop_get_loop(capture->loop_), nullptr, 0);
    if (capture->context_ == nullptr) {
        close(fd);
        return nullptr;
    }
    pw_thread_loop_lock(capture->loop_);
    capture->core_ = pw_context_connect_fd(capture->context_, fd, nullptr, 0);
    bool connected = capture->core_ != nullptr;
    for (const StreamPlace& place : places) {
        if (!connected) {
            break;
        }
        capture->streams_.push_back(std::make_unique<Stream>(*capture, place));
        connected = capture->streams_.back()->Connect(capture->core_);
    }
    const bool started = connected && pw_thread_loop_start(capture->loop_) == 0;
    pw_thread_loop_unlock(capture->loop_);
    return started ? std::move(capture) : nullptr;
}

PipeWireCapture::~PipeWireCapture() {
    if (loop_ != nullptr) {
        pw_thread_loop_stop(loop_);
    }
    streams_.clear();
    if (core_ != nullptr) {
        pw_core_disconnect(core_);
    }
    if (context_ != nullptr) {
        pw_context_destroy(context_);
    }
    if (loop_ != nullptr) {
        pw_thread_loop_destroy(loop_);
    }
}

bool PipeWireCapture::Cursor(CursorPoint& point) {
    std::lock_guard lock(mutex_);
    const Stream* newest = nullptr;
    for (const auto& stream : streams_) {
        if (stream->CursorHere() &&
            (newest == nullptr || stream->CursorUpdate() > newest->CursorUpdate())) {
            newest = stream.get();
        }
    }
    if (newest == nullptr) {
        return false;
    }
    point = newest->Cursor();
    return true;
}

std::uint32_t PipeWireCapture::Pixel(std::int32_t x, std::int32_t y) {
    std::lock_guard lock(mutex_);
    for (const auto& stream : streams_) {
        const StreamPlace& p = stream->Place();
        if (x >= p.x && y >= p.y && x - p.x < p.width && y - p.y < p.height) {
            return stream->Pixel(x, y);
        }
    }
    return kUnreadPixel;
}

bool PipeWireCapture::HasFrame() {
    std::lock_guard lock(mutex_);
    return std::any_of(streams_.begin(), streams_.end(),
                       [](const auto& stream) { return stream->HasFrame(); });
}

bool PipeWireCapture::Ended() {
    std::lock_guard lock(mutex_);
    return std::all_of(streams_.begin(), streams_.end(),
                       [](const auto& stream) { return stream->Ended(); });
}

}  // namespace colvexa::platform
