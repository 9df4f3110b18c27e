#include "platform/sync.h"

namespace platform {

Event::Event(EventReset reset, bool initiallySet) : reset_(reset), set_(initiallySet) {}

void Event::Set() {
    std::lock_guard lock(mutex_);
    set_ = true;
    if (reset_ == EventReset::Auto) {
        changed_.notify_one();
    } else {
        changed_.notify_all();
    }
}

void Event::Reset() {
    std::lock_guard lock(mutex_);
    set_ = false;
}

bool Event::TakeLocked() {
    if (!set_) {
        return false;
    }
    if (reset_ == EventReset::Auto) {
        set_ = false;
    }
    return true;
}

bool Event::Wait(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    if (!changed_.wait_until(lock, deadline, [&] { return set_; })) {
        return false;
    }
    return TakeLocked();
}

void Event::Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return set_; });
    TakeLocked();
}

}  // namespace platform
