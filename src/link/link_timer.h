#pragma once
// The timer that drives the link's poll: a thread of its own that calls the tick at a fixed
// rhythm on the steady clock. Ticks never overlap: a tick that runs longer than the interval
// delays the next one instead of running beside it, and missed ticks are not made up in a burst.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class LinkTimer {
public:
    LinkTimer() = default;
    LinkTimer(const LinkTimer&) = delete;
    LinkTimer& operator=(const LinkTimer&) = delete;
    ~LinkTimer();

    // Calls tick every interval, the first time one interval from now. A running timer is
    // stopped first, so there is never more than one.
    void Start(std::chrono::milliseconds interval, std::function<void()> tick);
    // No tick runs or will run once Stop returns, except when it is called from a tick: then the
    // running tick ends normally and no further one follows. Stopping a stopped timer does
    // nothing.
    void Stop();
    bool Running() const;

private:
    // One started timer; a stop from inside its own tick leaves the thread to end by itself, so
    // a later start must not share its flag.
    struct Run {
        std::mutex mutex;
        std::condition_variable wake;
        bool stopping = false;
    };
    static void Loop(Run& run, std::chrono::milliseconds interval, const std::function<void()>& tick);

    mutable std::mutex m_mutex;
    std::shared_ptr<Run> m_run;
    std::thread m_thread;
};
