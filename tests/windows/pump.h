#pragma once

// The Windows tests' pump for test::WaitUntil: the test thread's window messages.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace colvexa::test {

// Waits up to 10 ms for a message, then handles every one that is waiting.
inline void PumpMessages() {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace colvexa::test
