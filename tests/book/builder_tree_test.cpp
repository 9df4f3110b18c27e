// The builder run over a generated folder tree: nested folders, the three record formats, an
// upper-case extension, a byte-identical copy, broken files, games below the minimum length,
// without a result, and with "--" in a name. Files in walking order:
//   a.pgn        h2e2 h9g7 ... 40 moves, red won
//   b.PGN        h2e2 b9c7 ... 40 moves, draw
//   dash.pgn     red player "A--B": rejected
//   m24.pgn      c3c4 ... 24 moves, red won: read, but below the 25 moves a book line needs
//   noresult.pgn no result: rejected
//   short.pgn    10 moves: rejected
//   sub1/c.xqf   b2e2 b9c7 ... (the mirror image of a.pgn's start), black won
//   sub1/dup_of_a.pgn  a copy of a.pgn
//   sub1/deeper/d.mxq  c3c4 ... red won
//   sub2/broken.pgn, sub2/broken.xqf: unreadable
// notes.txt is no record file.
#include <algorithm>
#include <functional>
#include <regex>

#include "base/md5.h"
#include "builder_fixture.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace builder_tree_cases {

struct StoredRow {
    std::string move;
    int score, win, draw, lost, valid, ply;
};

// Rows as RowsUnder prints them, in ascending move order.
std::string Rows(std::vector<StoredRow> rows) {
    std::sort(rows.begin(), rows.end(),
              [](const StoredRow& a, const StoredRow& b) { return MoveOf(a.move) < MoveOf(b.move); });
    std::string text;
    for (const StoredRow& r : rows)
        text += std::to_string(MoveOf(r.move)) + "|" + std::to_string(r.score) + "|" + std::to_string(r.win) + "|" +
                std::to_string(r.draw) + "|" + std::to_string(r.lost) + "|" + std::to_string(r.valid) + "|" +
                std::to_string(r.ply) + "\n";
    return text;
}

// The rows of the three positions the tree's openings share, as the counting rules give them,
// with every game counted n times. The start position is symmetric, so c.xqf's b2e2 counts for
// h2e2 (a and its copy won: 2 + 2, b drew: 1, c lost: -0). After b2e2 stands the mirror image of
// the position after h2e2, met first as the latter, so c.xqf's b9c7 counts as h9g7 there.
void ExpectOpeningRows(const std::function<std::string(const std::string&)>& rowsUnder, int n) {
    EXPECT_EQ(rowsUnder(KeyAfter({})), Rows({{"h2e2", 5 * n, 2 * n, n, n, 1, 1}, {"c3c4", 2 * n, n, 0, 0, 1, 1}}));
    EXPECT_EQ(rowsUnder(KeyAfter({"h2e2"})), Rows({{"h9g7", 2 * n, n, 0, 2 * n, 1, 2}, {"b9c7", n, 0, n, 0, 1, 2}}));
    EXPECT_EQ(rowsUnder(KeyAfter({"b2e2"})), "");
}

std::string WithoutElapsedTime(const std::string& utf8Log) {
    return std::regex_replace(utf8Log, std::regex("用时： \\d+ 天 \\d\\d 小时 \\d\\d 分钟 \\d\\d 秒!"), "用时： T 秒!");
}

constexpr const char* kBookSchema =
    "CREATE INDEX idxkey on qvvyn(vkey)\n"
    "CREATE INDEX idxmv on qvvyn(vmove)\n"
    "CREATE TABLE qvvyn([id] INTEGER PRIMARY KEY AUTOINCREMENT, [vkey] INTEGER, [vmove] INTEGER, [vscore] INTEGER, "
    "[vwin] INTEGER, [vdraw] INTEGER, [vlost] INTEGER, [vvalid] INTEGER, [vmemo] BLOB, [vindex] INTEGER)\n"
    "CREATE TABLE sqlite_sequence(name,seq)\n";

