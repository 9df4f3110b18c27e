// The link's timing adjustment applied: the clocks of the ticked sides start afresh from the
// remaining times (the platform's used times kept), the side to move is charged for its move so
// far, the clock goes on for it, and the margin becomes the engine's search-limit timer.
#include "link/link_timing.h"

#include <gtest/gtest.h>

#include "base/program_folder.h"
#include "base/setting_file.h"
#include "clock/search_timer_interval.h"
#include "clock/time_ctrl.h"
#include "common/temp_folder.h"
#include "link/link_state.h"
#include "play/play_state.h"

namespace {

constexpr int kRed = 32, kBlack = 16;

class LinkTiming : public ::testing::Test {
protected:
    // Base-time clocks with 10 minutes a side; black has used 100 s and red 200 s, and the side to
    // move has been thinking for 10 s when the dialog's values arrive.
    void StartClocks(int sideToMove, bool running) {
        clocks.m_nTimeMode = TM_BASE;
        for (int s = 0; s < 2; ++s) clocks.m_nBase[s] = clocks.m_nLeft[s] = 600000;
        clocks.m_nUsed[0] = clocks.m_nSpentBlack = 100000;
        clocks.m_nUsed[1] = clocks.m_nSpentRed = 200000;
        now = 990000;
        clocks.StartClock(sideToMove >> 5 & 1);
        if (!running) clocks.StopClock(-1);
        now = 1000000;
    }
    void TearDown() override {
        clocks.StopClock(-1);
        g_bMove = 0;
        g_nMoveStyle = 0;
    }

    std::uint32_t now = 0;
    CTimeCtrl clocks{{}, [this] { return now; }};
    play::PlayFlags flags;
};

TEST_F(LinkTiming, TickedSidesStartFromTheirRemainingTimesAndTheSideToMoveIsCharged) {
    struct Case {
        const char* name;
        int setRed, setBlack, sideToMove;
        bool running, linkActive, keepUsed;
        int usedBlack, usedRed, spentBlack, spentRed;
        int allowBlack, allowRed;  // period and base-time allowances alike
        bool runsAfter;
    };
    const Case cases[] = {
        {"neither", 0, 0, kRed, true, true, false, 100000, 200000, 100000, 200000, 600000, 600000, true},
        {"both", 1, 1, kRed, true, true, false, 0, 0, 0, 0, 45000, 30000, true},
        {"both on the platform", 1, 1, kRed, true, true, true, 100000, 210000, 100000, 200000, 45000, 30000, true},
        {"red while black moves", 1, 0, kBlack, true, true, false, 110000, 0, 100000, 0, 600000, 30000, true},
        {"red while red moves", 1, 0, kRed, true, true, false, 100000, 0, 100000, 0, 600000, 30000, true},
        {"black while red moves", 0, 1, kRed, true, false, false, 0, 210000, 0, 200000, 45000, 600000, true},
        {"black on the platform", 0, 1, kRed, true, true, true, 100000, 210000, 100000, 200000, 45000, 600000, true},
        // A stopped clock has nothing running to charge; a link sets it going again.
        {"stopped, linked", 0, 1, kRed, false, true, false, 0, 200000, 0, 200000, 45000, 600000, true},
        {"stopped, unlinked", 1, 0, kBlack, false, false, false, 100000, 0, 100000, 0, 600000, 30000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartClocks(c.sideToMove, c.running);
        LinkTimingValues values;
        values.redSeconds = 30;
        values.blackSeconds = 45;
        values.setRed = c.setRed;
        values.setBlack = c.setBlack;
        ApplyLinkTiming(values, {c.sideToMove, c.linkActive, c.keepUsed}, clocks, flags);
        EXPECT_EQ(clocks.m_nUsed[0], c.usedBlack);
        EXPECT_EQ(clocks.m_nUsed[1], c.usedRed);
        EXPECT_EQ(clocks.m_nSpentBlack, c.spentBlack);
        EXPECT_EQ(clocks.m_nSpentRed, c.spentRed);
        EXPECT_EQ(clocks.m_nBase[0], c.allowBlack);
        EXPECT_EQ(clocks.m_nLeft[0], c.allowBlack);
        EXPECT_EQ(clocks.m_nBase[1], c.allowRed);
        EXPECT_EQ(clocks.m_nLeft[1], c.allowRed);
        EXPECT_EQ(clocks.IsClockRunning(), c.runsAfter);
        if (c.runsAfter) {
            EXPECT_EQ(clocks.m_nRunningSide, c.sideToMove >> 5 & 1);
            if (c.setRed || c.setBlack) {
                EXPECT_EQ(clocks.m_dwMoveStart, now) << "the move's time starts again";
            }
        }
        clocks.StopClock(-1);
    }
}

TEST_F(LinkTiming, TheMarginArmsTheEnginesSearchTimerAndTheInputStyleIsTakenAsItStands) {
    StartClocks(kRed, true);
    flags.linkMoveTime = 5000;
    LinkTimingValues values;
    values.marginSeconds = 30;
    values.inputStyle = 4;
    ApplyLinkTiming(values, {kRed, true, false}, clocks, flags);
    EXPECT_EQ(flags.linkMoveTime, 0) << "a margin that is not ticked is none";
    EXPECT_EQ(g_bMove, 0);
    EXPECT_EQ(g_nMoveStyle, 4);

    values.useMargin = 1;
    values.customInput = 1;
    ApplyLinkTiming(values, {kRed, true, false}, clocks, flags);
    EXPECT_EQ(flags.linkMoveTime, 30000);
    EXPECT_EQ(g_bMove, 1);

    // The link's engine plays red and is given the move: its search is limited by the margin.
    EngineSideTimerWords words;
    words.toggledSide = words.sideToMove = words.engineSides = kRed;
    words.linkActive = true;
    words.linkSide = 1;
    words.linkMoveTime = flags.linkMoveTime;
    EXPECT_EQ(EngineSideTimerInterval(words, clocks), 30000);
    words.linkMoveTime = 0;
    EXPECT_NE(EngineSideTimerInterval(words, clocks), 30000);
}

TEST(LinkTimingSettings, TheEightKeysAreReadAndWrittenAndAStyleOutOfRangeReadsAsTheFirst) {
    TempFolder folder;
    SetProgramFolder(folder.path().string());
    SettingFile settings;
    EXPECT_EQ(ReadLinkTiming(settings), LinkTimingValues{}) << "every key defaults to 0";

    const LinkTimingValues values{300, 420, 15, 1, 0, 1, 1, 5};
    WriteLinkTiming(settings, values);
    EXPECT_EQ(ReadLinkTiming(settings), values);
    EXPECT_EQ(settings.ReadSettingInt("MyConnect", "nBTime", 0), 420);
    EXPECT_EQ(settings.ReadSettingInt("MyConnect", "bOverTime", 0), 1);

    for (int stored : {9, -1}) {
        settings.WriteSettingInt("MyConnect", "nMoveStyle", stored);
        EXPECT_EQ(ReadLinkTiming(settings).inputStyle, 0) << stored;
    }
    SetProgramFolder("");
}

}  // namespace
