// The game-database run over the generated tree (see builder_tree_test.cpp for its files).
#include <sstream>

#include "book/djk_tables.h"
#include "builder_fixture.h"
#include "core/fen.h"
#include "core/notation.h"

namespace {

constexpr const char* kDjkSchema =
    "CREATE TABLE djkbk([vkeyh] INTEGER, [vkeyl] INTEGER, [vno] INTEGER, [vstep] INTEGER, [vnextmove] INTEGER)\n"
    "CREATE TABLE djkii([vno] INTEGER, [vred] BLOB, [vblack] BLOB, [vecco] INTEGER, [vdate] DOUBLE, "
    "[vdelete] INTEGER, [vresult] INTEGER, [vver] INTEGER, [vsize] INTEGER, [vunknown] INTEGER)\n"
    "CREATE TABLE djkis([vno] INTEGER, [vfen] BLOB, [vstep] BLOB)\n"
    "CREATE INDEX idxbk1 on djkbk(vkeyh)\n"
    "CREATE INDEX idxbk2 on djkbk(vkeyl)\n"
    "CREATE INDEX idxbk3 on djkbk(vno)\n"
    "CREATE INDEX idxbk4 on djkbk(vnextmove)\n"
    "CREATE INDEX idxii1 on djkii(vno)\n"
    "CREATE INDEX idxii2 on djkii(vdelete)\n"
    "CREATE INDEX idxii3 on djkii(vresult)\n"
    "CREATE INDEX idxis on djkis(vno)\n";

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

}  // namespace

class DjkBuilderTest : public BuilderTest {
protected:
    DjkBuilderTest() { m_settings.m_nType = kGameDatabaseType; }
    std::string DjkSql(const std::string& command) const { return Sql(command, Djk()); }
};