TEST_F(BuilderTest, InMemoryBookOfTheTreeHoldsItsRowsCountsAndReports) {
    MakeTree();
    EXPECT_EQ(Run(), 1) << m_builder->Error();
    const BuilderCounts& c = m_builder->Counts();
    EXPECT_EQ(c.filesFound, 11);
    EXPECT_EQ(c.gamesRead, 9);
    EXPECT_EQ(c.gamesAccepted, 6);
    EXPECT_EQ(c.rejected, 5);
    EXPECT_EQ(c.linesKept, 5);
    EXPECT_EQ(c.duplicates, 2);
    EXPECT_EQ(std::to_string(c.rowsWritten) + "\n", Sql("select count(*) from qvvyn;"));

    EXPECT_EQ(Sql("select sql from sqlite_master where sql is not null order by name;"), kBookSchema);
    EXPECT_EQ(Sql("pragma integrity_check;"), "ok\n");
    EXPECT_EQ(Sql("pragma journal_mode;"), "wal\n");
    ExpectOpeningRows([&](const std::string& key) { return RowsUnder(key); }, 1);
    // Plies 1 to 39 of each 40-move game, never the last move.
    EXPECT_EQ(Sql("select max(vindex) from qvvyn;"), "39\n");
    EXPECT_EQ(LeftBuildFiles(Book()), std::vector<std::string>{});

    // The reports go beside the book; the records folder is only read.
    const std::string records = Records();
    EXPECT_FALSE(std::filesystem::exists(m_folder / "records" / "err.txt"));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "records" / "dup.txt"));
    EXPECT_EQ(ReadBytes(m_folder / "out" / "err.txt"),
              records + "/sub2/broken.pgn\r\n" + records + "/sub2/broken.xqf\r\n");
    const std::string md5 = GetMD5String(ReadBytes(m_folder / "records" / "a.pgn"));
    EXPECT_EQ(Utf8(ReadBytes(m_folder / "out" / "dup.txt")),
              "MD5值重复文件列表如下:\r\n---------------------------------\r\n" + records + "/a.pgn------" + md5 +
                  "\r\n" + records + "/sub1/dup_of_a.pgn------" + md5 + "\r\n");

    const std::string rule = "过滤条件\r\n至少出现盘数: 1  至少赢盘数: 0  至少分数(赢2分,和1分,输0分): 0\r\n";
    EXPECT_EQ(WithoutElapsedTime(Utf8(m_builder->Log())),
              "==========开始制作开局库==========\r\n正在搜集棋谱文件...\r\n" + records +
                  " 目录中，棋谱文件数目：11 个\r\n\r\n正在读取棋谱文件...\r\n"
                  "统计——红胜: 3  和棋: 1  黑胜: 1  过滤: 1 \r\n合法棋谱数: 5 个\r\n"
                  "未收入的棋谱：6 局（无结果：1 局  被过滤：3 局  无法读取或着法不合法：2 局）\r\n"
                  "\r\n正在生成重复棋谱列表...\r\n重复棋谱列表记录文件位于 " +
                  (m_folder / "out").string() +
                  "/dup.txt\r\n"
                  "\r\n正在统计开局库信息...\r\n\r\n正在写入开局库文件...\r\n"
                  "\r\n写库用时： T 秒!\r\n"
                  "\r\n制作条件\r\n提取步数: 60  棋谱至少步数: 25  最低胜率: 0.00\r\n"
                  "第1～2步" +
                  rule + "第3～10步" + rule + "第11～2000步" + rule +
                  "\r\n========== 开局库制作成功！ ==========\r\n"
                  "提示：在菜单\"引擎-引擎设置\"中可设置开局库(开局/对局库设置)！\r\n\r\n");

    // The book was not there: nothing is said to be overwritten.
    ASSERT_EQ(m_events.questions.size(), 1u);
    EXPECT_EQ(Utf8(m_events.questions[0].text),
              "按Tiqu库方式自动修库吗？\r\n\r\n1.允许和10盘\r\n2.禁止没有赢过的棋\r\n3.和10盘以上未输的在赢棋里加一盘");
    EXPECT_EQ(m_events.fileEvents, (std::vector<std::string>{"release " + Book(), "reopen " + Book()}));
    ASSERT_FALSE(m_events.progress.empty());
    EXPECT_EQ(m_events.progress.back().first, m_events.progress.back().second);
}

// The large mode and a merge into a missing file merge their occurrences into the file; their rows agree
// with the in-memory mode's (each position is met at one ply only here, so the ply column too).
TEST_F(BuilderTest, LargeAndMergeModesWriteTheSameRows) {
    MakeTree();
    struct Mode {
        const char* name;
        int large, combine;
    };
    for (const Mode mode : {Mode{"large", 1, 0}, Mode{"merge", 0, 1}}) {
        SCOPED_TRACE(mode.name);
        std::filesystem::remove(Book());
        m_settings.m_bLarge = mode.large;
        m_settings.m_bCombine = mode.combine;
        EXPECT_EQ(Run(), 1) << m_builder->Error();
        ExpectOpeningRows([&](const std::string& key) { return RowsUnder(key); }, 1);
        EXPECT_EQ(Sql("pragma integrity_check;"), "ok\n");
        // Written without a journal, the finished book is still a write-ahead-log file.
        EXPECT_EQ(Sql("pragma journal_mode;"), "wal\n");
        EXPECT_FALSE(std::filesystem::exists(Book() + "-wal"));
        EXPECT_NE(Utf8(m_builder->Log()).find("\r\n正在写入开局库文件...\r\n\r\n写库用时"), std::string::npos);
    }
}

