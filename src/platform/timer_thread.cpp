#include "platform/timer_thread.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace platform {

TimerThread::TimerThread() : thread_([this] { Run(); }) {}

TimerThread::~TimerThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        timers_.clear();
    }
    changed_.notify_all();
    thread_.join();
}

TimerThread::TimerId TimerThread::StartPeriodic(std::chrono::milliseconds period, std::function<void()> tick) {
    if (period <= std::chrono::milliseconds::zero()) {
        return 0;
    }
    return Add(period, period, std::move(tick));
}

TimerThread::TimerId TimerThread::StartOneShot(std::chrono::milliseconds delay, std::function<void()> fire) {
    return Add(std::max(delay, std::chrono::milliseconds::zero()), Clock::duration::zero(), std::move(fire));
}

TimerThread::TimerId TimerThread::Add(Clock::duration delay, Clock::duration period, std::function<void()> callback) {
    TimerId id = 0;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        if (nextId_ == 0) {
            nextId_ = 1;
        }
        timers_[id] = Timer{Clock::now() + delay, period, std::move(callback)};
    }
    changed_.notify_all();
    return id;
}

bool TimerThread::Kill(TimerId id) {
    if (id == 0) {
        return false;
    }
    std::unique_lock lock(mutex_);
    const bool found = timers_.erase(id) > 0;
    if (std::this_thread::get_id() != thread_.get_id()) {
        changed_.wait(lock, [&] { return running_ != id; });
    }
    changed_.notify_all();
    return found;
}

void TimerThread::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (timers_.empty()) {
            changed_.wait(lock);
            continue;
        }
        auto next = std::min_element(timers_.begin(), timers_.end(),
                                     [](auto& a, auto& b) { return a.second.due < b.second.due; });
        // A copy: Kill may erase the entry while this thread waits, and wait_until reads its
        // deadline again on every wake-up.
        const Clock::time_point due = next->second.due;
        if (Clock::now() < due) {
            changed_.wait_until(lock, due);
            continue;  // the timers may have changed meanwhile
        }
        Fire(lock, next->first);
    }
}

void TimerThread::Fire(std::unique_lock<std::mutex>& lock, TimerId id) {
    Timer& timer = timers_.at(id);
    std::function<void()> callback = timer.callback;
    if (timer.period == Clock::duration::zero()) {
        timers_.erase(id);
    } else {
        // Keep the rhythm of the period; a tick missed by a slow callback is skipped, not
        // fired in a burst.
        timer.due += timer.period;
        const auto now = Clock::now();
        if (timer.due <= now) {
            timer.due = now + timer.period;
        }
    }
    running_ = id;
    lock.unlock();
    try {
        callback();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "timer callback failed: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "timer callback failed\n");
    }
    lock.lock();
    running_ = 0;
    changed_.notify_all();
}

TimerThread& ProgramTimers() {
    static TimerThread timers;
    return timers;
}

}  // namespace platform
