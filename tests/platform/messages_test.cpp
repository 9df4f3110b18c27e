// The message bus without Qt: the test thread plays the GUI thread and drains the queue itself.
#include "platform/messages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/recording_target.h"
#include "platform/sync.h"
#include "platform/ticks.h"
#include "platform/window_messages.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

constexpr auto kHang = 10s;  // far beyond any real wait: only a hang reaches it

// True when the worker's send has returned. A send still hanging after the limit is answered
// first, so that a failing test ends instead of waiting for its worker for ever.
bool Returned(std::future<LResult>& sent, MessageBus& bus) {
    if (sent.wait_for(kHang) == std::future_status::ready) {
        return true;
    }
    bus.DispatchPending();
    return false;
}

class MessageBusTest : public ::testing::Test {
protected:
    MessageBusTest() { bus.Attach(target); }

    // Signals `queued` whenever a batch starts, so a test knows a worker's message is in.
    void WatchQueue() {
        bus.SetWakeUp([this] { queued.Set(); });
    }

    MessageBus bus;
    RecordingTarget target;
    Event queued{EventReset::Auto};
};

TEST_F(MessageBusTest, PostedMessageCarriesACopyOfItsData) {
    char buffer[32];
    std::strcpy(buffer, "h2e2 h9g7");
    ASSERT_TRUE(bus.Post(&target, UM_ENGINETEXT, 0, 1, std::string(buffer)));
    std::strcpy(buffer, "overwritten by the next line");

    EXPECT_TRUE(target.Records().empty()) << "a post is delivered by the GUI thread's drain only";
    EXPECT_EQ(bus.DispatchPending(), 1u);

    const auto records = target.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message.id, UM_ENGINETEXT);
    EXPECT_EQ(records[0].message.lparam, 1);
    EXPECT_EQ(std::any_cast<std::string>(records[0].message.payload), "h2e2 h9g7");
}

// A state renewed faster than the window takes it: the newest copy waits in the place of the
// first, the fold carries what only the waiting copy said, and a fold that refuses leaves both.
TEST_F(MessageBusTest, APostOfTheLatestStateReplacesTheCopyStillWaiting) {
    RecordingTarget other;
    bus.Attach(other);
    bus.Post(&target, UM_ENGINESTATUS, 0, 0, std::string("reset"));
    const MessageBus::Fold keepReset = [](Message& waiting, Message& newer) {
        if (std::any_cast<std::string>(waiting.payload) == "reset") return false;
        newer.wparam |= waiting.wparam;
        return true;
    };
    for (int i = 1; i <= 1000; ++i) {
        ASSERT_TRUE(bus.PostLatest(&target, UM_ENGINESTATUS, WParam{1} << (i % 3), i, std::string("copy"), keepReset));
        ASSERT_TRUE(bus.PostLatest(&target, UM_ENGINEINFO_UPDATE, 0, i, std::to_string(i)));
        ASSERT_TRUE(bus.PostLatest(&other, UM_ENGINEINFO_UPDATE, 0, -i, {}));
    }
    bus.PostCommand(&target, ID_THREADS_HASH_CHANGED);
    EXPECT_FALSE(bus.PostLatest(nullptr, UM_ENGINESTATUS, 0, 0, {}));

    EXPECT_EQ(bus.DispatchPending(), 5u);
    EXPECT_EQ(target.Ids(),
              (std::vector<unsigned>{UM_ENGINESTATUS, UM_ENGINESTATUS, UM_ENGINEINFO_UPDATE, WM_COMMAND}));
    const auto records = target.Records();
    EXPECT_EQ(std::any_cast<std::string>(records[0].message.payload), "reset");
    EXPECT_EQ(records[1].message.lparam, 1000);
    EXPECT_EQ(records[1].message.wparam, 7u) << "the news of every copy";
    EXPECT_EQ(records[2].message.lparam, 1000);
    EXPECT_EQ(std::any_cast<std::string>(records[2].message.payload), "1000");
    ASSERT_EQ(other.Records().size(), 1u);
    EXPECT_EQ(other.Records()[0].message.lparam, -1000);

    // Once delivered, the next copy waits anew.
    bus.PostLatest(&target, UM_ENGINEINFO_UPDATE, 0, 1001, {});
    EXPECT_EQ(bus.DispatchPending(), 1u);
    bus.Detach(other);
}

