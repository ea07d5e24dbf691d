/*
 * Captures each shared monitor through a PipeWire stream driven by a thread loop, keeping its last
 * whole frame and latest cursor position for the GUI thread to read. Open connects over the given
 * remote fd, watches the core for a lost connection and the registry for removed nodes, and
 * connects one Stream per place before starting the thread. Each Stream negotiates a CPU-readable
 * raw video format, then buffer and cursor metadata params, and on every process callback reads
 * its buffers and returns them at once. What the threads share sits behind the owner's mutex. The
 * GUI side picks the stream that holds the pointer and reads pixels by stream index or by
 * position.
 */
#include "platform/wayland/pipewire_capture.h"

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <algorithm>
#include <cerrno>

#include "platform/wayland/stream_buffer.h"

namespace colvexa::platform {
namespace {

// mutter sends its cursor with a 384 x 384 bitmap whatever the sprite, and sends no cursor
// metadata at all to a stream that accepts less; so accept bitmaps up to 1024 x 1024.
constexpr int CursorMetaSize(int width, int height) {
    // Header structs plus a bitmap of 4 bytes a pixel: 64 x 64 adds 16384 bytes, 1024 x 1024 adds
    // 4194304.
    return static_cast<int>(sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap)) + width * height * 4;
}

}  // namespace

// One monitor. Its callbacks run on PipeWire's thread.
class PipeWireCapture::Stream {
public:
    // The place is copied; owner_ outlives the stream, which is a member of the owner's streams_.
    Stream(PipeWireCapture& owner, const StreamPlace& place) : owner_(owner), place_(place) {}

    // With the thread loop stopped.
    ~Stream() {
        // Either handle may be null when Connect failed partway; each is released only if it was
        // made.
        if (nudge_ != nullptr) {
            pw_loop_destroy_source(loop_, nudge_);
        }
        if (stream_ != nullptr) {
            pw_stream_destroy(stream_);
        }
    }

