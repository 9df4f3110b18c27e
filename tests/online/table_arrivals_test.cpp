// News about the user's table: the user arriving as a watcher, side resets, table types, watchers
// coming and going and players sitting down, each kept in the table's record and the player rows.
#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "online/server_dispatcher.h"
#include "online_fixture.h"

namespace online_test {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace table_arrivals_cases {

using online::g_ytSession;

const std::string kLeisure = Gbk("休闲厅");
const std::string kJuyi = Gbk("聚义堂");
const std::string kHuashan = Gbk("华山");
const std::string kPeach = Gbk("桃花岛");
const std::string kWatcherLeaves = Gbk(" 离 开 观 战 >");
const std::string kWatcherJoins = Gbk(" 加 入 观 战. >");
const std::string kRedTaken = Gbk(" 加 入 红 方 >");
const std::string kBlackTaken = Gbk(" 加 入 黑 方 >");
const std::string kZhang = Gbk("张三");
const std::string kMember = Gbk("[会员]");
const std::string kLevel9 = Gbk("9级");
const std::string kLi = Gbk("李四");
const std::string kLevel3 = Gbk("3级");

class TableArrivalTest : public OnlineFixture {
protected:
    void Parse(const std::string& text) { m_dispatcher.ParseServerText(text); }
    // A list of count tables numbered from first, in room.
    static void ListTables(const std::string& room, int first, int count) {
        SetRoom(room);
        g_ytSession.Texts([&](online::SessionTexts& t) {
            for (int i = 0; i < count; ++i) t.m_tables[static_cast<std::size_t>(i)].m_nTable = first + i;
        });
    }
    static void SetUserTable(int table) {
        g_ytSession.Texts([&](online::SessionTexts& t) { t.m_szTable = std::to_string(table); });
        g_ytSession.m_bAtTable = 1;
    }
    static online::SessionTexts Texts() { return g_ytSession.Snapshot(); }
    static int Observers(std::size_t row) { return Texts().m_tables[row].m_nObservers; }

