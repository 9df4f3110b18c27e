#pragma once
// Events: a flag threads wait on, with a time-out. An auto-reset event lets one waiter through per
// Set and clears itself; a manual-reset event stays set, letting every waiter through, until Reset.
// Locks are the standard ones: std::recursive_mutex where the same thread may take the lock
// again, std::mutex otherwise.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {

enum class EventReset { Auto, Manual };

class Event {
public:
    explicit Event(EventReset reset, bool initiallySet = false);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();

    // True when the event was set within the time-out (an auto-reset event is then cleared).
    bool Wait(std::chrono::milliseconds timeout);
    void Wait();

private:
    bool TakeLocked();  // caller holds m_mutex

    const EventReset m_reset;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_set;
};

}  // namespace platform