TEST_F(MessageBusTest, MessagesArriveInOrderWithTheirParameters) {
    bus.Post(&target, UM_ENGINEINFO_UPDATE, 7, 3);
    bus.PostCommand(&target, ID_THREADS_HASH_CHANGED);
    bus.Post(&target, UM_CURVE_CURSOR, 0, -5);
    bus.DispatchPending();

    const auto records = target.Records();
    ASSERT_EQ(target.Ids(), (std::vector<unsigned>{UM_ENGINEINFO_UPDATE, WM_COMMAND, UM_CURVE_CURSOR}));
    EXPECT_EQ(records[0].message.wparam, 7u);
    EXPECT_EQ(records[0].message.lparam, 3);
    EXPECT_EQ(records[1].message.wparam, ID_THREADS_HASH_CHANGED);
    EXPECT_EQ(records[1].message.lparam, 0);
    EXPECT_EQ(records[2].message.lparam, -5);
}

// A refresh posted many times while the GUI thread is busy waits once; other messages, and the
// same command for another target, are not taken for it, and once delivered it is queued again.
TEST_F(MessageBusTest, ACommandPostedOnceStaysOneUntilDelivered) {
    RecordingTarget other;
    bus.Attach(other);
    for (int i = 0; i < 500; ++i) {
        ASSERT_TRUE(bus.PostCommandOnce(&target, ID_VIEW_CLEARSTATUS));
        if (i == 100) bus.PostCommand(&target, ID_THREADS_HASH_CHANGED);
        if (i == 200) bus.PostCommandOnce(&other, ID_VIEW_CLEARSTATUS);
    }
    EXPECT_EQ(bus.DispatchPending(), 3u);
    const auto records = target.Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].message.wparam, ID_VIEW_CLEARSTATUS);
    EXPECT_EQ(records[1].message.wparam, ID_THREADS_HASH_CHANGED);
    EXPECT_EQ(other.Records().size(), 1u);

    ASSERT_TRUE(bus.PostCommandOnce(&target, ID_VIEW_CLEARSTATUS));
    EXPECT_EQ(bus.DispatchPending(), 1u);
    EXPECT_EQ(target.Records().size(), 3u);
    EXPECT_FALSE(bus.PostCommandOnce(nullptr, ID_VIEW_CLEARSTATUS));
    bus.Detach(other);
}

TEST_F(MessageBusTest, SendOnTheGuiThreadIsADirectCall) {
    target.SetReply([](const Message& message) { return static_cast<LResult>(message.wparam * 2); });
    EXPECT_EQ(bus.Send(&target, UM_GOTOPLY, 21), 42);
    ASSERT_EQ(target.Records().size(), 1u);
    EXPECT_EQ(target.Records()[0].thread, std::this_thread::get_id());
    EXPECT_EQ(bus.DispatchPending(), 0u);
}

TEST_F(MessageBusTest, SendFromAWorkerWaitsUntilTheGuiThreadHandledIt) {
    WatchQueue();
    std::vector<std::string> log;  // written by the handler, then by the worker after its send
    target.SetReply([&](const Message&) {
        log.push_back("handled");
        return LResult{42};
    });
    std::thread worker([&] {
        const LResult result = bus.SendCommand(&target, ID_VIEW_NEWPOSITION);
        log.push_back("worker went on with " + std::to_string(result));
    });
    ASSERT_TRUE(queued.Wait(kHang));
    EXPECT_EQ(bus.DispatchPending(), 1u);
    worker.join();

    EXPECT_EQ(log, (std::vector<std::string>{"handled", "worker went on with 42"}));
    const auto records = target.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].thread, std::this_thread::get_id());
    EXPECT_EQ(records[0].message.id, WM_COMMAND);
    EXPECT_EQ(records[0].message.wparam, ID_VIEW_NEWPOSITION);
}

