// The program's close against the window thread's waits: the main bus pumped as an engine load
// pumps it, the later calls as the event loop's zero timers, run by the loop at the top and by
// every pumping wait (as processEvents runs them).
#include "app/close_request.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "base/shared_words.h"
#include "common/test_folder.h"
#include "platform/messages.h"

namespace {

class CloseRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedWords();
        bus.SetGuiThread(std::this_thread::get_id());
        bus.SetEventLoopPump([this] {
            if (duringAWait) duringAWait();
            RunLaterCalls();
        });
    }
    void TearDown() override {
        bus.SetEventLoopPump({});
        ResetSharedWords();
    }
    void RunLaterCalls() {
        std::vector<std::function<void()>> calls;
        calls.swap(later);
        for (auto& call : calls) call();
    }

    platform::MessageBus& bus = platform::MainBus();
    std::function<void()> duringAWait;
    std::vector<std::function<void()>> later;
    int shutdowns = 0;
    CloseRequest close{[this] { ++shutdowns; },
                       [this](std::function<void()> call) { later.push_back(std::move(call)); }};
};

TEST_F(CloseRequestTest, AtTheTopTheCloseShutsDownOnTheNextTurnOnce) {
    close.Ask();
    close.Ask();
    EXPECT_EQ(shutdowns, 0) << "not inside the window's own close handling";
    RunLaterCalls();
    RunLaterCalls();
    EXPECT_EQ(shutdowns, 1);
    EXPECT_EQ(g_bQuit, 0) << "nothing had to be cut short";
}

// An engine load pumps in many short waits, one after another: the close waits for the code
// under them to return, and tells it to hurry.
TEST_F(CloseRequestTest, UnderAWaitTheCloseWaitsForTheCodeUnderItToReturn) {
    bool asked = false;
    duringAWait = [&] {
        if (!asked) close.Ask();
        asked = true;
    };
    for (int wait = 0; wait < 5; ++wait) bus.PumpMessagesWait(1);
    EXPECT_EQ(shutdowns, 0) << "the code under the waits still runs";
    EXPECT_EQ(g_bQuit, 1) << "the waits are told the program quits";
    RunLaterCalls();
    EXPECT_EQ(shutdowns, 1) << "back at the top";
}

}  // namespace
