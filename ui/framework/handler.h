#pragma once

#include <exception>

namespace colvexa::ui {

// Hands an exception that escaped an event handler to the application object; rethrows it
// when there is none.
void HandleHandlerException(std::exception_ptr exception);

// Runs f as an event handler: whatever it throws is handed to the application object.
template <typename F>
void RunHandler(F&& f) {
    try {
        f();
    } catch (...) {
        HandleHandlerException(std::current_exception());
    }
}

}  // namespace colvexa::ui
