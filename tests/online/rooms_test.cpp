// Room recognition from the server's prompts, and the room's table list.
#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "online/room_recognition.h"
#include "online/server_dispatcher.h"
#include "online/server_texts.h"
#include "online/table_list.h"
#include "online_fixture.h"
#include "platform/format_text.h"

namespace online_test {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace rooms_cases {

using online::g_ytSession;

// Room names spelled out apart from the program's texts.
const std::string kJuyi = Gbk("聚义堂");
const std::string kLeisure = Gbk("休闲厅");
const std::string kStarSea = Gbk("星海湖");
const std::string kHuashan = Gbk("华山");
const std::string kKyoto = Gbk("大京都");
const std::string kPeach = Gbk("桃花岛");
const std::string kYueyang = Gbk("岳阳楼");

std::string Room() {
    return g_ytSession.Texts([](auto& t) { return t.m_szRoom.str(); });
}

class RoomTest : public OnlineFixture {};

TEST_F(RoomTest, PromptsSetTheRoomAndTheArenaFlag) {
    struct Case {
        std::string line;
        std::string room;
        int arena;
    };
    const Case cases[] = {
        {kLeisure + "% * welcome", kLeisure, 0},
        {kPeach + "!%", kPeach, 1},
        {kPeach + "%", kPeach, 1},
        {"x !% y", "", 1},                             // "!%" without a room
        {"!% " + kHuashan + " is open", kHuashan, 0},  // after "!%" an ordinary name counts alone
        {kStarSea + "!%", kStarSea, 0},
        {kYueyang + "% " + kJuyi + "%", kJuyi, 0},  // the ordinary group wins
        {kKyoto + "%", kKyoto, 0},
        {"IXPA%", "IXPA", 0},  // no byte of the longer name remains
    };
    for (const Case& c : cases) {
        SetRoom(kJuyi);
        g_ytSession.m_bArenaRoom = 5;
        online::RecognizeRoom(c.line);
        EXPECT_EQ(Room(), c.room) << c.line;
        EXPECT_EQ(g_ytSession.m_bArenaRoom, c.arena) << c.line;
    }
}

TEST_F(RoomTest, LinesWithoutAPromptChangeNothing) {
    const std::string lines[] = {
        kHuashan + " without its mark",
        ") " + kJuyi + "% Moves 12 Ends",  // a record summary
    };
    for (const std::string& line : lines) {
        SetRoom(kLeisure);
        g_ytSession.m_bArenaRoom = 0;
        online::RecognizeRoom(line);
        EXPECT_EQ(Room(), kLeisure) << line;
        EXPECT_EQ(g_ytSession.m_bArenaRoom, 0) << line;
    }
}

const std::string kHeader = Gbk("[ 桌号  红方      级  黑方      级  类型        观 ]");

std::string Row(int table) {
    return platform::FormatText("   %d  red%d[3]  1800  NO  NO  fast  %d", table, table, table % 7);
}

class TableListTest : public OnlineFixture {
protected:
    void Parse(const std::string& text) { m_dispatcher.ParseServerText(text); }
    std::vector<online::YTTableInfo> Tables() const {
        const auto tables = g_ytSession.Texts([](auto& t) { return t.m_tables; });
        return {tables.begin(), tables.end()};
    }
    // A prompt, a header and rows first..last; the rows are one text, as they arrive.
    void SendList(const std::string& room, int first, int last) {
        std::string text = room + "%\r\n" + kHeader + "\r\n";
        for (int t = first; t <= last; ++t) text += Row(t) + "\r\n";
        Parse(text);
    }

