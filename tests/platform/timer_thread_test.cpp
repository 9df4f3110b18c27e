// Periodic and one-shot timers on the timer thread.
#include "platform/timer_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/sync.h"
#include "platform/ticks.h"

namespace platform {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace timer_thread_cases {

using namespace std::chrono_literals;

constexpr auto kHang = 10s;

TEST(TimerThread, AOneShotTimerFiresOnceOnTheTimerThreadAfterItsDelay) {
    TimerThread timers;
    Event fired(EventReset::Auto);
    std::atomic<int> calls{0};
    std::thread::id firedOn;
    const std::uint64_t start = TickCount64();
    std::uint64_t firedAfter = 0;
    const auto id = timers.StartOneShot(30ms, [&] {
        firedAfter = TickCount64() - start;
        firedOn = std::this_thread::get_id();
        ++calls;
        fired.Set();
    });
    EXPECT_NE(id, 0u);
    ASSERT_TRUE(fired.Wait(kHang));
    EXPECT_GE(firedAfter, 30u);
    EXPECT_NE(firedOn, std::this_thread::get_id());
    EXPECT_FALSE(timers.Kill(id)) << "a fired one-shot timer is gone";
    EXPECT_EQ(calls, 1);
}

TEST(TimerThread, APeriodicTimerTicksUntilKilled) {
    TimerThread timers;
    Event fifth(EventReset::Manual);
    std::atomic<int> ticks{0};
    const auto id = timers.StartPeriodic(2ms, [&] {
        if (++ticks == 5) {
            fifth.Set();
        }
    });
    ASSERT_TRUE(fifth.Wait(kHang));
    EXPECT_TRUE(timers.Kill(id));
    const int atKill = ticks;
    SleepMs(30);
    EXPECT_EQ(ticks, atKill) << "a tick after Kill returned";
}

TEST(TimerThread, KillWaitsForTheRunningCallback) {
    TimerThread timers;
    Event entered(EventReset::Manual);
    std::atomic<bool> finished{false};
    const auto id = timers.StartPeriodic(1ms, [&] {
        entered.Set();
        SleepMs(50);
        finished = true;
    });
    ASSERT_TRUE(entered.Wait(kHang));
    timers.Kill(id);
    EXPECT_TRUE(finished) << "Kill returned while its callback still ran";
}

TEST(TimerThread, ACallbackMayKillItsOwnTimer) {
    TimerThread timers;
    std::atomic<int> ticks{0};
    Event killed(EventReset::Manual);
    TimerThread::TimerId id = 0;
    Event started(EventReset::Manual);
    id = timers.StartPeriodic(1ms, [&] {
        started.Wait();
        ++ticks;
        EXPECT_TRUE(timers.Kill(id));
        killed.Set();
    });
    started.Set();
    ASSERT_TRUE(killed.Wait(kHang));
    SleepMs(20);
    EXPECT_EQ(ticks, 1);
}

TEST(TimerThread, AFailingCallbackLeavesTheOtherTimersRunning) {
    TimerThread timers;
    Event later(EventReset::Manual);
    timers.StartOneShot(0ms, [] { throw std::runtime_error("callback failed"); });
    timers.StartOneShot(5ms, [&] { later.Set(); });
    EXPECT_TRUE(later.Wait(kHang));
}

// The thread sleeps until the first timer is due; killing that timer wakes it while the entry it
// waited for is gone (the sanitizer run catches a wait that still reads the erased entry).
TEST(TimerThread, KillingTheTimerTheThreadWaitsForLeavesTheOthersRunning) {
    TimerThread timers;
    for (int round = 0; round < 20; ++round) {
        const auto distant = timers.StartOneShot(1h, [] {});
        SleepMs(1);  // the thread is asleep until the distant timer is due
        EXPECT_TRUE(timers.Kill(distant));
    }
    Event fired(EventReset::Manual);
    timers.StartOneShot(1ms, [&] { fired.Set(); });
    EXPECT_TRUE(fired.Wait(kHang));
}

TEST(TimerThread, BadRequestsAreRefused) {
    TimerThread timers;
    EXPECT_EQ(timers.StartPeriodic(0ms, [] {}), 0u);
    EXPECT_FALSE(timers.Kill(0));
    EXPECT_FALSE(timers.Kill(12345));
}

TEST(TimerThread, DestroyingTheThreadStopsItsTimers) {
    std::atomic<int> ticks{0};
    {
        TimerThread timers;
        timers.StartPeriodic(1ms, [&] { ++ticks; });
        timers.StartOneShot(1h, [&] { ++ticks; });
    }
    const int atEnd = ticks;
    SleepMs(10);
    EXPECT_EQ(ticks, atEnd);
}

}  // namespace timer_thread_cases
}  // namespace
}  // namespace platform
