// The engines' owner and the holds of other threads: the test thread is the GUI thread, a worker
// plays the control thread. The worker's "engine work" is a plain counter that only the access
// rules protect, so the ThreadSanitizer run sees any overlap.
#include "engine/engine_access.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "common/pump_messages.h"
#include "platform/messages.h"
#include "platform/recording_target.h"
#include "platform/ticks.h"
#include "platform/window_messages.h"

namespace {

using namespace std::chrono_literals;

class EngineAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::MainBus().SetGuiThread(std::this_thread::get_id());
        platform::MainBus().Attach(window);
    }
    void TearDown() override {
        StopOwner();
        platform::MainBus().Detach(window);
    }

    void StopOwner() {
        quit = true;
        if (owner.joinable()) owner.join();
    }
    // Stops the owner as it goes. A test keeps it after the state the owner's passes use, so the
    // owner ends before that state does: left to TearDown, the owner went on passing over the
    // test's locals after the test's body had returned.
    struct [[nodiscard]] OwnerRun {
        explicit OwnerRun(EngineAccessTest& owned) : test(owned) {}
        OwnerRun(const OwnerRun&) = delete;
        OwnerRun& operator=(const OwnerRun&) = delete;
        ~OwnerRun() { test.StopOwner(); }
        EngineAccessTest& test;
    };

    // The owner's passes: engine work, then a safe point, until it must end. Returns once the
    // owner has taken the engines.
    OwnerRun StartOwner(const std::function<void()>& eachPass = {}) {
        std::atomic<bool> owning{false};
        owner = std::thread([this, eachPass, &owning] {
            access.TakeOwnership();
            owning = true;
            while (!quit) {
                ++work;
                if (eachPass) eachPass();
                if (!access.ParkWhileHeld([this] { return quit.load(); })) break;
                platform::SleepMs(1);
            }
            ownerLeft = true;
            access.GiveUpOwnership();
        });
        while (!owning) platform::SleepMs(1);
        return OwnerRun(*this);
    }

    EngineAccess access;
    std::thread owner;
    std::atomic<bool> quit{false};
    std::atomic<bool> ownerLeft{false};
    int work = 0;  // the owner's engine work
    platform::RecordingTarget window;
};

TEST_F(EngineAccessTest, AHoldKeepsTheOwnerParkedUntilItEnds) {
    std::atomic<int> passes{0};
    const OwnerRun run = StartOwner([&] { ++passes; });
    ASSERT_TRUE(PumpMessagesUntil([&] { return passes > 3; }));
    int during = 0;
    int passesAtHold = 0;
    {
        EngineAccess::Hold hold(access);
        during = work;
        passesAtHold = passes;
        platform::SleepMs(30);
        work += 1000;  // the holder's own engine work
        EXPECT_EQ(passes, passesAtHold) << "the owner passed while held";
    }
    EXPECT_TRUE(PumpMessagesUntil([&] { return passes > passesAtHold; }));
    quit = true;
    owner.join();
    EXPECT_GT(work, during + 1000) << "the owner worked on after the hold";
}

TEST_F(EngineAccessTest, AWaitingHoldAsksTheOwnerToStopItsSearch) {
    std::atomic<bool> stopped{false};
    // The owner's search only ends when a park is asked for.
    const OwnerRun run = StartOwner([&] {
        while (!access.ParkRequested() && !quit) platform::SleepMs(1);
        stopped = true;
    });
    {
        EngineAccess::Hold hold(access);
        EXPECT_TRUE(stopped);
        EXPECT_FALSE(access.ParkRequested()) << "the owner is parked";
        ++work;
    }
}

TEST_F(EngineAccessTest, AHandlerOfTheOwnersSendHoldsAtOnce) {
    std::atomic<bool> sent{false};
    window.SetReply([&](const platform::Message&) {
        EngineAccess::Hold hold(access);  // the owner waits in its send: no park needed
        ++work;
        return platform::LResult{7};
    });
    std::atomic<platform::LResult> result{0};
    const OwnerRun run = StartOwner([&] {
        if (sent.exchange(true)) return;
        result = platform::MainBus().Send(&window, platform::WM_COMMAND);
    });
    ASSERT_TRUE(PumpMessagesUntil([&] { return result == 7; }));
}

TEST_F(EngineAccessTest, TheOwnersSendsAreServedWhileAHoldWaits) {
    // The owner sends before it reaches its safe point; the hold's wait must serve that send.
    std::atomic<bool> go{false};
    std::atomic<bool> sent{false};
    const OwnerRun run = StartOwner([&] {
        while (!go && !quit) platform::SleepMs(1);
        if (!sent.exchange(true)) platform::MainBus().Send(&window, platform::WM_COMMAND);
    });
    go = true;
    EngineAccess::Hold hold(access);
    EXPECT_EQ(window.Records().size(), 1u);
    ++work;
}

TEST_F(EngineAccessTest, AQuittingOwnerLeavesItsParkWithoutWork) {
    const OwnerRun run = StartOwner();
    EngineAccess::Hold hold(access);
    const int before = work;
    quit = true;
    owner.join();
    EXPECT_TRUE(ownerLeft);
    EXPECT_EQ(work, before);
}

TEST_F(EngineAccessTest, HoldsOnTheOwnerAndWithoutOwnerCostNothing) {
    { EngineAccess::Hold hold(access); }  // no owner yet
    std::atomic<bool> nested{false};
    const OwnerRun run = StartOwner([&] {
        EngineAccess::Hold own(access);  // the owner's own hold: no park, no deadlock
        nested = !access.ParkRequested();
    });
    EXPECT_TRUE(PumpMessagesUntil([&] { return nested.load(); }));
}

}  // namespace