TEST_F(MessageBusTest, AHandlerKnowsWhichThreadWaitsInItsSend) {
    WatchQueue();
    std::vector<bool> seen;  // during the worker's send, then during a post of its own
    target.SetReply([&](const Message& m) {
        seen.push_back(bus.ServingSendFrom(std::any_cast<std::thread::id>(m.payload)));
        return LResult{0};
    });
    std::thread worker([&] {
        bus.Send(&target, WM_COMMAND, 0, 0, std::this_thread::get_id());
        bus.Post(&target, WM_COMMAND, 0, 0, std::this_thread::get_id());
    });
    ASSERT_TRUE(queued.Wait(kHang));
    EXPECT_EQ(bus.DispatchPending(), 1u);
    worker.join();
    bus.DispatchPending();
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(bus.ServingSendFrom(std::this_thread::get_id()));
}

TEST_F(MessageBusTest, SendsFromWorkersReturnAtOnceAfterShutdownBegan) {
    target.SetReply([](const Message&) { return LResult{1}; });
    bus.BeginShutdown();

    auto sent = std::async(std::launch::async, [&] { return bus.Send(&target, UM_SHOWMOVE, 0, 1); });
    ASSERT_TRUE(Returned(sent, bus)) << "the send waited for the GUI thread";
    EXPECT_EQ(sent.get(), 0);
    EXPECT_EQ(bus.DispatchPending(), 0u);
    EXPECT_TRUE(target.Records().empty());
}

TEST_F(MessageBusTest, AProgramStartedAgainAfterShutdownWaitsForItsSendsOnceMore) {
    target.SetReply([](const Message&) { return LResult{7}; });
    bus.BeginShutdown();
    bus.EndShutdown();
    auto sent = std::async(std::launch::async, [&] { return bus.Send(&target, UM_SHOWMOVE, 0, 1); });
    const auto end = std::chrono::steady_clock::now() + kHang;
    while (sent.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < end)
        bus.DispatchPending();
    ASSERT_EQ(sent.wait_for(std::chrono::seconds(0)), std::future_status::ready) << "the send was never handled";
    EXPECT_EQ(sent.get(), 7) << "the handler's answer, not the shutdown's 0";
    ASSERT_EQ(target.Records().size(), 1u);
}

TEST_F(MessageBusTest, ShutdownReleasesSendsAlreadyWaiting) {
    WatchQueue();
    target.SetReply([](const Message&) { return LResult{1}; });
    auto sent = std::async(std::launch::async, [&] { return bus.Send(&target, UM_SHOWMOVE, 0, 1); });
    ASSERT_TRUE(queued.Wait(kHang));
    bus.Post(&target, UM_ENGINESTATUS);

    bus.BeginShutdown();
    ASSERT_TRUE(Returned(sent, bus));
    EXPECT_EQ(sent.get(), 0);

    // Posted messages are still delivered while the GUI thread winds down, and its own sends
    // (the overlays' WM_DESTROY) are still direct calls.
    EXPECT_EQ(bus.DispatchPending(), 1u);
    EXPECT_EQ(bus.Send(&target, WM_DESTROY), 1);
    EXPECT_EQ(target.Ids(), (std::vector<unsigned>{UM_ENGINESTATUS, WM_DESTROY}));
}