    bool Connect(pw_core* core, pw_loop* loop) {
        loop_ = loop;
        // The nudge timer lives on the same loop, so OnNudge runs on PipeWire's thread like the
        // stream callbacks.
        nudge_ = pw_loop_add_timer(loop, &Stream::OnNudge, this);
        stream_ = pw_stream_new(core, "colvexa",
                                pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                                  "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
        if (stream_ == nullptr || nudge_ == nullptr) {
            return false;
        }
        // Built once and shared by every Stream; each listener finds its own Stream through the
        // this pointer passed as data.
        static const pw_stream_events events = [] {
            pw_stream_events e{};
            e.version = PW_VERSION_STREAM_EVENTS;
            e.state_changed = &Stream::OnStateChanged;
            e.param_changed = &Stream::OnParamChanged;
            e.process = &Stream::OnProcess;
            return e;
        }();
        pw_stream_add_listener(stream_, &listener_, &events, this);
        return ConnectToNode();
    }

    std::uint32_t Node() const { return place_.node; }

    // The rest is called under the owner's mutex.
    void NodeGone() { node_gone_ = true; }
    // Ended once PipeWire reports an end or the registry removes the node, even while PipeWire
    // still shows the stream merely paused.
    bool Ended() const { return ended_ || node_gone_; }
    bool HadFrame() const { return !frame_.pixels.empty(); }
    // Live needs the STREAMING state and no end; Pixel and CursorHere answer only for a live
    // stream.
    bool Live() const { return streaming_ && !Ended(); }
    bool CursorHere() const { return Live() && cursor_here_; }
    bool CursorOnEdge() const { return cursor_on_edge_; }
    std::uint64_t CursorUpdate() const { return cursor_update_; }
    CursorPoint CursorInStream() const { return cursor_; }
    CursorPoint Origin() const { return origin_; }
    // in_stream is in this stream's frame pixels, not PIXEL's coordinates.
    std::uint32_t Pixel(CursorPoint in_stream) const {
        return Live() ? frame_.Pixel(in_stream.x, in_stream.y) : kUnreadPixel;
    }

private:
    bool ConnectToNode() {
        // Frames in memory the CPU reads; no DMA-BUF is offered, as no modifier is named.
        // No frame rate either: a capped stream gets full frames for pointer moves instead
        // of cursor-only buffers.
        std::uint8_t buffer[1024];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
        spa_rectangle size_default = SPA_RECTANGLE(1920, 1080);
        spa_rectangle size_min = SPA_RECTANGLE(1, 1);
        spa_rectangle size_max = SPA_RECTANGLE(16384, 16384);
        // The enum choice gives its count, then the default, then the alternatives: BGRx first,
        // then BGRA, RGBx, RGBA; any size from 1 x 1 to 16384 x 16384, with 1920 x 1080 suggested.
        const spa_pod* params[] = {static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
            SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
            SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
            SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx,
                                   SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_RGBx,
                                   SPA_VIDEO_FORMAT_RGBA),
            SPA_FORMAT_VIDEO_size,
            SPA_POD_CHOICE_RANGE_Rectangle(&size_default, &size_min, &size_max)))};
        // MAP_BUFFERS has PipeWire map fd-backed memory so data pointers can be read directly;
        // AUTOCONNECT links to the given node. Zero means the connect request went out.
        return pw_stream_connect(stream_, PW_DIRECTION_INPUT, place_.node,
                                 static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT |
                                                              PW_STREAM_FLAG_MAP_BUFFERS),
                                 params, 1) == 0;
    }

    // Runs on PipeWire's thread; the lock is dropped before arming the timer, which only that
    // thread touches.
    static void OnStateChanged(void* data, pw_stream_state, pw_stream_state state, const char*) {
        auto* self = static_cast<Stream*>(data);
        bool waiting = false;
        {
            std::lock_guard lock(self->owner_.mutex_);
            // A stream is paused, among other times, when its node goes away without a word.
            self->streaming_ = state == PW_STREAM_STATE_STREAMING;
            // An UNCONNECTED state during a nudge's own reconnect must not end the stream; an
            // error always does.
            if (state == PW_STREAM_STATE_ERROR ||
                (state == PW_STREAM_STATE_UNCONNECTED && !self->reconnecting_)) {
                self->ended_ = true;
            }
            // Each move into streaming without a frame yet arms the nudge with the current delay.
            waiting = self->streaming_ && !self->HadFrame();
        }
        if (waiting) {
            self->ArmNudge();
        }
    }

    // The compositor sends a monitor's first frame as the stream starts and then only when
    // the monitor changes. A first frame it could not deliver (no buffer free yet on a busy
    // machine) would leave a still monitor without colours for good; connecting again makes
    // it send one more. Tried after 1 s, then less and less often.
    void ArmNudge() {
        // A one-shot timer: relative start after nudge_seconds_, zero interval.
        timespec value{nudge_seconds_, 0};
        timespec interval{0, 0};
        pw_loop_update_timer(loop_, nudge_, &value, &interval, false);
    }

    // Returns without acting when the stream stopped streaming, got a frame meanwhile, or ended,
    // so a late timer does no harm.
    static void OnNudge(void* data, std::uint64_t) {
        auto* self = static_cast<Stream*>(data);
        {
            std::lock_guard lock(self->owner_.mutex_);
            if (!self->streaming_ || self->HadFrame() || self->Ended()) {
                return;
            }
            // Set under the lock before disconnecting, so OnStateChanged takes the UNCONNECTED
            // that follows as part of the reconnect, not as an end.
            self->reconnecting_ = true;
        }
        // Delays run 1, 2, 4, 8, 8 seconds; only PipeWire's thread touches this counter, so it
        // needs no lock.
        self->nudge_seconds_ = std::min<time_t>(self->nudge_seconds_ * 2, 8);
        pw_stream_disconnect(self->stream_);
        const bool connected = self->ConnectToNode();
        std::lock_guard lock(self->owner_.mutex_);
        self->reconnecting_ = false;
        // A reconnect that cannot even be requested ends the stream for good.
        if (!connected) {
            self->ended_ = true;
        }
    }

    // Only a fully parsed raw video Format is taken; other params and a cleared format (null)
    // leave the previous state alone.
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
        // format_ is read only on PipeWire's thread, in Take, so it is stored without the lock.
        self->format_ = info;
        {
            std::lock_guard lock(self->owner_.mutex_);
            // Maps stream pixels to PIXEL's coordinates from the portal's place and the negotiated
            // frame size; Cursor adds this origin and Pixel subtracts it.
            self->origin_ = PixelOrigin(self->place_, static_cast<std::int32_t>(info.size.width),
                                        static_cast<std::int32_t>(info.size.height));
        }

        std::uint8_t buffer[1024];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
        // Once the format is fixed, the stream asks for memfd or plain-memory buffers the CPU can
        // read, a header meta, and cursor metadata from a 1 x 1 to a 1024 x 1024 bitmap, 64 x 64
        // suggested.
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
            // Take runs before the buffer is queued back, while its memory is still this stream's
            // to read.
            self->Take(*buffer->buffer);
            pw_stream_queue_buffer(self->stream_, buffer);
        }
    }

    // The buffer is read into copy_ outside the lock; only the hand-over to frame_ and the cursor
    // fields happen under it, keeping the GUI thread's wait short.
    void Take(const spa_buffer& buffer) {
        const BufferContents contents = ReadBuffer(buffer, format_, copy_);
        std::lock_guard lock(owner_.mutex_);
        if (contents.whole_frame) {
            // Swapping hands the new pixels to frame_ without copying them while the lock is held.
            frame_.pixels.swap(copy_.pixels);
            frame_.width = copy_.width;
            frame_.height = copy_.height;
            frame_.stride = copy_.stride;
            frame_.format = copy_.format;
        }
        const auto width = static_cast<std::int32_t>(format_.size.width);
        const auto height = static_cast<std::int32_t>(format_.size.height);
        // PointerPixel decides whether the reported position lands on this frame; with width 1920,
        // a report at x 1920 is just beyond the last pixel and is marked on the edge.
        if (contents.cursor == CursorReport::At) {
            const std::optional<CursorPoint> at = PointerPixel(contents.at, width, height);
            cursor_here_ = at.has_value();
            if (at) {
                cursor_on_edge_ = contents.at.x == width || contents.at.y == height;
                cursor_ = *at;
                // The counter is shared by all streams, so the largest value marks the newest
                // report across monitors; a report that maps off the frame only clears
                // cursor_here_.
                cursor_update_ = ++owner_.cursor_updates_;
            }
        } else if (contents.cursor == CursorReport::Elsewhere) {
            // Any other report leaves the last cursor state as it is.
            cursor_here_ = false;
        }
    }

    PipeWireCapture& owner_;
    const StreamPlace place_;
    pw_stream* stream_ = nullptr;
    spa_hook listener_{};
    pw_loop* loop_ = nullptr;
    spa_source* nudge_ = nullptr;
    // Next nudge delay in seconds, doubled per nudge up to 8.
    time_t nudge_seconds_ = 1;

    // PipeWire's thread only.
    spa_video_info_raw format_{};
    StreamFrame copy_;

    // Guarded by the owner's mutex.
    bool ended_ = false;
    bool node_gone_ = false;
    bool streaming_ = false;
    // True only while OnNudge disconnects and connects again.
    bool reconnecting_ = false;
    StreamFrame frame_;
    bool cursor_here_ = false;
    bool cursor_on_edge_ = false;  // put on the last pixel from just beyond it
    CursorPoint cursor_;           // in the stream's pixels
    // Where this stream's pixel 0, 0 lies in PIXEL's coordinates.
    CursorPoint origin_;
    std::uint64_t cursor_update_ = 0;
};

