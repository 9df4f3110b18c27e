#include "platform/sync.h"

namespace platform {

Event::Event(EventReset reset, bool initiallySet) : m_reset(reset), m_set(initiallySet) {}

void Event::Set() {
    std::lock_guard lock(m_mutex);
    m_set = true;
    if (m_reset == EventReset::Auto) {
        m_changed.notify_one();
    } else {
        m_changed.notify_all();
    }
}

void Event::Reset() {
    std::lock_guard lock(m_mutex);
    m_set = false;
}

bool Event::TakeLocked() {
    if (!m_set) {
        return false;
    }
    if (m_reset == EventReset::Auto) {
        m_set = false;
    }
    return true;
}

bool Event::Wait(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    if (!m_changed.wait_until(lock, deadline, [&] { return m_set; })) {
        return false;
    }
    return TakeLocked();
}

void Event::Wait() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_set; });
    TakeLocked();
}

}  // namespace platform