TEST_F(MessageBusTest, NoTargetOrADetachedTargetGetsNothing) {
    RecordingTarget stranger;  // never attached
    EXPECT_FALSE(bus.Post(nullptr, UM_ENGINETEXT));
    EXPECT_EQ(bus.Send(nullptr, UM_ENGINETEXT), 0);
    EXPECT_FALSE(bus.Post(&stranger, UM_ENGINETEXT));
    EXPECT_EQ(bus.Send(&stranger, UM_ENGINETEXT), 0);

    bus.Post(&target, UM_ENGINETEXT);
    bus.Detach(target);
    EXPECT_FALSE(bus.Post(&target, UM_ENGINETEXT));
    EXPECT_EQ(bus.DispatchPending(), 0u) << "a detached target's queued messages are dropped";
    EXPECT_TRUE(target.Records().empty());
    EXPECT_TRUE(stranger.Records().empty());
}

TEST_F(MessageBusTest, DestroyingATargetReleasesItsWaitingSenderAndDropsItsMessages) {
    WatchQueue();
    auto pane = std::make_unique<RecordingTarget>();
    bus.Attach(*pane);
    pane->SetReply([](const Message&) { return LResult{5}; });
    auto sent = std::async(std::launch::async, [&, p = pane.get()] { return bus.Send(p, UM_HISMOVE_SHOW); });
    ASSERT_TRUE(queued.Wait(kHang));  // the send is in the queue
    bus.Post(pane.get(), UM_ENGINETEXT);

    pane.reset();
    ASSERT_TRUE(Returned(sent, bus));
    EXPECT_EQ(sent.get(), 0);
    EXPECT_EQ(bus.DispatchPending(), 0u);
}

TEST_F(MessageBusTest, AHandlerThatThrowsReleasesItsSenderAndKeepsTheRestQueued) {
    WatchQueue();
    target.SetReply([](const Message& message) -> LResult {
        if (message.id == UM_SHOWMOVE) {
            throw std::runtime_error("window failed");
        }
        return 9;
    });
    auto sent = std::async(std::launch::async, [&] { return bus.Send(&target, UM_SHOWMOVE); });
    ASSERT_TRUE(queued.Wait(kHang));
    bus.Post(&target, UM_ENGINETEXT);

    EXPECT_THROW(bus.DispatchPending(), std::runtime_error);
    ASSERT_TRUE(Returned(sent, bus));
    EXPECT_EQ(sent.get(), 0);
    EXPECT_TRUE(queued.Wait(0ms)) << "the message left behind must schedule a drain of its own";
    EXPECT_EQ(bus.DispatchPending(), 1u);
    EXPECT_EQ(target.Ids(), (std::vector<unsigned>{UM_SHOWMOVE, UM_ENGINETEXT}));
}

TEST_F(MessageBusTest, OneWakeUpPerBatchAndADrainTakesOnlyItsBatch) {
    int wakeUps = 0;
    bus.SetWakeUp([&] { ++wakeUps; });
    // A handler that posts again must not keep one drain going for ever.
    target.SetReply([&](const Message& message) {
        if (message.id == UM_LEAGUE_NEXTGAME && message.wparam < 3) {
            bus.Post(&target, UM_LEAGUE_NEXTGAME, message.wparam + 1);
        }
        return LResult{0};
    });
    bus.Post(&target, UM_ENGINETEXT);
    bus.Post(&target, UM_ENGINETEXT);
    bus.Post(&target, UM_LEAGUE_NEXTGAME, 1);
    EXPECT_EQ(wakeUps, 1);

    EXPECT_EQ(bus.DispatchPending(), 3u);
    EXPECT_EQ(wakeUps, 2) << "the message posted during the drain starts the next batch";
    EXPECT_EQ(bus.DispatchPending(), 1u);
    EXPECT_EQ(bus.DispatchPending(), 1u);
    EXPECT_EQ(bus.DispatchPending(), 0u);
    EXPECT_EQ(wakeUps, 3);
}

