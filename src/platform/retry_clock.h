#pragma once
// The clock behind every bounded retry and pause: waits of the file and lock code go through a
// RetryClock so that tests can count the tries and skip the sleeping.
#include <chrono>
#include <functional>

namespace platform {

class RetryClock {
public:
    virtual ~RetryClock() = default;
    virtual void sleepFor(std::chrono::milliseconds pause) = 0;
    // Monotonic time since an arbitrary start.
    virtual std::chrono::milliseconds now() const = 0;
};

// The real clock: sleeps the calling thread.
RetryClock& systemRetryClock();

// Calls attempt up to tries times and pauses after every failed call; true as soon as a call
// succeeds.
bool retryWithPauses(int tries, std::chrono::milliseconds pause, const std::function<bool()>& attempt,
                     RetryClock& clock);

}  // namespace platform
