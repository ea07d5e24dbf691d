#pragma once

// The one way the tests and benchmarks wait for a condition. Header only and free of any
// toolkit, so that the Windows tests built with MinGW use it too.

#include <chrono>
#include <functional>
#include <thread>

namespace colvexa::test {

// Long enough for a busy two-core machine, short enough that a hang fails soon.
inline constexpr std::chrono::milliseconds kWaitTimeout = std::chrono::seconds(10);

// Polls done() until it holds; false when the timeout passes first. Between polls it runs
// pump (an event loop's, so that what is awaited can happen on this thread), then sleeps
// 5 ms.
inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = kWaitTimeout,
                      const std::function<void()>& pump = {}) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        if (pump) {
            pump();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace colvexa::test
