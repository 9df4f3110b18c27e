#pragma once
// Waits on the window thread for what the program's messages bring about, as the program's own
// message-pumping waits do (platform::PumpMessagesWait). The window tests that run Qt's event loop
// instead use shell_test::PumpUntil (tests/app/ui/shell_fixture.h).

#include <chrono>
#include <functional>

#include "platform/messages.h"

// Handles the window thread's messages until the condition holds; false once the limit has passed
// without it (far beyond any real wait: only a hang reaches it).
inline bool PumpMessagesUntil(const std::function<bool()>& condition,
                              std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        platform::PumpMessagesWait(1);
    }
    return true;
}
