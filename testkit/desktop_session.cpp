/*
 * Provides the polling helper every session uses and picks a session implementation by compositor.
 */
#include "testkit/desktop_session.h"

#include <thread>

#include "testkit/kwin_session.h"
#include "testkit/mutter_session.h"

namespace colvexa::test {

bool DesktopSession::WaitUntil(const std::function<bool()>& done,
                               std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // done() is checked before the deadline, so a condition that already holds returns true even
    // with a zero timeout.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        // Polls every 20 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::unique_ptr<DesktopSession> StartDesktopSession(Compositor compositor,
                                                    const DesktopSessionOptions& options) {
    if (compositor == Compositor::KWin) {
        return std::make_unique<KWinSession>(options);
    }
    // Mutter takes only the monitors and the portal; scale is not passed on.
    return std::make_unique<MutterSession>(
        MutterSessionOptions{.monitors = options.monitors, .portal = options.portal});
}

}  // namespace colvexa::test
