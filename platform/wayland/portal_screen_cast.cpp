// GIO first: Qt's keyword macros would clash with its headers.
#include <gio/gio.h>
#include <gio/gunixfdlist.h>

#include "platform/wayland/portal_screen_cast.h"

#include <unistd.h>

#include <memory>
#include <utility>

namespace colvexa::platform {
namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kScreenCast = "org.freedesktop.portal.ScreenCast";
constexpr std::uint32_t kMonitorSource = 1;
constexpr std::uint32_t kCursorAsMetadata = 4;
// Remember the choice for as long as the program runs; nothing is kept after it.
constexpr std::uint32_t kPersistWhileRunning = 1;
constexpr std::uint32_t kResponseCancelled = 1;

// Takes the error over and frees it; a null error gives empty text.
std::string Message(GError* error) {
    std::string text = error != nullptr ? error->message : "";
    g_clear_error(&error);
    return text;
}

// True, with the error freed, for a call cancelled because the session object is going.
bool Cancelled(GError*& error) {
    // Takes the pointer by reference so clearing it nulls the caller's copy; any other error is
    // left for Message.
    if (error == nullptr || !g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        return false;
    }
    g_clear_error(&error);
    return true;
}

}  // namespace

// The one cancellable is given to every asynchronous call, so the destructor can stop all
// callbacks that would reach a destroyed object.
PortalScreenCast::PortalScreenCast(Handlers handlers)
    : handlers_(std::move(handlers)), cancellable_(g_cancellable_new()) {}

// Cancelling first makes pending replies arrive as cancelled, and their callbacks return before
// using self. Close is sent without waiting for a reply, and the flush gets it out before the
// connection is released.
PortalScreenCast::~PortalScreenCast() {
    g_cancellable_cancel(cancellable_);
    if (bus_ != nullptr) {
        if (response_subscription_ != 0) {
            g_dbus_connection_signal_unsubscribe(bus_, response_subscription_);
        }
        if (closed_subscription_ != 0) {
            g_dbus_connection_signal_unsubscribe(bus_, closed_subscription_);
        }
        if (!session_.empty()) {
            g_dbus_connection_call(bus_, kPortal, session_.c_str(),
                                   "org.freedesktop.portal.Session", "Close", nullptr, nullptr,
                                   G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
            g_dbus_connection_flush_sync(bus_, nullptr, nullptr);
        }
        g_object_unref(bus_);
    }
    g_object_unref(cancellable_);
}

// Start of the chain: bus, cursor modes, CreateSession, SelectSources, Start, OpenPipeWireRemote,
// then handlers_.started; any failure ends it through Fail.
void PortalScreenCast::Start(const std::string& parent_window) {
    parent_window_ = parent_window;
    GError* error = nullptr;
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus_ == nullptr) {
        Fail(Failure::NoPortal, "no session bus: " + Message(error));
        return;
    }
    CheckCursorModes();
}

void PortalScreenCast::CheckCursorModes() {
    g_dbus_connection_call(
        bus_, kPortal, kPortalPath, "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", kScreenCast, "AvailableCursorModes"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NONE, -1, cancellable_,
        [](GObject* source, GAsyncResult* result, void* data) {
            GError* error = nullptr;
            GVariant* reply =
                g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            if (Cancelled(error)) {
                return;
            }
            auto* self = static_cast<PortalScreenCast*>(data);
            if (reply == nullptr) {
                self->Fail(Failure::NoPortal, Message(error));
                return;
            }
            GVariant* value = nullptr;
            g_variant_get(reply, "(v)", &value);
            const std::uint32_t modes = g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)
                                            ? g_variant_get_uint32(value)
                                            : 0;
            g_variant_unref(value);
            g_variant_unref(reply);
            // Without the metadata bit nothing can report the pointer, so the cast fails before
            // any dialog; a reply that is not a uint32 counts as no modes.
            if ((modes & kCursorAsMetadata) == 0) {
                self->Fail(Failure::NoCursorMetadata,
                           "cursor modes " + std::to_string(modes) + " offered");
                return;
            }
            self->CreateSession();
        },
        this);
}

// Each call gives a new token, colvexa1, colvexa2 and so on, so every request has its own path.
std::string PortalScreenCast::NewToken() {
    return "colvexa" + std::to_string(++tokens_);
}