    online::OnlineContext m_context = FrameContext(&m_frame);
    online::ServerLineDispatcher m_dispatcher{m_context};
};

TEST_F(TableListTest, HundredRowsInTheLeisureRoomGiveOneUpdate) {
    SendList(kLeisure, 1, 101);
    // The 101st row line completes the list and is not stored.
    EXPECT_EQ(m_frame.TableLists(), 1);
    EXPECT_EQ(g_ytSession.m_nTableRow, 0);
    const auto tables = Tables();
    EXPECT_EQ(tables[0].m_nTable, 1);
    EXPECT_EQ(tables[0].m_szRed.str(), "red1");
    EXPECT_EQ(tables[0].m_szRedLevel.str(), "1800");
    EXPECT_EQ(tables[0].m_szBlack.str(), "");
    EXPECT_EQ(tables[0].m_szBlackLevel.str(), "");
    EXPECT_EQ(tables[0].m_szType.str(), "fast");
    EXPECT_EQ(tables[0].m_nObservers, 1);
    EXPECT_EQ(tables[99].m_nTable, 100);
    EXPECT_EQ(tables[99].m_nObservers, 100 % 7);
    EXPECT_EQ(tables[100].m_nTable, 0);
    Parse(Row(102));
    EXPECT_EQ(Tables()[100].m_nTable, 0);
    EXPECT_EQ(m_frame.TableLists(), 1);
}

TEST_F(TableListTest, ListSizesByRoom) {
    struct Case {
        std::string room;
        int first;
        int rows;  // rows stored before the next line completes the list; 0: no limit
    };
    const Case cases[] = {
        {kJuyi, 1, 100},  {kJuyi, 101, 100}, {kJuyi, 201, 102},  {kHuashan, 1, 50}, {kPeach, 1, 50},
        {kKyoto, 1, 120}, {"IXPA", 1, 120},  {kStarSea, 1, 100}, {kJuyi, 301, 0},  // last: a list without an end stays
                                                                                   // open
    };
    for (const Case& c : cases) {
        const int before = m_frame.TableLists();
        const int count = c.rows ? c.rows : 120;
        SendList(c.room, c.first, c.first + count - 1);
        EXPECT_EQ(m_frame.TableLists(), before) << c.room << " " << c.first;
        Parse("trailing line");
        EXPECT_EQ(m_frame.TableLists(), before + (c.rows ? 1 : 0)) << c.room << " " << c.first;
        EXPECT_EQ(Tables()[static_cast<std::size_t>(count - 1)].m_nTable, c.first + count - 1) << c.room;
    }
}

TEST_F(TableListTest, ASecondHeaderStartsAgainAndRowsBeyondTheListAreDropped) {
    SendList(kJuyi, 301, 330);
    Parse(kHeader);
    EXPECT_EQ(Tables()[0].m_nTable, 0);
    EXPECT_EQ(g_ytSession.m_nTableRow, 1);
    // A room without a limit: rows beyond the 120 records have no place.
    std::string rows;
    for (int t = 301; t <= 430; ++t) rows += Row(t) + "\r\n";
    Parse(rows);
    EXPECT_EQ(Tables()[119].m_nTable, 420);
    EXPECT_EQ(m_frame.TableLists(), 0);
}

TEST_F(TableListTest, RowShapes) {
    struct Case {
        std::string line;
        std::string red, redLevel, black, blackLevel, type;
        int observers;
    };
    const std::string longName(40, 'n');
    const Case cases[] = {
        {" 12 alice[x] 1900 bob 2000 slow 3", "alice", "1900", "bob", "2000", "slow", 3},
        {" 12 NO NO bob 2000", "", "", "bob", "2000", "", 0},  // " NO " and missing columns
        {" 7 NOBODY[1] 1 [x]y 2 t 1", "", "1", "", "2", "t", 1},
        {" 7 " + longName + "[1] 12345678901234567890 b 2 t 1", std::string(31, 'n'), "123456789012345", "b", "2", "t",
         1},
    };
    const std::string notRows[] = {
        "12 alice[x] 1900 bob 2000 slow 3",  // no leading blank
        " 0 alice[x] 1900 bob 2000 slow 3",  // table 0
        " 12 alice 1900 bob 2000 slow 3",    // neither brackets nor " NO "
    };
    for (const std::string& line : notRows) EXPECT_FALSE(online::ParseTableRow(line)) << line;
    for (const Case& c : cases) {
        const auto row = online::ParseTableRow(c.line);
        ASSERT_TRUE(row) << c.line;
        EXPECT_EQ(row->m_szRed.str(), c.red) << c.line;
        EXPECT_EQ(row->m_szRedLevel.str(), c.redLevel.substr(0, 15)) << c.line;
        EXPECT_EQ(row->m_szBlack.str(), c.black) << c.line;
        EXPECT_EQ(row->m_szBlackLevel.str(), c.blackLevel) << c.line;
        EXPECT_EQ(row->m_szType.str(), c.type) << c.line;
        EXPECT_EQ(row->m_nObservers, c.observers) << c.line;
    }
}

}  // namespace rooms_cases
}  // namespace
}  // namespace online_test