// Built step by step; a failure at any step drops capture, whose destructor releases what was
// made. The fd is closed here only when no context was made to take it.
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
    // The loop stays locked from before anything is attached until after it starts, so no callback
    // runs while streams_ is still being filled.
    pw_thread_loop_lock(capture->loop_);
    capture->core_ = pw_context_connect_fd(capture->context_, fd, nullptr, 0);
    bool connected = capture->core_ != nullptr;
    if (connected) {
        static const pw_core_events core_events = [] {
            pw_core_events e{};
            e.version = PW_VERSION_CORE_EVENTS;
            e.error = [](void* data, std::uint32_t id, int, int res, const char*) {
                // Only a broken pipe on the core itself counts as PipeWire gone; other errors are
                // ignored here.
                if (id == PW_ID_CORE && res == -EPIPE) {
                    auto* self = static_cast<PipeWireCapture*>(data);
                    std::lock_guard lock(self->mutex_);
                    self->pipewire_lost_ = true;
                }
            };
            return e;
        }();
        pw_core_add_listener(capture->core_, &capture->core_listener_, &core_events, capture.get());

        // The only word that a node is gone for good when the desktop ends a session without
        // telling the portal: the stream is merely paused.
        static const pw_registry_events events = [] {
            pw_registry_events e{};
            e.version = PW_VERSION_REGISTRY_EVENTS;
            // Marks every stream bound to the removed global id; ids that match no stream change
            // nothing.
            e.global_remove = [](void* data, std::uint32_t id) {
                auto* self = static_cast<PipeWireCapture*>(data);
                std::lock_guard lock(self->mutex_);
                for (const auto& stream : self->streams_) {
                    if (stream->Node() == id) {
                        stream->NodeGone();
                    }
                }
            };
            return e;
        }();
        capture->registry_ = pw_core_get_registry(capture->core_, PW_VERSION_REGISTRY, 0);
        connected = capture->registry_ != nullptr;
        if (connected) {
            pw_registry_add_listener(capture->registry_, &capture->registry_listener_, &events,
                                     capture.get());
        }
    }
    // Streams are made in the places' order, so stream indexes follow it; the first failed connect
    // stops here and fails Open.
    for (const StreamPlace& place : places) {
        if (!connected) {
            break;
        }
        capture->streams_.push_back(std::make_unique<Stream>(*capture, place));
        connected = capture->streams_.back()->Connect(capture->core_,
                                                      pw_thread_loop_get_loop(capture->loop_));
    }
    // The thread starts only when every step succeeded; otherwise nullptr is returned.
    const bool started = connected && pw_thread_loop_start(capture->loop_) == 0;
    pw_thread_loop_unlock(capture->loop_);
    return started ? std::move(capture) : nullptr;
}

