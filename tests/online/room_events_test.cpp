// The room's announcements in the Chinese and the English form keeping the table list current.
#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "online/server_dispatcher.h"
#include "online_fixture.h"

namespace online_test {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace room_events_cases {

using online::g_ytSession;

const std::string kJuyi = Gbk("聚义堂");
const std::string kLeisure = Gbk("休闲厅");
const std::string kHuashan = Gbk("华山");
const std::string kKyoto = Gbk("大京都");
const std::string kBlackDragon = Gbk("黑龙潭");
const std::string kYueyang = Gbk("岳阳楼");
const std::string kPeach = Gbk("桃花岛");

const std::string kNo = Gbk("{ * 第 ");
const std::string kTableMark = Gbk(" 桌 ");
const std::string kStagePlace = Gbk(" 关 第 ");
const std::string kPlaceMark = Gbk(" 台 ");
const std::string kJoinRed = Gbk(" 加 入 红 方 }");
const std::string kJoinBlack = Gbk(" 加 入 黑 方 }");
const std::string kLeaveRed = Gbk(" 离 开 红 方 }");
const std::string kJoinWatch = Gbk(" 加 入 观 战 }");
const std::string kLeaveWatch = Gbk(" 离 开 观 战 }");

// "{ * 第 T 桌 player event" and "{ * 第 S 关 第 P 台 player event".
std::string TableEvent(int table, const std::string& player, const std::string& event) {
    return kNo + std::to_string(table) + kTableMark + player + event;
}
std::string StageEvent(int stage, int place, const std::string& player, const std::string& event) {
    return kNo + std::to_string(stage) + kStagePlace + std::to_string(place) + kPlaceMark + player + event;
}

class RoomEventTest : public OnlineFixture {
protected:
    // The room and a list of `count` tables from `first`, every seat free.
    void SetList(const std::string& room, int first, int count = 120) {
        SetRoom(room);
        g_ytSession.Texts([&](online::SessionTexts& t) {
            t.m_tables = {};
            for (int i = 0; i < count; ++i) t.m_tables[static_cast<std::size_t>(i)].m_nTable = first + i;
        });
    }
    online::YTTableInfo Table(int index) const {
        return g_ytSession.Texts([&](auto& t) { return t.m_tables[static_cast<std::size_t>(index)]; });
    }
    void SetUserTable(const std::string& table, int stage = 0) {
        g_ytSession.Texts([&](online::SessionTexts& t) { t.m_szTable = table; });
        g_ytSession.m_nStage = stage;
    }
    void Parse(const std::string& line) { m_dispatcher.ParseServerText(line); }

