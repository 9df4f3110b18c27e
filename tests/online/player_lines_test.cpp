// The players of the user's table: a profile's defending score handed to the player it is about,
// and the table's player list with names, levels, ratings and defending scores.
#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "online/server_dispatcher.h"
#include "online_fixture.h"

namespace online_test {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace player_lines_cases {

using online::g_ytSession;

const std::string kLeisure = Gbk("休闲厅");
const std::string kBlackDragon = Gbk("黑龙潭");
const std::string kProfileHead = Gbk("~ tester 档案");
const std::string kSlowScore = Gbk("华山慢棋卫冕分:");
const std::string kFastScore = Gbk("华山快棋卫冕分:");
const std::string kListHeader = Gbk("[ 名字        等级 等级分 卫冕 ]");
// 等级分 卫冕 ]

class PlayerLineTest : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        SetRoom(kLeisure);
        g_ytSession.Texts([](online::SessionTexts& t) {
            for (int i = 0; i < 100; ++i) t.m_tables[static_cast<std::size_t>(i)].m_nTable = i + 1;
            t.m_szTable = "12";
            t.m_szRedName = "alpha(2D)";
            t.m_szBlackName = "beta(3D)";
        });
        g_ytSession.m_bAtTable = 1;
    }
    void Parse(const std::string& text) { m_dispatcher.ParseServerText(text); }
    static online::SessionTexts Texts() { return g_ytSession.Snapshot(); }
    int TableListsDuring(const std::string& text) {
        const int before = m_frame.TableLists();
        Parse(text);
        return m_frame.TableLists() - before;
    }

    online::ServerLineDispatcher m_dispatcher{FrameContext(&m_frame)};
};

TEST_F(PlayerLineTest, AProfilesScoreGoesToThePlayerItsLastLineNames) {
    g_ytSession.m_bAtTable = 0;  // away from a table no other line refreshes the pane
    Parse(kProfileHead);
    EXPECT_EQ(g_ytSession.m_bProfilePending, 1);
    Parse(kFastScore + "77");
    Parse(kSlowScore + "1234");
    EXPECT_EQ(TableListsDuring("| Related: grecord[beta] games"), 1);
    EXPECT_EQ(Texts().m_playerInfo[1].m_nDefendScore, 1234);
    EXPECT_EQ(Texts().m_playerInfo[0].m_nDefendScore, 0);
    EXPECT_EQ(g_ytSession.m_bProfilePending, 0);
}

TEST_F(PlayerLineTest, AProfileEndNamingNeitherPlayerOnlyEndsTheProfile) {
    g_ytSession.m_bAtTable = 0;
    Parse(Gbk("英文名: gamma"));
    Parse(kSlowScore + "50");
    EXPECT_EQ(TableListsDuring("| Related: grecord[gamma]"), 0);
    EXPECT_EQ(g_ytSession.m_bProfilePending, 0);
    EXPECT_EQ(Texts().m_playerInfo[0].m_nDefendScore, 0);
    EXPECT_EQ(Texts().m_playerInfo[1].m_nDefendScore, 0);
    // Without a profile being read the end line is nothing.
    EXPECT_EQ(TableListsDuring("| Related: grecord[alpha]"), 0);
    EXPECT_EQ(Texts().m_playerInfo[0].m_nDefendScore, 0);
}

TEST_F(PlayerLineTest, AnEmptyRedSeatAndAFullBlackRowEndTheList) {
    EXPECT_EQ(TableListsDuring(kListHeader), 0);
    EXPECT_EQ(TableListsDuring(" NO    -    0 0 0"), 0);
    EXPECT_EQ(g_ytSession.m_nPlayerListState, 2);
    EXPECT_EQ(TableListsDuring("2 gamma[club] 5D 1777 0 42 x"), 1);
    EXPECT_EQ(g_ytSession.m_nPlayerListState, 0);
    const online::SessionTexts t = Texts();
    EXPECT_EQ(t.m_szRedName, "alpha(2D)");
    EXPECT_EQ(t.m_szBlackName, "gamma(5D)");
    EXPECT_EQ(t.m_tables[11].m_szBlack, "gamma");
    EXPECT_EQ(t.m_tables[11].m_szBlackLevel, "5D");
    EXPECT_TRUE(t.m_tables[11].m_szRed.empty());
    EXPECT_EQ(t.m_playerInfo[1].m_nRating, 1777);
    EXPECT_EQ(t.m_playerInfo[1].m_nDefendScore, 42);
}

TEST_F(PlayerLineTest, BothRowsFillBothSeatsAndAShortBlackRowEndsTheListToo) {
    Parse(kListHeader);
    EXPECT_EQ(TableListsDuring("1 [x]red 1D 1500 0 9"), 1);
    EXPECT_EQ(g_ytSession.m_nPlayerListState, 2);
    EXPECT_EQ(TableListsDuring("2 blk 2D 1600"), 1);
    EXPECT_EQ(g_ytSession.m_nPlayerListState, 0);
    const online::SessionTexts t = Texts();
    EXPECT_EQ(t.m_szRedName, "[x]red(1D)");
    EXPECT_EQ(t.m_playerInfo[0].m_nRating, 1500);
    EXPECT_EQ(t.m_playerInfo[0].m_nDefendScore, 9);
    EXPECT_EQ(t.m_szBlackName, "blk(2D)");
    EXPECT_EQ(t.m_playerInfo[1].m_nRating, 1600);
}

TEST_F(PlayerLineTest, InTheBlackDragonRoomTheRecordKeepsItsLevels) {
    SetRoom(kBlackDragon);
    g_ytSession.Texts([](online::SessionTexts& t) { t.m_tables[11].m_szRedLevel = "hp9"; });
    Parse(kListHeader);
    Parse("1 red 1D 1500 0 9");
    const online::SessionTexts t = Texts();
    EXPECT_EQ(t.m_tables[11].m_szRed, "red");
    EXPECT_EQ(t.m_tables[11].m_szRedLevel, "hp9");
    EXPECT_EQ(t.m_szRedName, "red(1D)");
}

TEST_F(PlayerLineTest, ARowWithoutANameFieldEndsTheList) {
    Parse(kListHeader);
    EXPECT_EQ(TableListsDuring("row_without_blanks"), 1);
    EXPECT_EQ(g_ytSession.m_nPlayerListState, 0);
    EXPECT_EQ(Texts().m_szRedName, "alpha(2D)");
}

TEST_F(PlayerLineTest, EveryOtherLineAtATableRefreshesTheTablePane) {
    EXPECT_EQ(TableListsDuring("just chatting"), 1);
    EXPECT_EQ(TableListsDuring("more chat"), 1);
    g_ytSession.m_bAtTable = 0;
    EXPECT_EQ(TableListsDuring("chat away from tables"), 0);
}

}  // namespace player_lines_cases
}  // namespace
}  // namespace online_test