// Stopping the thread first keeps callbacks off the streams, registry and core while they go;
// streams are destroyed before the registry, core and context they were made from.
PipeWireCapture::~PipeWireCapture() {
    if (loop_ != nullptr) {
        pw_thread_loop_stop(loop_);
    }
    streams_.clear();
    if (registry_ != nullptr) {
        spa_hook_remove(&registry_listener_);
        pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry_));
    }
    if (core_ != nullptr) {
        spa_hook_remove(&core_listener_);
        pw_core_disconnect(core_);
    }
    if (context_ != nullptr) {
        pw_context_destroy(context_);
    }
    if (loop_ != nullptr) {
        pw_thread_loop_destroy(loop_);
    }
}

bool PipeWireCapture::Cursor(Pointer& pointer) {
    std::lock_guard lock(mutex_);
    // The desktop reports a pointer near a monitor's edge to every monitor its picture
    // touches: one on the next monitor's first pixel comes to this monitor as just beyond its
    // last. A report within a monitor goes before one put on an edge, then the newest.
    const Stream* newest = nullptr;
    for (std::size_t i = 0; i < streams_.size(); ++i) {
        const Stream& stream = *streams_[i];
        if (!stream.CursorHere()) {
            continue;
        }
        // Example: A on the edge with update 7 and B inside with update 3: B wins for being
        // inside; two inside streams with updates 3 and 5: the one with 5 wins.
        if (newest == nullptr || (newest->CursorOnEdge() && !stream.CursorOnEdge()) ||
            (newest->CursorOnEdge() == stream.CursorOnEdge() &&
             stream.CursorUpdate() > newest->CursorUpdate())) {
            newest = &stream;
            // Written with each new best, so it ends as the chosen stream's index.
            pointer.stream = i;
        }
    }
    if (newest == nullptr) {
        return false;
    }
    pointer.in_stream = newest->CursorInStream();
    // Example: origin (1920, 0) and in-stream (10, 20) give pixel (1930, 20).
    pointer.pixel = {newest->Origin().x + pointer.in_stream.x,
                     newest->Origin().y + pointer.in_stream.y};
    return true;
}

std::uint32_t PipeWireCapture::StreamPixel(std::size_t stream, CursorPoint in_stream) {
    std::lock_guard lock(mutex_);
    // An index out of range, such as one from before a stream list changed, gives kUnreadPixel.
    return stream < streams_.size() ? streams_[stream]->Pixel(in_stream) : kUnreadPixel;
}

// Streams are tried in order; the point is moved into each stream's frame by its origin, and the
// first answer other than kUnreadPixel wins.
std::uint32_t PipeWireCapture::Pixel(std::int32_t x, std::int32_t y) {
    std::lock_guard lock(mutex_);
    for (const auto& stream : streams_) {
        const std::uint32_t pixel = stream->Pixel({x - stream->Origin().x, y - stream->Origin().y});
        if (pixel != kUnreadPixel) {
            return pixel;
        }
    }
    return kUnreadPixel;
}

bool PipeWireCapture::Ended() {
    std::lock_guard lock(mutex_);
    // With no streams all_of is true, so an empty capture counts as ended.
    return pipewire_lost_ || std::all_of(streams_.begin(), streams_.end(),
                                         [](const auto& stream) { return stream->Ended(); });
}

bool PipeWireCapture::PipeWireLost() {
    std::lock_guard lock(mutex_);
    return pipewire_lost_;
}

bool PipeWireCapture::HadFrame() {
    std::lock_guard lock(mutex_);
    // With no streams any_of is false.
    return std::any_of(streams_.begin(), streams_.end(),
                       [](const auto& stream) { return stream->HadFrame(); });
}

}  // namespace colvexa::platform
