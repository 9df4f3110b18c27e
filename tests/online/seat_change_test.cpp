// Seats changing hands at the user's table and the user's departures: the table's record, the
// names and ratings, the statuses, the auto-join routine and the control thread's request.
#include <gtest/gtest.h>

#include "base/request_codes.h"
#include "common/gbk_text.h"
#include "online/server_dispatcher.h"
#include "online_fixture.h"

namespace online_test {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace seat_change_cases {

using online::g_ytSession;

const std::string kJuyi = Gbk("聚义堂");
// 已结束对弈，开始观战！
const std::string kNowWatching = Gbk("已结束对弈，开始观战！");
const std::string kLeftPlaying = Gbk("结束对弈，已离桌！");

class SeatChangeTest : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        SetRoom(kJuyi);
        g_ytSession.Texts([](online::SessionTexts& t) {
            for (int i = 0; i < 100; ++i) t.m_tables[static_cast<std::size_t>(i)].m_nTable = i + 1;
            t.m_tables[11].m_szRed = "tester";
            t.m_tables[11].m_szRedLevel = "2D";
            t.m_tables[11].m_nObservers = 3;
        });
        Parse("< 12 You Join As Red >");
        g_bOnlineGame = 1;
    }
    void Parse(const std::string& text) { m_dispatcher.ParseServerText(text); }
    online::OnlineContext Context() {
        online::OnlineContext context = FrameContext(&m_frame);
        context.autoJoin = [this](int table) { m_joins.push_back(table); };
        context.manualPlay = &m_manualPlay;
        context.analysis = &m_analysis;
        return context;
    }

    std::vector<int> m_joins;
    std::atomic<int> m_manualPlay{1};
    std::atomic<int> m_analysis{1};
    online::ServerLineDispatcher m_dispatcher{Context()};
};

TEST_F(SeatChangeTest, LeavingTheTableEmptiesTheSeatAndSendsTheControlThreadIdle) {
    const int tableLists = m_frame.TableLists();
    Parse("< 12 You Leave From Red >");
    const online::SessionTexts t = g_ytSession.Snapshot();
    EXPECT_EQ(g_nOnlineSide, 2);
    EXPECT_EQ(g_bOnlineGame, 0);
    EXPECT_EQ(g_ytSession.m_bAtTable, 0);
    EXPECT_EQ(g_ytSession.m_bShowRoomGreeting, 1);
    EXPECT_EQ(m_manualPlay, 0);
    EXPECT_EQ(g_nOnlineRequest, kOnlineReset);
    EXPECT_TRUE(t.m_szTable.empty());
    EXPECT_TRUE(t.m_tables[11].m_szRed.empty());
    EXPECT_TRUE(t.m_tables[11].m_szRedLevel.empty());
    EXPECT_EQ(m_frame.TableLists(), tableLists + 1);
    EXPECT_EQ(m_frame.Statuses().back(), kLeftPlaying);
    EXPECT_TRUE(m_joins.empty());
}

TEST_F(SeatChangeTest, LeavingForTheWatchersKeepsTheTable) {
    Parse("< 12 You Leave Red To Obs >");
    EXPECT_EQ(g_nOnlineSide, 2);
    EXPECT_EQ(g_bOnlineGame, 0);
    EXPECT_EQ(g_bOnlineWatch, 1);
    EXPECT_EQ(g_ytSession.m_bAtTable, 1);
    EXPECT_EQ(g_nOnlineRequest, 0);
    EXPECT_EQ(m_frame.Statuses().back(), kNowWatching);
    EXPECT_EQ(g_ytSession.Snapshot().m_tables[11].m_szRed, "tester");
}

TEST_F(SeatChangeTest, AutoJoinTakesTheLeftTablesNumber) {
    g_ytSession.m_bAutoJoin = 1;
    Parse("< 12 You Leave From Red >");
    EXPECT_EQ(m_joins, std::vector<int>{12});
    EXPECT_EQ(g_ytSession.Snapshot().m_szTable, "12");
    EXPECT_EQ(g_nOnlineRequest, kOnlineReset);
    Parse("< 12 You Join As Obs >");
    Parse("< 12 You Leave Obs To Obs >");
    EXPECT_EQ(m_joins, (std::vector<int>{12, 12}));
}

TEST_F(SeatChangeTest, AnotherTablesRecordStaysWhenTheNumbersDiffer) {
    Parse("< 13 You Leave From Red >");
    EXPECT_EQ(g_ytSession.Snapshot().m_tables[11].m_szRed, "tester");
    EXPECT_EQ(g_nOnlineRequest, kOnlineReset);
}

TEST_F(SeatChangeTest, APlayerLeavingASeatEmptiesItsRecord) {
    const std::size_t statuses = m_frame.Statuses().size();
    Parse("< 13 Leave Red To Obs >");  // another table
    EXPECT_EQ(g_ytSession.Snapshot().m_tables[11].m_szRed, "tester");
    EXPECT_EQ(m_frame.Statuses().size(), statuses);
    Parse("< 12 Leave Red To Obs >");
    const online::SessionTexts t = g_ytSession.Snapshot();
    EXPECT_TRUE(t.m_tables[11].m_szRed.empty());
    EXPECT_EQ(t.m_tables[11].m_nObservers, 4);
    EXPECT_EQ(m_frame.Statuses().size(), statuses + 1);
}

TEST_F(SeatChangeTest, TheUserTakingASeatBecomesItsPlayer) {
    Parse("< 12 You Join As Obs >");
    Parse("< 12 You me[club](3D) 1620 Join Black From Obs >");
    const online::SessionTexts t = g_ytSession.Snapshot();
    EXPECT_EQ(g_nOnlineSide, 1);
    EXPECT_EQ(g_bOnlineWatch, 0);
    EXPECT_EQ(g_ytSession.m_bAtTable, 1);
    EXPECT_EQ(m_manualPlay, 0);
    EXPECT_EQ(m_analysis, 0);
    EXPECT_EQ(t.m_szMyName, "me");
    EXPECT_EQ(t.m_szBlackName, "me(3D)");
    EXPECT_EQ(t.m_playerInfo[1].m_nRating, 1620);
    EXPECT_EQ(t.m_tables[11].m_szBlack, "me");
    EXPECT_EQ(t.m_tables[11].m_szBlackLevel, "3D");
    // Three watchers, the user joined them and left them for the seat.
    EXPECT_EQ(t.m_tables[11].m_nObservers, 3);
}

TEST_F(SeatChangeTest, AnotherTablesSeatNewsLeavesTheUsersNamesAlone) {
    g_ytSession.Texts([](online::SessionTexts& t) {
        t.m_szRedName = "tester(2D)";
        t.m_playerInfo[0].m_nRating = 1500;
    });
    Parse("< 13 intruder(9D) 2500 Join Red From Obs >");
    Parse("< 13 You me(3D) 1620 Join Black From Obs >");
    const online::SessionTexts t = g_ytSession.Snapshot();
    EXPECT_EQ(t.m_szRedName, "tester(2D)");
    EXPECT_EQ(t.m_playerInfo[0].m_nRating, 1500);
    EXPECT_EQ(g_nOnlineSide, 0);
    EXPECT_EQ(m_manualPlay, 1);
}

}  // namespace seat_change_cases
}  // namespace
}  // namespace online_test
