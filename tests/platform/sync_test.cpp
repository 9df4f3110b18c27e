// Events, tick counts and sleeps.
#include "platform/sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/ticks.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

TEST(Event, AnAutoResetEventLetsOneWaiterThroughPerSet) {
    Event event(EventReset::Auto);
    EXPECT_FALSE(event.Wait(0ms));
    event.Set();
    EXPECT_TRUE(event.Wait(0ms));
    EXPECT_FALSE(event.Wait(0ms));

    // Two waiters, one Set: exactly one gets through, the other times out.
    std::atomic<int> through{0};
    auto waiter = [&] { through += event.Wait(300ms) ? 1 : 0; };
    std::thread first(waiter);
    std::thread second(waiter);
    event.Set();
    first.join();
    second.join();
    EXPECT_EQ(through, 1);
}

TEST(Event, AManualResetEventStaysSetUntilReset) {
    Event event(EventReset::Manual, true);
    EXPECT_TRUE(event.Wait(0ms));
    EXPECT_TRUE(event.Wait(0ms));
    std::atomic<int> through{0};
    std::thread first([&] { through += event.Wait(10s) ? 1 : 0; });
    std::thread second([&] { through += event.Wait(10s) ? 1 : 0; });
    first.join();
    second.join();
    EXPECT_EQ(through, 2);
    event.Reset();
    EXPECT_FALSE(event.Wait(0ms));
}

TEST(Event, AWaiterWakesWhenAnotherThreadSets) {
    Event event(EventReset::Auto);
    // Taken before the setter starts: its 20 ms may be under way before this thread runs on.
    const std::uint64_t start = TickCount64();
    std::thread setter([&] {
        SleepMs(20);
        event.Set();
    });
    event.Wait();
    EXPECT_GE(TickCount64() - start, 20u);
    setter.join();
}

TEST(Event, AWaitThatTimesOutTakesItsTime) {
    Event event(EventReset::Manual);
    const std::uint64_t start = TickCount64();
    EXPECT_FALSE(event.Wait(30ms));
    EXPECT_GE(TickCount64() - start, 30u);
}

TEST(Ticks, TickCountsFollowTheMonotonicClockAndSleepsLastTheirTime) {
    const std::uint32_t start = TickCount();
    const std::uint64_t start64 = TickCount64();
    SleepMs(25);
    EXPECT_GE(static_cast<std::uint32_t>(TickCount() - start), 25u);
    EXPECT_GE(TickCount64() - start64, 25u);
}

}  // namespace
}  // namespace platform
