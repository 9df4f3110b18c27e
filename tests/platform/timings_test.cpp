// The program's time-outs and pauses as it ships: tests shorten them, so the values the program
// runs with are pinned here, in one place.
#include "platform/timings.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using namespace std::chrono_literals;

TEST(ProgramTimings, TheProgramsOwnValues) {
    const ProgramTimings t;
    EXPECT_EQ(t.platform.childTerminateGrace, 200ms);

    EXPECT_EQ(t.socket.receiveTimeout, 300000ms);
    EXPECT_EQ(t.socket.connectTimeout, 10000ms);

    const EngineTimings& e = t.engine;
    EXPECT_EQ(e.startSettleMs, 100);
    EXPECT_EQ(e.bannerWaitMs, 500);
    EXPECT_EQ(e.initProgressWaitMs, 500);
    EXPECT_EQ(e.initProgressRounds, 120);
    EXPECT_EQ(e.handshakeGapMs, 10);
    EXPECT_EQ(e.idlePollMs, 100);
    EXPECT_EQ(e.roundMs, 10);
    EXPECT_EQ(e.handshakeRepeatPoll, 100);
    EXPECT_EQ(e.addIdleFailPolls, 151);
    EXPECT_EQ(e.loadIdleFailPolls, 301);
    EXPECT_EQ(e.maxRounds, 6000);
    EXPECT_EQ(e.drainWaitMs, 100);
    EXPECT_EQ(e.drainRounds, 100);
    EXPECT_EQ(e.loadSettleMs, 100);
    EXPECT_EQ(e.lineRetryMs, 10);
    EXPECT_EQ(e.lineRetries, 11);
    EXPECT_EQ(e.leftoverLines, 2000);
    EXPECT_TRUE(e.lowPriority);

    const WaitTimings& w = t.wait;
    EXPECT_EQ(w.stopSettleMs, 5);
    EXPECT_EQ(w.requestSettleMs, 20);
    EXPECT_EQ(w.moveNowRestopMs, 50);
    EXPECT_EQ(w.pollSleepMs, 10);
    EXPECT_EQ(w.giveUpSleepMs, 100);
    EXPECT_EQ(w.linesBeforeRestop, 10000);
    EXPECT_EQ(w.pollsBeforeRestop, 6000);
    EXPECT_EQ(w.pollsBeforeGiveUp, 12000);
    EXPECT_EQ(w.drainGiveUpMs, 120000);
    EXPECT_EQ(w.quitDrainMs, 200);
    const RecognitionTimings r;
    EXPECT_EQ(r.templateSettleMs, 10);
    EXPECT_EQ(r.classifierSettleMs, 100);
    const LinkInputTimings l;
    EXPECT_EQ(l.verifyFirstMs, 30);
    EXPECT_EQ(l.verifyNextMs, 20);
    EXPECT_EQ(l.entryGapMs, 10);
    EXPECT_EQ(l.inputPausePercent, 100);
}

}  // namespace
}  // namespace platform
