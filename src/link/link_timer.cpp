#include "link/link_timer.h"

#include <cstdio>
#include <exception>

LinkTimer::~LinkTimer() { Stop(); }

void LinkTimer::Start(std::chrono::milliseconds interval, std::function<void()> tick) {
    Stop();
    auto run = std::make_shared<Run>();
    std::lock_guard lock(m_mutex);
    m_run = run;
    m_thread = std::thread([run, interval, tick = std::move(tick)] { Loop(*run, interval, tick); });
}

void LinkTimer::Stop() {
    std::shared_ptr<Run> run;
    std::thread ending;
    {
        std::lock_guard lock(m_mutex);
        run = std::move(m_run);
        ending = std::move(m_thread);
    }
    if (!run) return;
    {
        std::lock_guard lock(run->mutex);
        run->stopping = true;
    }
    run->wake.notify_all();
    if (ending.get_id() == std::this_thread::get_id()) {
        ending.detach();  // the tick returns into a loop that ends at once
    } else {
        ending.join();
    }
}

bool LinkTimer::Running() const {
    std::lock_guard lock(m_mutex);
    return m_run != nullptr;
}

void LinkTimer::Loop(Run& run, std::chrono::milliseconds interval, const std::function<void()>& tick) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point due = Clock::now() + interval;
    std::unique_lock lock(run.mutex);
    while (!run.wake.wait_until(lock, due, [&] { return run.stopping; })) {
        lock.unlock();
        try {
            tick();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "link tick failed: %s\n", error.what());
        } catch (...) {
            std::fprintf(stderr, "link tick failed\n");
        }
        lock.lock();
        due += interval;
        if (due <= Clock::now()) due = Clock::now() + interval;
    }
}
