#include "platform/wayland/pipewire_capture.h"

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <algorithm>
#include <cstring>

#include "core/color_sample.h"

namespace colvexa::platform {
namespace {

// mutter sends its cursor with a 384 x 384 bitmap whatever the sprite, and sends no cursor
// metadata at all to a stream that accepts less; so accept bitmaps up to 1024 x 1024.
constexpr int CursorMetaSize(int width, int height) {
    return static_cast<int>(sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap)) + width * height * 4;
}

bool RedFirst(std::uint32_t format) {
    return format == SPA_VIDEO_FORMAT_RGBx || format == SPA_VIDEO_FORMAT_RGBA;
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
    bool HasFrame() const { return !frame_.empty(); }
    bool CursorHere() const { return cursor_here_; }
    std::uint64_t CursorUpdate() const { return cursor_update_; }
    CursorPoint Cursor() const { return cursor_; }

    std::uint32_t Pixel(std::int32_t x, std::int32_t y) const {
        if (frame_.empty() || place_.width <= 0 || place_.height <= 0) {
            return CLR_INVALID;
        }
        // The monitor's frame may have more pixels than its place on the desktop (scaling).
        const std::int64_t fx = std::int64_t{x - place_.x} * frame_width_ / place_.width;
        const std::int64_t fy = std::int64_t{y - place_.y} * frame_height_ / place_.height;
        if (fx < 0 || fy < 0 || fx >= frame_width_ || fy >= frame_height_) {
            return CLR_INVALID;
        }
        const std::uint8_t* p = frame_.data() + fy * frame_stride_ + fx * 4;
        const std::uint32_t r = RedFirst(frame_format_) ? p[0] : p[2];
        const std::uint32_t b = RedFirst(frame_format_) ? p[2] : p[0];
        return r | std::uint32_t{p[1]} << 8 | b << 16;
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
        auto* header = static_cast<const spa_meta_header*>(
            spa_buffer_find_meta_data(&buffer, SPA_META_Header, sizeof(spa_meta_header)));
        auto* cursor = static_cast<const spa_meta_cursor*>(
            spa_buffer_find_meta_data(&buffer, SPA_META_Cursor, sizeof(spa_meta_cursor)));
        const bool corrupted =
            header != nullptr && (header->flags & SPA_META_HEADER_FLAG_CORRUPTED) != 0;
        // A pointer move alone brings a buffer without pixels; only a whole frame is kept.
        const bool full = !corrupted && CopyFrame(buffer);

        std::lock_guard lock(owner_.mutex_);
        if (full) {
            frame_.swap(copy_);
            frame_width_ = static_cast<std::int32_t>(format_.size.width);
            frame_height_ = static_cast<std::int32_t>(format_.size.height);
            frame_stride_ = copy_stride_;
            frame_format_ = format_.format;
        }
        if (cursor != nullptr && !corrupted) {
            // An id of 0: the pointer is on another monitor.
            cursor_here_ = cursor->id != 0;
            if (cursor_here_ && format_.size.width > 0 && format_.size.height > 0) {
                cursor_ = {
                    place_.x + static_cast<std::int32_t>(std::int64_t{cursor->position.x} *
                                                         place_.width / format_.size.width),
                    place_.y + static_cast<std::int32_t>(std::int64_t{cursor->position.y} *
                                                         place_.height / format_.size.height)};
                cursor_update_ = ++owner_.cursor_updates_;
            }
        }
    }

    // Into copy_, which only this thread touches; false when the buffer holds no whole frame.
    bool CopyFrame(const spa_buffer& buffer) {
        if (buffer.n_datas < 1 || buffer.datas[0].data == nullptr ||
            buffer.datas[0].chunk == nullptr) {
            return false;
        }
        const spa_data& d = buffer.datas[0];
        const spa_chunk& chunk = *d.chunk;
        const std::int64_t width = format_.size.width;
        const std::int64_t height = format_.size.height;
        const std::int64_t stride = chunk.stride;
        const std::int64_t needed = stride * (height - 1) + width * 4;
        if ((chunk.flags & SPA_CHUNK_FLAG_CORRUPTED) != 0 || width <= 0 || height <= 0 ||
            stride < width * 4 || chunk.size < needed ||
            std::int64_t{chunk.offset} + needed > d.maxsize) {
            return false;
        }
        copy_.resize(static_cast<std::size_t>(needed));
        std::memcpy(copy_.data(), static_cast<const std::uint8_t*>(d.data) + chunk.offset,
                    copy_.size());
        copy_stride_ = static_cast<std::int32_t>(stride);
        return true;
    }

    PipeWireCapture& owner_;
    const StreamPlace place_;
    pw_stream* stream_ = nullptr;
    spa_hook listener_{};

    // PipeWire's thread only.
    spa_video_info_raw format_{};
    std::vector<std::uint8_t> copy_;
    std::int32_t copy_stride_ = 0;

    // Guarded by the owner's mutex.
    bool ended_ = false;
    std::vector<std::uint8_t> frame_;
    std::int32_t frame_width_ = 0;
    std::int32_t frame_height_ = 0;
    std::int32_t frame_stride_ = 0;
    std::uint32_t frame_format_ = SPA_VIDEO_FORMAT_UNKNOWN;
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
    return CLR_INVALID;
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