// Only one request is in flight at a time: pending_ and response_subscription_ hold just one, and
// the next Request overwrites them.
void PortalScreenCast::Request(const char* method, const std::string& token, GVariant* parameters,
                               ResponseHandler handler) {
    // The portal answers on /org/freedesktop/portal/desktop/request/SENDER/TOKEN, where SENDER
    // is our unique name without its colon and with dots as underscores.
    std::string sender = g_dbus_connection_get_unique_name(bus_) + 1;
    for (char& c : sender) {
        if (c == '.') {
            c = '_';
        }
    }
    const std::string path = std::string(kPortalPath) + "/request/" + sender + "/" + token;
    pending_ = handler;
    // Subscribed before the call goes out, so a quick Response cannot be missed.
    response_subscription_ = g_dbus_connection_signal_subscribe(
        bus_, kPortal, "org.freedesktop.portal.Request", "Response", path.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, &PortalScreenCast::OnResponse, this, nullptr);
    // The reply only names the request object; the answer comes in the Response signal. A failed
    // call fails the whole cast.
    g_dbus_connection_call(
        bus_, kPortal, kPortalPath, kScreenCast, method, parameters, G_VARIANT_TYPE("(o)"),
        G_DBUS_CALL_FLAGS_NONE, -1, cancellable_,
        [](GObject* source, GAsyncResult* result, void* data) {
            GError* error = nullptr;
            GVariant* reply =
                g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            if (Cancelled(error)) {
                return;
            }
            if (reply == nullptr) {
                static_cast<PortalScreenCast*>(data)->Fail(Failure::Error, Message(error));
                return;
            }
            g_variant_unref(reply);
        },
        this);
}

void PortalScreenCast::OnResponse(GDBusConnection*, const char*, const char*, const char*,
                                  const char*, GVariant* parameters, void* data) {
    auto* self = static_cast<PortalScreenCast*>(data);
    // The subscription is single use, dropped on the first Response.
    g_dbus_connection_signal_unsubscribe(self->bus_, self->response_subscription_);
    self->response_subscription_ = 0;
    std::uint32_t response = 0;
    GVariant* results = nullptr;
    g_variant_get(parameters, "(u@a{sv})", &response, &results);
    // pending_ is cleared before the handler runs, because the handler's next Request sets
    // pending_ again; no handler runs once Fail has been called.
    const ResponseHandler handler = std::exchange(self->pending_, nullptr);
    if (handler != nullptr && !self->over_) {
        (self->*handler)(response, results);
    }
    // The "@a{sv}" format gave a new reference, released here.
    g_variant_unref(results);
}

void PortalScreenCast::CreateSession() {
    const std::string token = NewToken();
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    // The same token serves for the request handle and the session handle.
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&options, "{sv}", "session_handle_token",
                          g_variant_new_string(token.c_str()));
    Request("CreateSession", token, g_variant_new("(a{sv})", &options),
            &PortalScreenCast::OnSessionCreated);
}

void PortalScreenCast::OnSessionCreated(std::uint32_t response, GVariant* results) {
    const char* handle = nullptr;
    // A non-zero response or a missing session handle is an Error.
    if (response != 0 || !g_variant_lookup(results, "session_handle", "&s", &handle)) {
        Fail(Failure::Error, "CreateSession answered " + std::to_string(response));
        return;
    }
    session_ = handle;
    // Watching the session path lets a session the desktop ends report Closed.
    closed_subscription_ = g_dbus_connection_signal_subscribe(
        bus_, kPortal, "org.freedesktop.portal.Session", "Closed", session_.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, &PortalScreenCast::OnSessionClosed, this, nullptr);

    const std::string token = NewToken();
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    // Monitors only, several allowed, the cursor as metadata, the choice kept while the program
    // runs.
    g_variant_builder_add(&options, "{sv}", "types", g_variant_new_uint32(kMonitorSource));
    g_variant_builder_add(&options, "{sv}", "multiple", g_variant_new_boolean(TRUE));
    g_variant_builder_add(&options, "{sv}", "cursor_mode", g_variant_new_uint32(kCursorAsMetadata));
    g_variant_builder_add(&options, "{sv}", "persist_mode",
                          g_variant_new_uint32(kPersistWhileRunning));
    Request("SelectSources", token, g_variant_new("(oa{sv})", session_.c_str(), &options),
            &PortalScreenCast::OnSourcesSelected);
}

