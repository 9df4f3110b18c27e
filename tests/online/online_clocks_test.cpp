// The platform's clocks on a status refresh: the remaining times copied, and the table's time
// control adopted by the rule the user chose, shown once when it is new.
#include <gtest/gtest.h>

#include "base/setting_file.h"
#include "clock/time_ctrl.h"
#include "online/online_clocks.h"
#include "online_fixture.h"

namespace online_test {
namespace {

using online::g_ytSession;

class OnlineClocksTest : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        g_ytSession.m_nLimitTime = 20;
        g_ytSession.m_nStepTime = 3;
        g_ytSession.m_nByoTime = 60;
        g_ytSession.m_nRedClock = 1100;
        g_ytSession.m_nBlackClock = 90;
        m_clocks.m_nTimeMode = TM_DEPTH;
        m_clocks.m_nIncrement = 5000;
    }
    CTimeCtrl m_clocks;
};

TEST_F(OnlineClocksTest, TheAdoptionRuleFollowsTheUsersChoiceAndOwnClock) {
    struct Case {
        int autoYTMode, autoTime, seat;
        bool due;
    };
    const Case cases[] = {
        {1, 0, 2, true},   // always, even for a watcher
        {0, 1, 1, true},   // black's own 90 s are below 120 s
        {0, 1, 0, false},  // red's own 1100 s are not
        {0, 1, 2, false},  // a watcher has no own clock
        {0, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.autoYTMode * 100 + c.autoTime * 10 + c.seat);
        m_clocks.m_bAutoYTMode = c.autoYTMode;
        m_clocks.m_bAutoTime = c.autoTime;
        m_clocks.m_nAutoTime = 120000;
        g_nOnlineSide = c.seat;
        online::RefreshOnlineClocks(m_clocks, 1);
        EXPECT_EQ(online::TimeControlDue(m_clocks), c.due);
    }
}

TEST_F(OnlineClocksTest, ANewTimeControlIsShownOnceAndAdoptedWhenDue) {
    g_bOnlineGame = 1;
    g_nOnlineSide = 0;
    m_clocks.m_bAutoTime = 1;
    m_clocks.m_nAutoTime = 120000;
    g_ytSession.m_bTimeShowPending = 1;
    g_ytSession.m_bTimeSyncPending = 1;
    EXPECT_TRUE(online::RefreshOnlineClocks(m_clocks, 1));
    EXPECT_EQ(m_clocks.m_nOnlineLeft[0], 1100000);
    EXPECT_EQ(m_clocks.m_nTimeMode, TM_DEPTH);  // red's own time is not low yet
    EXPECT_EQ(g_ytSession.m_bTimeShowPending, 0);
    EXPECT_EQ(g_ytSession.m_bTimeSyncPending, 1);
    EXPECT_FALSE(online::RefreshOnlineClocks(m_clocks, 1));

    g_ytSession.m_nRedClock = 100;
    EXPECT_TRUE(online::RefreshOnlineClocks(m_clocks, 1));
    EXPECT_EQ(g_ytSession.m_bTimeSyncPending, 0);
    EXPECT_EQ(m_clocks.m_nTimeMode, TM_BASE);
    EXPECT_EQ(m_clocks.m_nBaseTime, 1200000);
    EXPECT_EQ(m_clocks.m_nLeft[1], 100000);
    EXPECT_EQ(m_clocks.m_nLeft[0], 90000);
    EXPECT_EQ(m_clocks.m_nStepTime, 180000);
    EXPECT_EQ(m_clocks.m_nByoTime, 60000);
    EXPECT_EQ(m_clocks.m_nIncrement, 0);
    EXPECT_EQ(SettingFile().ReadSettingInt("YTConn", "steptime", 0), 3);
}

}  // namespace
}  // namespace online_test
