#include "platform/timer_thread.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace platform {

TimerThread::TimerThread() : m_thread([this] { Run(); }) {}

TimerThread::~TimerThread() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_timers.clear();
    }
    m_changed.notify_all();
    m_thread.join();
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
        std::lock_guard lock(m_mutex);
        id = m_nextId++;
        if (m_nextId == 0) {
            m_nextId = 1;
        }
        m_timers[id] = Timer{Clock::now() + delay, period, std::move(callback)};
    }
    m_changed.notify_all();
    return id;
}

bool TimerThread::Kill(TimerId id) {
    if (id == 0) {
        return false;
    }
    std::unique_lock lock(m_mutex);
    const bool found = m_timers.erase(id) > 0;
    if (std::this_thread::get_id() != m_thread.get_id()) {
        m_changed.wait(lock, [&] { return m_running != id; });
    }
    m_changed.notify_all();
    return found;
}

void TimerThread::Run() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (m_timers.empty()) {
            m_changed.wait(lock);
            continue;
        }
        auto next = std::min_element(m_timers.begin(), m_timers.end(),
                                     [](auto& a, auto& b) { return a.second.due < b.second.due; });
        // A copy: Kill may erase the entry while this thread waits, and wait_until reads its
        // deadline again on every wake-up.
        const Clock::time_point due = next->second.due;
        if (Clock::now() < due) {
            m_changed.wait_until(lock, due);
            continue;  // the timers may have changed meanwhile
        }
        Fire(lock, next->first);
    }
}

void TimerThread::Fire(std::unique_lock<std::mutex>& lock, TimerId id) {
    Timer& timer = m_timers.at(id);
    std::function<void()> callback = timer.callback;
    if (timer.period == Clock::duration::zero()) {
        m_timers.erase(id);
    } else {
        // Keep the rhythm of the period; a tick missed by a slow callback is skipped, not
        // fired in a burst.
        timer.due += timer.period;
        const auto now = Clock::now();
        if (timer.due <= now) {
            timer.due = now + timer.period;
        }
    }
    m_running = id;
    lock.unlock();
    try {
        callback();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "timer callback failed: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "timer callback failed\n");
    }
    lock.lock();
    m_running = 0;
    m_changed.notify_all();
}

TimerThread& ProgramTimers() {
    static TimerThread timers;
    return timers;
}

}  // namespace platform