void PortalScreenCast::OnSourcesSelected(std::uint32_t response, GVariant*) {
    if (response != 0) {
        // A cancelled response, the user dismissing the dialog, is Refused; any other non-zero
        // response is an Error.
        Fail(response == kResponseCancelled ? Failure::Refused : Failure::Error,
             "SelectSources answered " + std::to_string(response));
        return;
    }
    const std::string token = NewToken();
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    // parent_window_ tells the portal which window its dialog belongs to.
    Request("Start", token,
            g_variant_new("(osa{sv})", session_.c_str(), parent_window_.c_str(), &options),
            &PortalScreenCast::OnStarted);
}

void PortalScreenCast::OnStarted(std::uint32_t response, GVariant* results) {
    if (response != 0) {
        Fail(response == kResponseCancelled ? Failure::Refused : Failure::Error,
             "Start answered " + std::to_string(response));
        return;
    }
    std::vector<StreamPlace> streams;
    GVariantIter* iter = nullptr;
    if (g_variant_lookup(results, "streams", "a(ua{sv})", &iter)) {
        std::uint32_t node = 0;
        GVariant* properties = nullptr;
        while (g_variant_iter_next(iter, "(u@a{sv})", &node, &properties)) {
            StreamPlace place{.node = node};
            // Each stream has a node id plus an optional position and size; a size counts only
            // when both sides are positive, so 0 x 1080 leaves has_size false.
            place.has_position =
                g_variant_lookup(properties, "position", "(ii)", &place.x, &place.y);
            place.has_size =
                g_variant_lookup(properties, "size", "(ii)", &place.width, &place.height) &&
                place.width > 0 && place.height > 0;
            streams.push_back(place);
            g_variant_unref(properties);
        }
        g_variant_iter_free(iter);
    }
    // A successful Start that names no stream is still an Error.
    if (streams.empty()) {
        Fail(Failure::Error, "the portal started no stream");
        return;
    }
    OpenRemote(std::move(streams));
}

void PortalScreenCast::OpenRemote(std::vector<StreamPlace> streams) {
    // Heap-allocated to carry the streams into the callback, which owns it through unique_ptr and
    // frees it on every return path, cancellation included.
    struct Call {
        PortalScreenCast* self;
        std::vector<StreamPlace> streams;
    };
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_dbus_connection_call_with_unix_fd_list(
        bus_, kPortal, kPortalPath, kScreenCast, "OpenPipeWireRemote",
        g_variant_new("(oa{sv})", session_.c_str(), &options), G_VARIANT_TYPE("(h)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, cancellable_,
        [](GObject* source, GAsyncResult* result, void* data) {
            std::unique_ptr<Call> call(static_cast<Call*>(data));
            GError* error = nullptr;
            GUnixFDList* fds = nullptr;
            GVariant* reply = g_dbus_connection_call_with_unix_fd_list_finish(
                G_DBUS_CONNECTION(source), &fds, result, &error);
            if (Cancelled(error)) {
                return;
            }
            if (reply == nullptr) {
                call->self->Fail(Failure::Error, Message(error));
                return;
            }
            int handle = 0;
            g_variant_get(reply, "(h)", &handle);
            g_variant_unref(reply);
            // The reply's handle is an index into the fd list; no list gives -1.
            const int fd = fds != nullptr ? g_unix_fd_list_get(fds, handle, &error) : -1;
            g_clear_object(&fds);
            if (fd < 0) {
                call->self->Fail(Failure::Error, "no PipeWire remote: " + Message(error));
                return;
            }
            // A cast already over still gets its fd closed, since started will not be called to
            // take it.
            if (call->self->over_) {
                close(fd);
                return;
            }
            // The fd and the streams pass to the started handler.
            call->self->handlers_.started(fd, std::move(call->streams));
        },
        new Call{this, std::move(streams)});
}

void PortalScreenCast::OnSessionClosed(GDBusConnection*, const char*, const char*, const char*,
                                       const char*, GVariant*, void* data) {
    // The desktop ending the session is reported as Closed, once, like any failure.
    static_cast<PortalScreenCast*>(data)->Fail(Failure::Closed, "the desktop closed the session");
}

void PortalScreenCast::Fail(Failure failure, const std::string& detail) {
    // over_ makes failed fire at most once and stops later responses from running their handlers.
    if (over_) {
        return;
    }
    over_ = true;
    handlers_.failed(failure, detail);
}

}  // namespace colvexa::platform