// Merging the tree into the book it made counts every game twice; the merge question warns about
// the loss weight when it is above 0.
TEST_F(BuilderTest, MergeIntoTheExistingBookAddsTheCountsAgain) {
    MakeTree();
    ASSERT_EQ(Run(), 1) << m_builder->Error();
    const std::string before = Sql("select count(*) from qvvyn;");
    m_settings.m_bCombine = 1;
    ASSERT_EQ(Run(), 1) << m_builder->Error();
    ExpectOpeningRows([&](const std::string& key) { return RowsUnder(key); }, 2);
    EXPECT_EQ(Sql("select count(*) from qvvyn;"), before);
    EXPECT_EQ(Utf8(m_events.questions[1].text).rfind("合并所选棋谱到开局库 " + Book(), 0), 0u);

    m_settings.m_nLostWeight = 1;
    m_events.answers = {platform::Answer::No};
    EXPECT_EQ(Run(), 0);
    EXPECT_NE(Utf8(m_events.questions.back().text).find("建议将输棋分值设为0"), std::string::npos);
    EXPECT_EQ(m_builder->Log(), "");
}

TEST_F(BuilderTest, RedGoodAndBlackGoodBooksKeepOnlyTheirWins) {
    MakeTree();
    m_settings.m_nType = 2;
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(m_builder->Counts().linesKept, 3);
    EXPECT_EQ(RowsUnder(KeyAfter({"h2e2"})), Rows({{"h9g7", 0, 0, 0, 2, 1, 2}}));
    EXPECT_NE(Utf8(m_builder->Log()).find("统计——红胜: 3  过滤: 3 合法棋谱数: 3 个\r\n"), std::string::npos);
    m_settings.m_nType = 3;
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(m_builder->Counts().linesKept, 1);
    // Only c.xqf is kept: its own orientation is the one met first.
    EXPECT_EQ(RowsUnder(KeyAfter({"h2e2"})), "");
    EXPECT_EQ(RowsUnder(KeyAfter({"b2e2"})), Rows({{"b9c7", 2, 1, 0, 0, 1, 2}}));
    EXPECT_NE(Utf8(m_builder->Log()).find("统计——黑胜: 1  过滤: 5 合法棋谱数: 1 个\r\n"), std::string::npos);
}

TEST_F(BuilderTest, UnknownResultsCountAsDrawsWhenAsked) {
    MakeTree();
    m_settings.m_bUnknownAsDraw = 1;
    ASSERT_EQ(Run(), 1);
    EXPECT_EQ(m_builder->Counts().gamesAccepted, 7);
    EXPECT_EQ(m_builder->Counts().draws, 2);
}

// A new book or game database overwrites nothing and is made without a question; the file that is
// there then is said to be overwritten before anything is read, and a "no" leaves it as it was.
TEST_F(BuilderTest, OnlyAFileThatIsThereIsSaidToBeOverwritten) {
    MakeTree();
    struct Target {
        int type;
        std::string path, question;
    };
    for (const Target& target :
         {Target{1, Book(), "制作新开局库将会覆盖 " + Book() + " \r\n\r\n该开局库不能正被加载使用，确定继续吗?"},
          Target{kGameDatabaseType, Djk(), "制作新对局库将会覆盖 " + Djk() + " , 确定继续吗?"}}) {
        SCOPED_TRACE(target.path);
        m_settings.m_nType = target.type;
        m_events.questions.clear();
        Run();
        EXPECT_EQ(m_builder->Error(), "");
        ASSERT_TRUE(std::filesystem::exists(target.path));
        for (const platform::Question& asked : m_events.questions)
            EXPECT_EQ(Utf8(asked.text).find("将会覆盖"), std::string::npos) << Utf8(asked.text);

        const std::string made = ReadBytes(target.path);
        m_events.questions.clear();
        m_events.answers = {platform::Answer::No};
        EXPECT_EQ(Run(), 0);
        ASSERT_EQ(m_events.questions.size(), 1u);
        EXPECT_EQ(Utf8(m_events.questions[0].text), target.question);
        EXPECT_EQ(ReadBytes(target.path), made);
        EXPECT_EQ(m_builder->Log(), "");
        EXPECT_FALSE(m_builder->m_bRunning);
    }
}

}  // namespace builder_tree_cases
}  // namespace