    online::ServerLineDispatcher m_dispatcher{FrameContext(&m_frame)};
};

TEST_F(TableArrivalTest, JoiningAsWatcherCountsTheUserAndShowsTheStatusFirst) {
    ListTables(kLeisure, 1, 100);
    Parse("< 12 You Join As Obs >");
    EXPECT_EQ(Observers(11), 1);
    EXPECT_FALSE(m_frame.Statuses().empty());
    EXPECT_GE(m_frame.TableLists(), 1);
}

TEST_F(TableArrivalTest, WatchersOfTheUserTableAreCountedWithoutLowerBound) {
    ListTables(kLeisure, 1, 100);
    SetUserTable(12);
    Parse("< 12 someone" + kWatcherLeaves);
    EXPECT_EQ(Observers(11), -1);
    Parse("< 12 someone" + kWatcherJoins);
    Parse("< 12 other" + kWatcherJoins);
    EXPECT_EQ(Observers(11), 1);
}

TEST_F(TableArrivalTest, AnotherTablesNewsChangesNothingAndTellsNobody) {
    ListTables(kLeisure, 1, 100);
    SetUserTable(12);
    g_ytSession.Texts([](online::SessionTexts& t) {
        t.m_szRedName = "me(2D)";
        t.m_playerInfo[0].m_nRating = 1500;
        t.m_playerInfo[1].m_nRating = 1400;
    });
    const int tableLists = m_frame.TableLists();
    Parse("< 7 someone" + kWatcherJoins);
    Parse("< 7 " + kLi + "(" + kLevel3 + ") 1650 0 35" + kRedTaken);
    Parse("< 7 Side Reset >");
    Parse("< 7 BuJuType fast x");
    const online::SessionTexts t = Texts();
    EXPECT_EQ(t.m_szRedName, "me(2D)");
    EXPECT_EQ(t.m_playerInfo[0].m_nRating, 1500);
    EXPECT_EQ(t.m_playerInfo[1].m_nRating, 1400);
    EXPECT_EQ(t.m_tables[6].m_nObservers, 0);
    EXPECT_TRUE(t.m_tables[6].m_szRed.empty());
    EXPECT_TRUE(t.m_tables[6].m_szType.empty());
    // The user's table sees these lines too, as lines at the table: they refresh the table pane,
    // but no event was counted.
    EXPECT_EQ(m_frame.TableLists() - tableLists, 4);
}

TEST_F(TableArrivalTest, SideResetExchangesThePlayerRowsAndTheRecordsSeats) {
    ListTables(kLeisure, 1, 100);
    SetUserTable(12);
    g_ytSession.Texts([](online::SessionTexts& t) {
        t.m_playerInfo[0].m_szName = "red(1D)";
        t.m_playerInfo[0].m_nRating = 1500;
        t.m_playerInfo[0].m_nDefendScore = 10;
        t.m_playerInfo[0].m_nTimeLeft = 600;
        t.m_playerInfo[1].m_szName = "black(2D)";
        t.m_playerInfo[1].m_nRating = 1400;
        t.m_playerInfo[1].m_nDefendScore = 20;
        t.m_playerInfo[1].m_nTimeLeft = 300;
        t.m_tables[11].m_szRed = "red";
        t.m_tables[11].m_szRedLevel = "1D";
        t.m_tables[11].m_szBlack = "black";
        t.m_tables[11].m_szBlackLevel = "2D";
    });
    Parse("< 12 Side Reset >");
    const online::SessionTexts t = Texts();
    EXPECT_EQ(t.m_playerInfo[0].m_szName, "black(2D)");
    EXPECT_EQ(t.m_playerInfo[0].m_nRating, 1400);
    EXPECT_EQ(t.m_playerInfo[0].m_nDefendScore, 20);
    EXPECT_EQ(t.m_playerInfo[0].m_nTimeLeft, 600);  // the times stay with the seat
    EXPECT_EQ(t.m_playerInfo[1].m_szName, "red(1D)");
    EXPECT_EQ(t.m_tables[11].m_szRed, "black");
    EXPECT_EQ(t.m_tables[11].m_szRedLevel, "2D");
    EXPECT_EQ(t.m_tables[11].m_szBlack, "red");
    EXPECT_EQ(t.m_tables[11].m_szBlackLevel, "1D");
}

TEST_F(TableArrivalTest, TheTypeIsTheWordFollowedByABlank) {
    ListTables(kLeisure, 1, 100);
    SetUserTable(12);
    Parse("< 12 BuJuType slow set by host");
    EXPECT_EQ(Texts().m_tables[11].m_szType, "slow");
    Parse("< 12 BuJuType fast");
    EXPECT_TRUE(Texts().m_tables[11].m_szType.empty());
}

TEST_F(TableArrivalTest, ASeatedPlayerLosesTheTagAndFillsTheSeat) {
    ListTables(kLeisure, 1, 100);
    SetUserTable(12);
    Parse("< 12 " + kLi + "(" + kLevel3 + ") 1650 0 35" + kBlackTaken);
    Parse("< 12 " + kZhang + kMember + "(" + kLevel9 + ") 1800 0 7" + kRedTaken);
    const online::SessionTexts t = Texts();
    EXPECT_EQ(t.m_szBlackName, kLi + "(" + kLevel3 + ")");
    EXPECT_EQ(t.m_playerInfo[1].m_nRating, 1650);
    EXPECT_EQ(t.m_playerInfo[1].m_nDefendScore, 35);
    EXPECT_EQ(t.m_tables[11].m_szBlack, kLi);
    EXPECT_EQ(t.m_tables[11].m_szBlackLevel, kLevel3);
    EXPECT_EQ(t.m_szRedName, kZhang + "(" + kLevel9 + ")");
    EXPECT_EQ(t.m_tables[11].m_szRed, kZhang);
    EXPECT_EQ(t.m_tables[11].m_szRedLevel, kLevel9);
    EXPECT_EQ(t.m_playerInfo[0].m_nDefendScore, 7);
}

TEST_F(TableArrivalTest, ATagAtTheTokensStartStays) {
    ListTables(kLeisure, 1, 100);
    SetUserTable(12);
    Parse("< 12 [vip]abc(2D) 1700 0 5" + kRedTaken);
    const online::SessionTexts t = Texts();
    EXPECT_EQ(t.m_szRedName, "[vip]abc(2D)");
    EXPECT_EQ(t.m_tables[11].m_szRed, "[vip]abc");
    EXPECT_EQ(t.m_playerInfo[0].m_nRating, 1700);
}

// Where each room keeps the user's table in its list.
struct RowCase {
    std::string room;
    int first;
    int count;
    int table;
    int row;  // -1: no record changes
};

class TableRowTest : public TableArrivalTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(TableRowTest, TheRoomsNumberingChoosesTheRecord) {
    const RowCase& c = GetParam();
    ListTables(c.room, c.first, c.count);
    SetUserTable(c.table);
    Parse("< " + std::to_string(c.table) + " x" + kWatcherJoins);
    const online::SessionTexts t = Texts();
    for (std::size_t i = 0; i < online::kTableCount; ++i)
        EXPECT_EQ(t.m_tables[i].m_nObservers, static_cast<int>(i) == c.row ? 1 : 0) << "record " << i;
}

INSTANTIATE_TEST_SUITE_P(Rooms, TableRowTest,
                         ::testing::Values(RowCase{kPeach, 1, 50, 100, 49}, RowCase{kPeach, 1, 50, 137, 36},
                                           RowCase{kJuyi, 201, 40, 230, 29}, RowCase{kJuyi, 101, 100, 150, 49},
                                           RowCase{kJuyi, 1, 60, 30, -1}, RowCase{kHuashan, 1, 50, 50, 49},
                                           RowCase{kHuashan, 1, 50, 51, -1}, RowCase{kLeisure, 1, 100, 121, -1},
                                           RowCase{"elsewhere", 1, 100, 12, -1}));

TEST_F(TableArrivalTest, OutsideTheRoomListsTheJoinIsShownButNoListIsSent) {
    ListTables("elsewhere", 1, 100);
    const int tableLists = m_frame.TableLists();
    Parse("< 12 You Join As Obs >");
    EXPECT_FALSE(m_frame.Statuses().empty());
    // The user is at the table now: the line refreshes the table pane once as a line at the table.
    EXPECT_EQ(m_frame.TableLists() - tableLists, 1);
    EXPECT_EQ(Observers(11), 0);
}

}  // namespace table_arrivals_cases
}  // namespace
}  // namespace online_test