TEST_F(MessageBusTest, PumpMessagesWaitRunsItsRounds) {
    struct Case {
        int n;
        int rounds;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{5, 5}, Case{-1, 0}}) {
        int rounds = 0;
        bus.SetEventLoopPump([&] { ++rounds; });
        bus.Post(&target, UM_ENGINETEXT, static_cast<WParam>(c.n));
        const std::uint64_t start = TickCount64();
        bus.PumpMessagesWait(c.n);
        EXPECT_EQ(rounds, c.rounds) << "n = " << c.n;
        EXPECT_GE(TickCount64() - start, static_cast<std::uint64_t>(std::max(c.n, 0))) << "n = " << c.n;
    }
    // Every call but the one with n < 0 dispatched its message; that one waits for the next drain.
    bus.DispatchPending();
    std::vector<WParam> order;
    for (const auto& record : target.Records()) {
        order.push_back(record.message.wparam);
    }
    EXPECT_EQ(order, (std::vector<WParam>{0, 1, 5, static_cast<WParam>(-1)}));
}

TEST_F(MessageBusTest, AnExceptionEndsItsRoundOnly) {
    int calls = 0;
    target.SetReply([&](const Message&) -> LResult {
        if (++calls == 1) {
            throw std::runtime_error("first handler fails");
        }
        return 0;
    });
    bus.Post(&target, UM_ENGINETEXT, 1);
    bus.Post(&target, UM_ENGINETEXT, 2);
    bus.PumpMessagesWait(3);
    EXPECT_EQ(calls, 2) << "the second message is delivered by a later round";

    bus.Post(&target, UM_ENGINETEXT, 3);
    target.SetReply([](const Message&) -> LResult { throw 7; });
    EXPECT_NO_THROW(bus.PumpMessagesWait(0));
}

// A handler delivered by a pumping wait pumps again, as an engine load does under a wait for the
// control thread: what waits for the end of pumping runs only after the outermost wait.
TEST_F(MessageBusTest, WhatWaitsForPumpingRunsAfterTheOutermostWait) {
    std::vector<std::string> seen;
    bus.SetEventLoopPump([&] { EXPECT_TRUE(bus.Pumping()); });
    target.SetReply([&](const Message& m) -> LResult {
        if (m.wparam == 1) {
            bus.WhenPumpingEnds([&] { seen.push_back(bus.Pumping() ? "during a wait" : "after the waits"); });
            bus.PumpMessagesWait(2);
            bus.PumpMessagesWait(0);
            seen.push_back("inner waits over");
        }
        return 0;
    });
    EXPECT_FALSE(bus.Pumping());
    bus.Post(&target, UM_ENGINETEXT, 1);
    bus.PumpMessagesWait(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"inner waits over", "after the waits"}));
    EXPECT_FALSE(bus.Pumping());

    bus.WhenPumpingEnds([&] { seen.push_back("no wait runs"); });
    EXPECT_EQ(seen.back(), "no wait runs");
}

TEST_F(MessageBusTest, PumpMessagesWaitOnAWorkerOnlySleeps) {
    int rounds = 0;
    bus.SetEventLoopPump([&] { ++rounds; });
    bus.Post(&target, UM_ENGINETEXT);
    std::uint64_t slept = 0;
    std::thread worker([&] {
        const std::uint64_t start = TickCount64();
        bus.PumpMessagesWait(5);
        bus.PumpMessagesWait(0);
        slept = TickCount64() - start;
    });
    worker.join();
    EXPECT_GE(slept, 5u);
    EXPECT_EQ(rounds, 0);
    EXPECT_TRUE(target.Records().empty());
    EXPECT_EQ(bus.DispatchPending(), 1u);
}

TEST(MainBus, TheProgramWideWaitPumpsTheMainBus) {
    MainBus().SetGuiThread(std::this_thread::get_id());
    RecordingTarget frame;
    MainBus().Attach(frame);
    MainBus().Post(&frame, UM_ENGINESTATUS);
    PumpMessagesWait(0);
    EXPECT_EQ(frame.Ids(), (std::vector<unsigned>{UM_ENGINESTATUS}));
}

}  // namespace
}  // namespace platform