// Every game the reader accepts is stored, the 24-move game too (the book's line test does not
// apply), numbered in walking order: a 1, b 2, m24 3, c 4, the copy of a 5, d 6.
TEST_F(DjkBuilderTest, FillsTheThreeTablesInWalkingOrder) {
    MakeTree();
    EXPECT_EQ(Run(), 0) << m_builder->Error();
    EXPECT_EQ(m_builder->Error(), "");
    EXPECT_EQ(DjkSql("select sql from sqlite_master order by type desc, name;"), kDjkSchema);
    EXPECT_EQ(DjkSql("pragma integrity_check;"), "ok\n");
    EXPECT_EQ(DjkSql("pragma journal_mode;"), "wal\n");
    EXPECT_EQ(DjkSql("select vno, vresult, vecco, vdelete, vver, vsize, vunknown from djkii order by vno;"),
              "1|1|0|0|11|32|0\n2|2|0|0|11|32|0\n3|1|0|0|11|32|0\n4|3|0|0|11|32|0\n5|1|0|0|11|32|0\n6|1|0|0|11|32|0\n");
    // 王天一 is three characters: 9 bytes of UTF-8, no terminator.
    EXPECT_EQ(DjkSql("select hex(vred), length(vred), vblack from djkii where vno=1;"), Hex("王天一") + "|9|B\n");
    // 2016-07-10; 2016-02-30 is no day, so the month's first day is stored.
    EXPECT_EQ(DjkSql("select vdate from djkii where vno in (1,2) order by vno;"), "42561.0\n42401.0\n");
    EXPECT_EQ(DjkSql("select count(*) from djkbk group by vno order by vno;"), "40\n40\n24\n40\n40\n40\n");
    // A game has a position row for each of its plies, with the move its game's move list holds
    // at that ply (the rows are written several to a statement).
    EXPECT_EQ(DjkSql("select count(*) from (select count(*) n, count(distinct vstep) plies, min(vstep) first, "
                     "max(vstep) last from djkbk group by vno) where plies <> n or first <> 0 or last <> n - 1;"),
              "0\n");
    EXPECT_EQ(DjkSql("select count(*) from djkbk b join djkis s on s.vno = b.vno "
                     "where hex(substr(s.vstep, 2 * b.vstep + 3, 2)) = printf('%02X%02X', b.vnextmove & 255, "
                     "b.vnextmove >> 8);"),
              "224\n");

    // The start position's 69 characters keep their first 64, up to the blank after the first dash.
    const std::string startFen = START_FEN;
    EXPECT_EQ(DjkSql("select hex(vfen), length(vstep) from djkis where vno=1;"),
              Hex(startFen.substr(0, 64)) + "|4096\n");
    // Entry 0 is 0, entry 1 the first move, low byte first; entries past the last move are 0.
    const unsigned h2e2 = MoveOf("h2e2"), h9g7 = MoveOf("h9g7");
    const std::string firstEntries =
        Hex(std::string{'\0', '\0', static_cast<char>(h2e2 & 0xFF), static_cast<char>(h2e2 >> 8),
                        static_cast<char>(h9g7 & 0xFF), static_cast<char>(h9g7 >> 8)});
    EXPECT_EQ(DjkSql("select hex(substr(vstep, 1, 6)), hex(substr(vstep, 83, 4)) from djkis where vno=1;"),
              firstEntries + "|00000000\n");

    // The position rows: the halves of the key before each move as signed 32-bit numbers.
    auto game = std::make_unique<CChessGame>();
    ASSERT_EQ(SetPosition(START_FEN, game.get()), 1);
    const auto high = static_cast<std::int32_t>(game->m_key >> 32), low = static_cast<std::int32_t>(game->m_key);
    EXPECT_EQ(DjkSql("select vkeyh, vkeyl, vnextmove from djkbk where vno=1 and vstep=0;"),
              std::to_string(high) + "|" + std::to_string(low) + "|" + std::to_string(h2e2) + "\n");
    EXPECT_EQ(DjkSql("select count(*) from djkbk where vkeyh=" + std::to_string(high) +
                     " and vkeyl=" + std::to_string(low) + ";"),
              "6\n");
    // Each row holds the position its game stood in before the row's move.
    const std::string rows = DjkSql("select vkeyh, vkeyl, vnextmove from djkbk where vno=1 order by vstep;");
    std::istringstream lines(rows);
    int plies = 0;
    for (std::string line; std::getline(lines, line); ++plies) {
        const auto key = static_cast<std::uint64_t>(game->m_key);
        ASSERT_EQ(line.substr(0, line.rfind('|')), std::to_string(static_cast<std::int32_t>(key >> 32)) + "|" +
                                                       std::to_string(static_cast<std::int32_t>(key & 0xFFFFFFFF)))
            << "ply " << plies;
        game->MakeMove(static_cast<MOVE>(std::stoi(line.substr(line.rfind('|') + 1))));
    }
    EXPECT_EQ(plies, 40);
    // A position's rows lie together, its games in number order: the start position's six rows
    // follow one another, so that a query reads them from a page or two rather than a page a game.
    EXPECT_EQ(DjkSql("select group_concat(vno, ' '), max(rowid) - min(rowid) from (select rowid, vno from djkbk "
                     "where vkeyh=" +
                     std::to_string(high) + " and vkeyl=" + std::to_string(low) + " order by rowid);"),
              "1 2 3 4 5 6|5\n");

    const BuilderCounts& c = m_builder->Counts();
    EXPECT_EQ(c.gamesAccepted, 6);
    EXPECT_EQ(c.positions, 224);
    EXPECT_EQ(m_events.questions.size(), 0u) << "a new game database overwrites nothing";
    const std::string log = Utf8(m_builder->Log());
    EXPECT_EQ(log.rfind("==========开始制作对局库==========\r\n请稍候...\r\n" + Records() +
                            " 目录中，棋谱文件数目：11 个\r\n\r\n写库用时： ",
                        0),
              0u)
        << log;
    EXPECT_NE(log.find("统计——红胜: 4  和棋: 1  黑胜: 1  过滤: 5 \r\n合法棋谱数: 6 个\r\n"
                       "未收入的棋谱：5 局（无结果：1 局  被过滤：2 局  无法读取或着法不合法：2 局）\r\n"
                       "\r\n========== 对局库制作成功！ ==========\r\n"
                       "提示：在菜单\"引擎-引擎设置\"中可设置对局库(开局/对局库设置)！\r\n\r\n对局库文件保存在： " +
                       Djk() + "\r\n\r\n"),
              std::string::npos)
        << log;
}

// A merge continues after the largest game number plus one: after 40 the first new game is 42.
TEST_F(DjkBuilderTest, MergeNumbersAfterTheLargestGamePlusOne) {
    MakeTree();
    ASSERT_EQ(Run(), 0);
    DjkSql("update djkis set vno=40 where vno=6;");
    m_settings.m_bCombine = 1;
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(m_builder->Error(), "");
    EXPECT_EQ(Utf8(m_events.questions.back().text), "合并所选棋谱到对局库 " + Djk() + " , 确定继续吗?");
    EXPECT_EQ(DjkSql("select group_concat(vno) from (select vno from djkii order by vno);"),
              "1,2,3,4,5,6,42,43,44,45,46,47\n");
    EXPECT_EQ(DjkSql("select count(*) from djkbk;"), "448\n");
}

// Files and folders named in Chinese, as players' record files are, are read like any other.
TEST_F(DjkBuilderTest, ReadsFilesNamedInChinese) {
    const std::filesystem::path folder = m_folder / "records" / "全国赛";
    std::filesystem::create_directories(folder);
    WriteGameFile(folder / "王天一 胜 郑惟桐.pgn",
                  {{"h2e2", "h9g7"}, 40, 11, 1, Gbk("王天一"), Gbk("郑惟桐"), "2016-07-10"});
    WriteGameFile(folder / "许银川 和 吕钦.xqf", {{"b2e2", "b9c7"}, 40, 17, 2, "R", "B", "2016-07-10"});
    EXPECT_EQ(Run(), 0) << m_builder->Error();
    EXPECT_EQ(DjkSql("select group_concat(vresult) from (select vresult from djkii order by vno);"), "1,2\n");
    EXPECT_EQ(DjkSql("select count(*) from djkbk;"), "80\n");
}

