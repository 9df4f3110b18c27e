// The best-move answer handed from the cloud client's worker to the control thread: the waiter
// gets the answer of its own position as soon as it comes, never another position's, and stops
// waiting at its bound or when told to.
#include "book/cloud_best_move.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t kHere = 0x1234, kElsewhere = 0x5678;

CloudReply Rows(std::uint32_t move) { return CloudReply{{move}, false}; }

struct Timed {
    CloudReply reply;
    std::chrono::steady_clock::duration took{};
};

Timed WaitTimed(const CloudBestMove& best, std::uint64_t position, std::chrono::milliseconds bound,
                const std::function<bool()>& stop = {}) {
    const auto start = std::chrono::steady_clock::now();
    Timed timed;
    timed.reply = best.WaitFor(position, bound, stop);
    timed.took = std::chrono::steady_clock::now() - start;
    return timed;
}

TEST(CloudBestMoveTest, TheWaiterGetsItsPositionsAnswerWhenTheWorkerHandsItIn) {
    CloudBestMove best;
    best.Expect(kHere);
    EXPECT_TRUE(best.Current(kHere).moves.empty()) << "due, not here yet";
    std::thread worker([&] {
        std::this_thread::sleep_for(100ms);
        best.Deliver(kElsewhere, Rows(7));  // a late answer of the position before
        best.Deliver(kHere, Rows(42));
    });
    // A bound far beyond the answer's delay: the wait ends with the answer, not with the bound.
    const Timed timed = WaitTimed(best, kHere, 60s);
    worker.join();
    EXPECT_EQ(timed.reply.FirstRow(), 42u);
    EXPECT_LT(timed.took, 30s);
    EXPECT_EQ(best.Current(kHere).FirstRow(), 42u);
    EXPECT_TRUE(best.Current(kElsewhere).moves.empty());
    best.Deliver(kHere, Rows(9));
    EXPECT_EQ(best.Current(kHere).FirstRow(), 42u) << "one answer per question";
}

TEST(CloudBestMoveTest, NothingToWaitForWhenNothingWasAskedForThePosition) {
    CloudBestMove best;
    EXPECT_TRUE(WaitTimed(best, kHere, 0ms).reply.moves.empty()) << "no bound, and still no wait";
    best.Expect(kElsewhere);
    EXPECT_TRUE(WaitTimed(best, kHere, 0ms).reply.moves.empty());
    best.Expect(kHere);
    best.Forget();
    EXPECT_TRUE(WaitTimed(best, kHere, 0ms).reply.moves.empty());
    EXPECT_TRUE(best.Last().moves.empty());
}

TEST(CloudBestMoveTest, TheBoundAndTheStopTestEndTheWaitWithoutAnAnswer) {
    CloudBestMove best;
    best.Expect(kHere);
    const Timed bounded = WaitTimed(best, kHere, 200ms);
    EXPECT_TRUE(bounded.reply.moves.empty());
    EXPECT_GE(bounded.took, 200ms);

    std::atomic<bool> stop{false};
    std::thread stopper([&] {
        std::this_thread::sleep_for(100ms);
        stop = true;
    });
    // No bound at all: only the stop test ends this wait.
    const Timed stopped = WaitTimed(best, kHere, 0ms, [&] { return stop.load(); });
    stopper.join();
    EXPECT_TRUE(stopped.reply.moves.empty());
    // The answer that comes after the waiter gave up is still kept for the position.
    best.Deliver(kHere, Rows(5));
    EXPECT_EQ(best.Current(kHere).FirstRow(), 5u);
}

TEST(CloudBestMoveTest, ANewQuestionWakesTheWaiterOfThePositionBefore) {
    CloudBestMove best;
    best.Expect(kHere);
    std::thread asker([&] {
        std::this_thread::sleep_for(100ms);
        best.Expect(kElsewhere);
    });
    const Timed timed = WaitTimed(best, kHere, 60s);
    asker.join();
    EXPECT_TRUE(timed.reply.moves.empty());
    EXPECT_LT(timed.took, 30s);
}

// The control thread announces a move's position as it posts the pane its question; the pane
// gets to it later. A waiter in between waits for the pane: for its question and the answer, or
// for its word that it asks nothing.
TEST(CloudBestMoveTest, AnAnnouncedQuestionIsAwaitedUntilThePaneAsksOrDropsIt) {
    struct Case {
        const char* name;
        bool asks;
    };
    for (const Case c : {Case{"asks", true}, Case{"drops it", false}}) {
        SCOPED_TRACE(c.name);
        CloudBestMove best;
        best.Expect(kElsewhere);
        best.Deliver(kElsewhere, Rows(3));
        best.Announce(kHere);
        EXPECT_TRUE(best.Current(kHere).moves.empty());
        std::thread pane([&] {
            std::this_thread::sleep_for(100ms);
            if (!c.asks) return best.Forget();
            best.Expect(kHere);
            best.Deliver(kHere, Rows(42));
        });
        const Timed timed = WaitTimed(best, kHere, 60s);
        pane.join();
        EXPECT_GE(timed.took, 100ms) << "the waiter waited for the pane";
        EXPECT_LT(timed.took, 30s);
        EXPECT_EQ(timed.reply.FirstRow(), c.asks ? 42u : 0u);
    }
    // A position asked about already (the game came back to it): its answer stands.
    CloudBestMove best;
    best.Expect(kHere);
    best.Deliver(kHere, Rows(42));
    best.Announce(kHere);
    EXPECT_EQ(WaitTimed(best, kHere, 0ms).reply.FirstRow(), 42u);
}

// The pane reads a move's question after the next move was announced: the question is stale. It
// neither takes the wait from the announced position nor ends it; the announced position's answer
// is awaited and played. A question about the announced position itself is taken.
TEST(CloudBestMoveTest, AStaleMovesQuestionLeavesTheWaitWithTheAnnouncedPosition) {
    CloudBestMove best;
    EXPECT_FALSE(best.Left(kHere)) << "no move announced yet";
    EXPECT_TRUE(best.ExpectUnlessLeft(kHere));
    best.Announce(kHere);
    best.Announce(kElsewhere);
    EXPECT_TRUE(best.Left(kHere));
    EXPECT_FALSE(best.Left(kElsewhere));
    std::thread pane([&] {
        std::this_thread::sleep_for(100ms);
        EXPECT_FALSE(best.ExpectUnlessLeft(kHere)) << "the stale question";
        best.Deliver(kHere, Rows(7));
        std::this_thread::sleep_for(100ms);
        EXPECT_TRUE(best.ExpectUnlessLeft(kElsewhere));
        best.Deliver(kElsewhere, Rows(42));
    });
    const Timed timed = WaitTimed(best, kElsewhere, 60s);
    pane.join();
    EXPECT_GE(timed.took, 200ms) << "the stale question ended the wait";
    EXPECT_EQ(timed.reply.FirstRow(), 42u);
    EXPECT_TRUE(best.Current(kHere).moves.empty());
}

}  // namespace
