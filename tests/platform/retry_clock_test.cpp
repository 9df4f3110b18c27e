#include "platform/retry_clock.h"
#include "platform/random_source.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class CountingClock : public platform::RetryClock {
public:
    void sleepFor(std::chrono::milliseconds pause) override { pauses.push_back(pause); }
    std::chrono::milliseconds now() const override { return {}; }
    std::vector<std::chrono::milliseconds> pauses;
};

TEST(RetryClock, RetriesUntilSuccessAndPausesAfterEveryFailure) {
    CountingClock clock;
    int calls = 0;
    EXPECT_TRUE(platform::retryWithPauses(
        4500, std::chrono::milliseconds(20), [&] { return ++calls == 3; }, clock));
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(clock.pauses, std::vector<std::chrono::milliseconds>(2, std::chrono::milliseconds(20)));
}

TEST(RetryClock, GivesUpAfterTheGivenTries) {
    CountingClock clock;
    int calls = 0;
    EXPECT_FALSE(platform::retryWithPauses(
        3, std::chrono::milliseconds(1000),
        [&] {
            ++calls;
            return false;
        },
        clock));
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(clock.pauses.size(), 3u);
}

TEST(RetryClock, SystemClockSleeps) {
    platform::RetryClock& clock = platform::systemRetryClock();
    auto before = clock.now();
    clock.sleepFor(std::chrono::milliseconds(5));
    EXPECT_GE(clock.now() - before, std::chrono::milliseconds(5));
}

TEST(RandomSource, SameSeedSameSequenceWithinBounds) {
    platform::RandomSource a(42);
    platform::RandomSource b(42);
    for (int i = 0; i < 1000; ++i) {
        std::int64_t value = a.between(0, 9999);
        EXPECT_EQ(value, b.between(0, 9999));
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 9999);
    }
    a.reseed(7);
    b.reseed(7);
    EXPECT_EQ(a.between(0, 0x3FFFFFFE), b.between(0, 0x3FFFFFFE));
}

}  // namespace
