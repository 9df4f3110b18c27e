// The link's poll timer: no overlapping ticks, a stop that waits for a running tick (except from
// the tick itself), a start that replaces a running timer. Its rate is measured by the benchmark
// link_timer; here only what load cannot change is checked.
#include "link/link_timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Waits for a condition a timer thread brings about; false when it never comes.
template <class Condition>
bool WaitFor(Condition done, std::chrono::milliseconds limit = 20s) {
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(LinkTimer, TicksNeverOverlapAndASlowTickDelaysTheNext) {
    LinkTimer timer;
    std::atomic<int> inside{0}, most{0}, ticks{0};
    timer.Start(5ms, [&] {
        const int now = ++inside;
        most = std::max(most.load(), now);
        std::this_thread::sleep_for(12ms);  // longer than the interval
        --inside;
        ++ticks;
    });
    ASSERT_TRUE(WaitFor([&] { return ticks >= 8; }));
    timer.Stop();
    EXPECT_EQ(most, 1);
}

TEST(LinkTimer, NoTickComesFasterThanTheRhythmAndNoneIsMadeUpInABurst) {
    LinkTimer timer;
    std::atomic<int> ticks{0};
    std::atomic<bool> slow{true};
    const auto start = Clock::now();
    timer.Start(20ms, [&] {
        if (slow.exchange(false)) std::this_thread::sleep_for(100ms);  // five ticks' worth, once
        ++ticks;
    });
    ASSERT_TRUE(WaitFor([&] { return ticks >= 6; }));
    timer.Stop();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    // Ticks come at most once per interval, missed ones included.
    EXPECT_LE(ticks.load(), elapsed / 20ms + 1);
}

TEST(LinkTimer, StopWaitsForTheRunningTickAndNoneFollows) {
    LinkTimer timer;
    std::atomic<int> ticks{0};
    std::atomic<bool> entered{false}, finished{false};
    timer.Start(1ms, [&] {
        ++ticks;
        if (entered.exchange(true)) return;
        std::this_thread::sleep_for(50ms);
        finished = true;
    });
    ASSERT_TRUE(WaitFor([&] { return entered.load(); }));
    timer.Stop();
    EXPECT_TRUE(finished) << "the stop returned while a tick ran";
    EXPECT_FALSE(timer.Running());
    const int after = ticks;
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(ticks, after);
    timer.Stop();  // a stopped timer stops again without harm
}

TEST(LinkTimer, AStopFromInsideATickReturnsAndEndsTheTimer) {
    LinkTimer timer;
    std::atomic<int> ticks{0};
    std::promise<void> stopped;
    timer.Start(1ms, [&] {
        if (++ticks == 3) {
            timer.Stop();
            stopped.set_value();
        }
    });
    ASSERT_EQ(stopped.get_future().wait_for(20s), std::future_status::ready) << "the stop deadlocked";
    EXPECT_FALSE(timer.Running());
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(ticks, 3);
}

TEST(LinkTimer, AStartReplacesTheRunningTimer) {
    LinkTimer timer;
    std::atomic<int> first{0}, second{0};
    timer.Start(1ms, [&] { ++first; });
    ASSERT_TRUE(WaitFor([&] { return first > 0; }));
    timer.Start(1ms, [&] { ++second; });
    const int firstAfter = first;
    ASSERT_TRUE(WaitFor([&] { return second > 5; }));
    EXPECT_EQ(first, firstAfter) << "the first timer still ran";
    timer.Stop();

    // A tick that restarts its own timer: the new one runs, the old one ends.
    std::atomic<int> restarted{0};
    timer.Start(1ms, [&] { timer.Start(1ms, [&] { ++restarted; }); });
    ASSERT_TRUE(WaitFor([&] { return restarted > 5; }));
    timer.Stop();
}

}  // namespace
