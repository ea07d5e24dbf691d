#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/wayland/stream_place.h"

// GIO's own types, so that its headers stay out of Qt code.
typedef struct _GDBusConnection GDBusConnection;
typedef struct _GCancellable GCancellable;
typedef struct _GVariant GVariant;

namespace colvexa::platform {

// A screen cast session through the desktop's portal: every monitor, the pointer as stream
// metadata, asked once per run. Runs on the default GLib main context, which is the GUI
// thread's event loop under Qt.
class PortalScreenCast {
public:
    enum class Failure {
        NoPortal,          // no ScreenCast portal on the session bus
        NoCursorMetadata,  // the portal cannot send the pointer as metadata
        Refused,           // the user said no
        Closed,            // the desktop ended the session
        Error,             // anything else the portal answered
    };
    struct Handlers {
        // The PipeWire remote (an fd the receiver owns) and one stream per monitor.
        std::function<void(int fd, std::vector<StreamPlace> streams)> started;
        // Called at most once; after it the session is over.
        std::function<void(Failure failure, const std::string& detail)> failed;
    };

    explicit PortalScreenCast(Handlers handlers);
    ~PortalScreenCast();

    PortalScreenCast(const PortalScreenCast&) = delete;
    PortalScreenCast& operator=(const PortalScreenCast&) = delete;

    // parent_window as the portal names windows ("x11:<XID>"), or "" for none.
    void Start(const std::string& parent_window);

private:
    using ResponseHandler = void (PortalScreenCast::*)(std::uint32_t response, GVariant* results);

    void CheckCursorModes();
    void CreateSession();
    void OnSessionCreated(std::uint32_t response, GVariant* results);
    void OnSourcesSelected(std::uint32_t response, GVariant* results);
    void OnStarted(std::uint32_t response, GVariant* results);
    void OpenRemote(std::vector<StreamPlace> streams);

    // Calls a portal method whose answer comes as a Request's Response signal, subscribed to
    // before the call so that no answer can be missed.
    // parameters must carry token as their options' handle_token.
    void Request(const char* method, const std::string& token, GVariant* parameters,
                 ResponseHandler handler);
    std::string NewToken();
    void Fail(Failure failure, const std::string& detail);

    static void OnResponse(GDBusConnection*, const char*, const char*, const char*, const char*,
                           GVariant* parameters, void* self);
    static void OnSessionClosed(GDBusConnection*, const char*, const char*, const char*,
                                const char*, GVariant*, void* self);

    Handlers handlers_;
    std::string parent_window_;
    GDBusConnection* bus_ = nullptr;
    GCancellable* cancellable_ = nullptr;
    std::string session_;
    unsigned response_subscription_ = 0;
    unsigned closed_subscription_ = 0;
    ResponseHandler pending_ = nullptr;
    unsigned tokens_ = 0;
    bool over_ = false;
};

}  // namespace colvexa::platform
