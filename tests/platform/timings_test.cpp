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
    EXPECT_EQ(e.identifyLimitMs, 33000);
    EXPECT_EQ(e.drainWaitMs, 100);
    EXPECT_EQ(e.drainRounds, 100);
    EXPECT_EQ(e.loadSettleMs, 100);
    EXPECT_EQ(e.lineRetryMs, 10);
    EXPECT_EQ(e.lineRetries, 11);
    EXPECT_EQ(e.linePaceMs, 1);
    EXPECT_EQ(e.leftoverLines, 2000);
    EXPECT_EQ(e.readyWaitMs, 10000);
    EXPECT_EQ(e.quitWaitMs, 1000);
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
    EXPECT_EQ(w.ponderHitWaitMs, 1010);
    EXPECT_EQ(w.passPeriodMs, 10);
    const RecognitionTimings r;
    EXPECT_EQ(r.templateSettleMs, 10);
    EXPECT_EQ(r.classifierSettleMs, 100);
    const LinkInputTimings l;
    EXPECT_EQ(l.verifyFirstMs, 30);
    EXPECT_EQ(l.verifyNextMs, 20);
    EXPECT_EQ(l.entryGapMs, 10);
    EXPECT_EQ(l.inputPausePercent, 100);
    EXPECT_EQ(l.outOfSightMs, 3000);
    EXPECT_EQ(l.stillBoardMs, 200);

    const OnlineTimings& o = t.online;
    EXPECT_EQ(o.waitPassMs, 10);
    EXPECT_EQ(o.closeSettleMs, 10);
    EXPECT_EQ(o.connectTimeoutMs, 5000);
    EXPECT_EQ(o.readableWaitMs, 5000);
    EXPECT_EQ(o.writableWaitMs, 5000);
    EXPECT_EQ(o.attemptRetryMs, 1000);
    EXPECT_EQ(o.receiveErrorPauseMs, 500);
    EXPECT_EQ(o.loginFailurePauseMs, 1000);
    EXPECT_EQ(o.idleFirstPauseMs, 100);
    EXPECT_EQ(o.idlePauseMs, 200);
    EXPECT_EQ(o.answerPauseMs, 1000);
    EXPECT_EQ(o.firstLivePauseMs, 100);
    EXPECT_EQ(o.moveZeroPauseMs, 1000);
    EXPECT_EQ(o.autoSendPollMs, 100);
    EXPECT_EQ(o.autoSendRepeatMs, 1000);
    EXPECT_EQ(o.gameOverPauseMs, 1000);
    EXPECT_EQ(o.autoJoinLeavePauseMs, 2000);
    EXPECT_EQ(o.autoJoinPauseMs, 1000);
    EXPECT_EQ(o.autoJoinWritableMs, 10000);
    EXPECT_EQ(o.joinPauseMs, 500);
    EXPECT_EQ(o.quitPollMs, 100);
    EXPECT_EQ(o.quitWaitMs, 2000);
    EXPECT_EQ(o.extraTimeStatePauseMs, 500);
    EXPECT_EQ(o.extraTimeWaitMs, 7500);
    EXPECT_EQ(o.observeLeavePauseMs, 500);
    EXPECT_FALSE(o.sleep);

    EXPECT_EQ(t.lan.startPauseMs, 100);
    EXPECT_EQ(t.lan.sendTimeoutS, 300);
    EXPECT_EQ(t.lan.chatSendTimeoutS, 256);
    EXPECT_EQ(t.lan.goodbyeWaitMs, 200);
    EXPECT_EQ(t.lan.addressLookupMs, 5000);

    const DownloadTimings& d = t.download;
    EXPECT_EQ(d.prepareMs, 1000);
    EXPECT_EQ(d.requestPauseMs, 1000);
    EXPECT_EQ(d.pagePauseMs, 2000);
    EXPECT_EQ(d.writableWaitMs, 5000);
    EXPECT_EQ(d.replyWaitMs, 5000);
    EXPECT_EQ(d.lateStepMs, 1000);
    EXPECT_EQ(d.lateSteps, 30);
    EXPECT_EQ(d.pageOpenTries, 10);

    EXPECT_EQ(t.database.busyTimeoutMs, 60000);
    EXPECT_EQ(t.database.splitReaderBusyMs, 200);
    EXPECT_EQ(t.web.textAnswerLimitMs, 60000);
    EXPECT_EQ(t.web.cloudSubmitStepMs, 10000);
    EXPECT_EQ(t.windows.maximiseWaitMs, 10000);
    EXPECT_EQ(t.windows.linkBoardSettleMs, 100);
    EXPECT_EQ(t.windows.linkNewGameSettleMs, 150);
    EXPECT_EQ(t.windows.cacheRefreshLimitMs, 60000);
}

}  // namespace
}  // namespace platform