// A record that gives no date (an empty or unknown tag, or 1900-01-01, which this program's saves
// once wrote for either) is stored undated: the pane and the export then show no date for it.
TEST_F(DjkBuilderTest, ARecordWithoutADateIsStoredUndated) {
    const std::filesystem::path folder = m_folder / "records";
    std::filesystem::create_directories(folder);
    WriteGameFile(folder / "a.pgn", {{"h2e2", "h9g7"}, 40, 11, 1, "R", "B", ""});
    WriteGameFile(folder / "b.pgn", {{"h2e2", "b9c7"}, 40, 12, 2, "R", "B", "????.??.??"});
    WriteGameFile(folder / "c.pgn", {{"c3c4"}, 40, 13, 3, "R", "B", "2016-07-10"});
    WriteGameFile(folder / "d.pgn", {{"g3g4"}, 40, 14, 1, "R", "B", "1900-01-01"});
    EXPECT_EQ(Run(), 0) << m_builder->Error();
    EXPECT_EQ(DjkSql("select group_concat(vdate) from (select vdate from djkii order by vno);"),
              "0.0,0.0,42561.0,0.0\n");
}

// Whoever holds the game database lets it go before a merge copies it and takes it up again
// once the merged file is in place: what it wrote up to letting go (a game deleted in the pane)
// is in the merged file, and on taking it up it finds the merged games.
TEST_F(DjkBuilderTest, HoldersLetTheFileGoForTheWholeRun) {
    MakeTree();
    ASSERT_EQ(Run(), 0);
    m_events.fileEvents.clear();
    m_events.onRelease = [&](const std::string& path) { Sql("update djkii set vdelete=1 where vno=2;", path); };
    std::string gamesOnReopening;
    m_events.onReopen = [&](const std::string& path) { gamesOnReopening = Sql("select count(*) from djkii;", path); };
    m_settings.m_bCombine = 1;
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(m_builder->Error(), "");
    EXPECT_EQ(m_events.fileEvents, (std::vector<std::string>{"release " + Djk(), "reopen " + Djk()}));
    EXPECT_EQ(gamesOnReopening, "12\n");
    EXPECT_EQ(DjkSql("select group_concat(vno) from (select vno from djkii where vdelete=1 order by vno);"), "2\n");
}

// A merge into a file without the game-database tables is refused; the file stays as it was.
TEST_F(DjkBuilderTest, MergeIntoAFileWithoutTheTablesFailsAndKeepsTheFile) {
    MakeTree();
    std::filesystem::create_directories(m_folder / "out" / "DJK");
    Sql("create table other(x); insert into other values(7);", Djk());
    m_settings.m_bCombine = 1;
    EXPECT_EQ(Run(), 0);
    EXPECT_NE(m_builder->Error(), "");
    EXPECT_EQ(DjkSql("select * from other;"), "7\n");
    EXPECT_EQ(DjkSql("select count(*) from sqlite_master;"), "1\n");
    EXPECT_EQ(LeftBuildFiles(Djk()), std::vector<std::string>{});
}

// Dates and start positions as the tables keep them.
TEST(DjkTables, OleDatesAndStartBlobs) {
    EXPECT_EQ(OleDateOf("1899-12-30"), 0);
    EXPECT_EQ(OleDateOf("1900-01-01"), 2);
    EXPECT_EQ(OleDateOf("2016-02-29"), 42429);
    EXPECT_EQ(OleDateOf("2015-02-29"), 42036);  // 2015-02-01
    EXPECT_EQ(OleDateOf("2016-13-01"), 0);
    EXPECT_EQ(OleDateOf("99-01-01"), 0);
    EXPECT_EQ(OleDateOf(""), 0);
    EXPECT_EQ(OleDateOf("2016-07"), 42552);  // no day: the month's first

    const std::string shortFen = "4k4/9/9/9/9/9/9/9/9/4K4 w - - 0 1";
    EXPECT_EQ(DjkFenBlob(shortFen), shortFen + std::string(64 - shortFen.size(), '\0'));
    // A placement so long that the side letter would fall past the 64 bytes is kept whole.
    const std::string longFen =
        "rnbakabnr/1c1c1c1c1/1c1c1c1c1/p1p1p1p1p/1p1p1p1p1/P1P1P1P1P/1P1P1P1P1/1C5C1/9/RNBAKABNR b - - 0 1";
    EXPECT_EQ(DjkFenBlob(longFen), longFen);
}