    std::vector<int> m_joins;
    online::OnlineContext m_context = FrameContext(&m_frame, nullptr, [this](int table) { m_joins.push_back(table); });
    online::ServerLineDispatcher m_dispatcher{m_context};
};

TEST_F(RoomEventTest, RedSeatInTheLeisureRoomDropsTheBracketedPart) {
    SetList(kLeisure, 50);
    Parse(TableEvent(12, "king[vip](1800)", kJoinRed));
    EXPECT_EQ(Table(11).m_szRed.str(), "king");
    EXPECT_EQ(Table(11).m_szRedLevel.str(), "1800");
    EXPECT_EQ(m_frame.TableLists(), 1);
    EXPECT_EQ(m_joins, std::vector<int>{12});
    Parse(TableEvent(12, "", kLeaveRed));
    EXPECT_EQ(Table(11).m_szRed.str(), "");
    EXPECT_EQ(Table(11).m_szRedLevel.str(), "");
    EXPECT_EQ(m_joins, (std::vector<int>{12, 12}));
}

TEST_F(RoomEventTest, RecordLookupByRoom) {
    struct Case {
        std::string room;
        int first;
        int count;
        int table;
        const std::string& event;
        int record;  // -1: dropped
    };
    const Case cases[] = {
        {kJuyi, 201, 102, 250, kJoinBlack, 49},
        {kJuyi, 1, 100, 150, kJoinBlack, -1},
        {kJuyi, 1, 100, 100, kJoinBlack, 99},
        {kHuashan, 1, 50, 45, kJoinBlack, 44},
        {kHuashan, 1, 50, 45, kJoinWatch, -1},  // watchers count up to the fortieth table
        {kHuashan, 1, 50, 40, kJoinWatch, 39},
        {kYueyang, 1, 50, 3, kJoinBlack, -1},     // the arena rooms use the stage form
        {kLeisure, 1, 100, 121, kJoinBlack, -1},  // beyond the list's records
        {kBlackDragon, 1, 100, 0, kJoinBlack, -1},
    };
    SetUserTable("999");
    for (const Case& c : cases) {
        SetList(c.room, c.first, c.count);
        const int before = m_frame.TableLists();
        Parse(TableEvent(c.table, "p(1)", c.event));
        EXPECT_EQ(m_frame.TableLists(), before + (c.record >= 0 ? 1 : 0)) << c.room << " " << c.table;
        if (c.record < 0) continue;
        const online::YTTableInfo t = Table(c.record);
        EXPECT_TRUE(t.m_szBlack.str() == "p" || t.m_nObservers == 1) << c.room << " " << c.table;
    }
}

TEST_F(RoomEventTest, StageFormCountsOnlyForTheUsersStage) {
    SetList(kPeach, 1, 50);
    g_ytSession.m_nStage = 2;
    Parse(StageEvent(2, 23, "p(1900)", kJoinBlack));
    EXPECT_EQ(Table(22).m_szBlack.str(), "p");
    EXPECT_EQ(Table(22).m_szBlackLevel.str(), "1900");
    EXPECT_EQ(m_joins, std::vector<int>{23});
    Parse(StageEvent(3, 24, "q(1)", kJoinBlack));
    EXPECT_EQ(Table(23).m_szBlack.str(), "");
    EXPECT_EQ(m_frame.TableLists(), 1);
}

TEST_F(RoomEventTest, WatchersOfTheUsersOwnTableAreNotCountedHere) {
    SetList(kPeach, 101, 50);
    SetUserTable("123", 3);  // stage 3, place 23
    Parse(StageEvent(3, 23, "w", kJoinWatch));
    EXPECT_EQ(Table(22).m_nObservers, 0);
    EXPECT_EQ(m_frame.TableLists(), 1);
    Parse(StageEvent(3, 24, "w", kJoinWatch));
    EXPECT_EQ(Table(23).m_nObservers, 1);
    Parse(StageEvent(3, 24, "w", kLeaveWatch));
    Parse(StageEvent(3, 24, "w", kLeaveWatch));
    EXPECT_EQ(Table(23).m_nObservers, -1);  // a departure without an arrival
    EXPECT_TRUE(m_joins.empty());
}

TEST_F(RoomEventTest, BeforeJoiningWatchersAreNotCountedButTheListIsRedrawn) {
    SetList(kLeisure, 1);
    Parse(TableEvent(5, "w", kJoinWatch));
    EXPECT_EQ(Table(4).m_nObservers, 0);
    EXPECT_EQ(m_frame.TableLists(), 1);
}

TEST_F(RoomEventTest, FirstEventOfTheLineWins) {
    SetList(kLeisure, 1);
    Parse(TableEvent(3, "a(1)", kLeaveRed + kJoinRed));
    EXPECT_EQ(Table(2).m_szRed.str(), "a");
    EXPECT_EQ(m_frame.TableLists(), 1);
}

TEST_F(RoomEventTest, EnglishLevelResets) {
    SetList(kBlackDragon, 1);
    Parse("{ Table 7 ResetTable BRank 2100 now }");
    EXPECT_EQ(Table(6).m_szBlackLevel.str(), "2100");
    Parse("{ Table 7 ResetTable RRank 1999");  // the value ends the line: no blank after it
    EXPECT_EQ(Table(6).m_szRedLevel.str(), "");
    EXPECT_EQ(m_frame.TableLists(), 2);
    SetList(kLeisure, 1);
    Parse("{ Table 7 ResetTable BRank 2100 now }");
    EXPECT_EQ(Table(6).m_szBlackLevel.str(), "");
    EXPECT_EQ(m_frame.TableLists(), 2);
    SetList(kPeach, 1, 50);
    g_ytSession.m_nStage = 2;
    Parse("{ Stage 2 Table 9 ResetTable RRank 1888 }");
    EXPECT_EQ(Table(8).m_szRedLevel.str(), "1888");
}

TEST_F(RoomEventTest, EnglishSideResets) {
    SetList(kKyoto, 1);
    g_ytSession.Texts([](online::SessionTexts& t) {
        t.m_tables[6].m_szRed = "r";
        t.m_tables[6].m_szRedLevel = "1";
        t.m_tables[6].m_szBlack = "b";
        t.m_tables[6].m_szBlackLevel = "2";
    });
    Parse("{ Table 7 Side Reset }");  // before joining: dropped
    EXPECT_EQ(Table(6).m_szRed.str(), "r");
    SetUserTable("7");
    Parse("{ Table 7 Side Reset }");  // the user's own table
    EXPECT_EQ(Table(6).m_szRed.str(), "r");
    EXPECT_EQ(m_frame.TableLists(), 0);
    SetUserTable("8");
    Parse("{ Table 7 Side Reset }");
    EXPECT_EQ(Table(6).m_szRed.str(), "b");
    EXPECT_EQ(Table(6).m_szRedLevel.str(), "2");
    EXPECT_EQ(Table(6).m_szBlack.str(), "r");
    EXPECT_EQ(Table(6).m_szBlackLevel.str(), "1");
    EXPECT_EQ(m_frame.TableLists(), 1);
    Parse("{ Stage 1 Table 7 Side Reset }");
    EXPECT_EQ(Table(6).m_szRed.str(), "b");
    EXPECT_EQ(m_frame.TableLists(), 1);
}

TEST_F(RoomEventTest, EnglishSeatsAndTypesInHuashan) {
    SetList(kHuashan, 1, 50);
    SetUserTable("3");
    Parse("{ Table 45 ResetTable Type fast }");
    EXPECT_EQ(Table(44).m_szType.str(), "");
    EXPECT_EQ(m_frame.TableLists(), 0);
    Parse("{ Table 45 alice[vip](2000) Join Red From Obs }");
    EXPECT_EQ(Table(44).m_szRed.str(), "alice");
    EXPECT_EQ(Table(44).m_szRedLevel.str(), "2000");
    EXPECT_EQ(Table(44).m_nObservers, -1);
    Parse("{ Table 12 ResetTable Type slow }");
    EXPECT_EQ(Table(11).m_szType.str(), "slow");
    Parse("{ Table 45 alice Leave Red To Obs }");
    EXPECT_EQ(Table(44).m_szRed.str(), "");
    EXPECT_EQ(Table(44).m_nObservers, 0);
    EXPECT_EQ(m_joins, (std::vector<int>{45, 45}));
}

TEST_F(RoomEventTest, EnglishSeatLeftAtTheUsersOwnArenaTable) {
    SetList(kPeach, 101, 50);
    SetUserTable("123", 3);
    g_ytSession.Texts([](online::SessionTexts& t) {
        t.m_tables[22].m_szRed = "r";
        t.m_tables[23].m_szRed = "s";
    });
    Parse("{ Stage 3 Table 23 r Leave Red To Obs }");
    EXPECT_EQ(Table(22).m_szRed.str(), "");
    EXPECT_EQ(Table(22).m_nObservers, 0);
    Parse("{ Stage 3 Table 24 s Leave Red To Obs }");
    EXPECT_EQ(Table(23).m_nObservers, 1);
    EXPECT_EQ(m_joins, (std::vector<int>{23, 24}));
}

}  // namespace room_events_cases
}  // namespace
}  // namespace online_test
