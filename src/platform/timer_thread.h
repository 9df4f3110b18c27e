#pragma once
// Periodic and one-shot timers whose callbacks run on one timer thread, in place of the
// multimedia and waitable timers: the search-limit timer, the clock display and the link poll.
// A callback must be short; while it runs, the other timers wait.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace platform {

class TimerThread {
public:
    using TimerId = unsigned;  // 0 is never a timer

    TimerThread();
    TimerThread(const TimerThread&) = delete;
    TimerThread& operator=(const TimerThread&) = delete;
    // Kills every timer and ends the thread.
    ~TimerThread();

    // Calls tick every period, the first time one period from now. 0 for a period of 0.
    TimerId StartPeriodic(std::chrono::milliseconds period, std::function<void()> tick);
    // Calls fire once, delay from now.
    TimerId StartOneShot(std::chrono::milliseconds delay, std::function<void()> fire);

    // After Kill returns the callback neither runs nor will run again, so the caller may free what
    // it uses; called from the timer's own callback, it only stops the later calls. False when the
    // id names no live timer (a one-shot timer that has fired is gone).
    bool Kill(TimerId id);

private:
    using Clock = std::chrono::steady_clock;
    struct Timer {
        Clock::time_point due;
        Clock::duration period;  // zero for a one-shot timer
        std::function<void()> callback;
    };

    TimerId Add(Clock::duration delay, Clock::duration period, std::function<void()> callback);
    void Run();
    void Fire(std::unique_lock<std::mutex>& lock, TimerId id);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<TimerId, Timer> m_timers;
    TimerId m_nextId = 1;
    TimerId m_running = 0;  // the timer whose callback runs now
    bool m_stopping = false;
    std::thread m_thread;
};

// The program's timer thread, started on first use.
TimerThread& ProgramTimers();

}  // namespace platform
