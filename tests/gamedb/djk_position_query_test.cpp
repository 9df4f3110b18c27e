#include "gamedb/djk_position_query.h"

#include "common/test_folder.h"
#include "core/notation.h"
#include "djk_fixture.h"
#include "gamedb/djk_database.h"

namespace {

std::string KeyCondition(const CChessGame& game) {
    return "vkeyh=" + std::to_string(static_cast<std::int32_t>(game.m_key >> 32)) +
           " and vkeyl=" + std::to_string(static_cast<std::int32_t>(game.m_key & 0xFFFFFFFF));
}

std::string Lines(const std::vector<std::string>& gbkLines) {
    std::string text;
    for (const std::string& line : gbkLines) text += Utf8(line) + "\n";
    return text;
}

}  // namespace

class DjkQueryTest : public DjkTest {
protected:
    void SetUp() override { ASSERT_EQ(m_djk.Open(Database()), 1); }
    // What the sqlite3 tool says the position's games are: "total|red|draw|black".
    std::string ToolCounts(const CChessGame& game, const std::string& where = "") {
        return Sql(
            "select count(*), sum(vresult=1), sum(vresult=2), sum(vresult=3) from djkbk a join djkii b "
            "on a.vno=b.vno where b.vdelete=0 and " +
            KeyCondition(game) + where + ";");
    }
    static std::string Counted(const DjkCounts& c) {
        return std::to_string(c.total) + "|" + std::to_string(c.redWin) + "|" + std::to_string(c.draw) + "|" +
               std::to_string(c.blackWin) + "\n";
    }

    CDjkDatabase m_djk;
    CDjkPositionQuery m_query;
};

TEST_F(DjkQueryTest, StartPositionAndAfterTwoMoves) {
    struct Case {
        std::vector<std::string> moves;
        std::string counts;
        std::string header;
        std::string firstLines;  // the selector's first three lines
        size_t moveLines;
    };
    const Case cases[] = {
        {{},
         "1121|373|373|375\n",
         "红胜 373 和棋 373 黑胜 375 [1121]",
         "‖ＡＬＬ [胜/和/负/总：373(33%)/373/375/1121]\n炮八平六 [胜/和/负/总：0(0%)/1/2/3]\n"
         "马二进一 [胜/和/负/总：0(0%)/0/1/1]\n",
         13},
        {{"h2e2", "h9g7"},
         "400|128|130|142\n",
         "红胜 128 和棋 130 黑胜 142 [400]",
         "‖ＡＬＬ [胜/和/负/总：128(32%)/130/142/400]\n兵七进一 [胜/和/负/总：0(0%)/0/1/1]\n"
         "兵三进一 [胜/和/负/总：5(38%)/4/4/13]\n",
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves.empty() ? "start" : c.moves[0]);
        auto game = GameAfter(c.moves);
        ASSERT_TRUE(m_query.Rebuild(m_djk.Db(), *game, 0, ""));
        EXPECT_EQ(Counted(m_query.Counts()), ToolCounts(*game));
        EXPECT_EQ(Counted(m_query.Counts()), c.counts);
        EXPECT_EQ(Utf8(m_query.HeaderText()), c.header);
        const std::vector<std::string> lines = m_query.SelectorLines();
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(Lines({lines.begin(), lines.begin() + 3}), c.firstLines);
        EXPECT_EQ(lines.size(), c.moveLines + 1);
        // Each move's figures are the tool's figures for that next move, and they add up.
        int total = 0;
        for (const DjkMoveStat& stat : m_query.MoveStats()) {
            EXPECT_EQ(std::to_string(stat.total) + "|" + std::to_string(stat.win) + "|" + std::to_string(stat.draw) +
                          "|" + std::to_string(stat.lost) + "\n",
                      ToolCounts(*game, " and a.vnextmove=" + std::to_string(stat.wMove)));
            total += stat.total;
        }
        EXPECT_EQ(total, m_query.Counts().total);
    }
}

// A move's games only, in the listing's order (by result), and the whole listing again without a
// rebuild; rows past the listing are nothing.
TEST_F(DjkQueryTest, ChosenNextMoveNarrowsTheListing) {
    auto game = GameAfter({});
    ASSERT_TRUE(m_query.Rebuild(m_djk.Db(), *game, 0, ""));
    const std::vector<DjkMoveStat> stats = m_query.MoveStats();
    const size_t pick = stats.size() - 1;  // the most red wins
    ASSERT_TRUE(m_query.SelectMove(static_cast<int>(pick) + 1));
    const DjkCounts& counts = m_query.Counts();
    EXPECT_EQ(counts.total, stats[pick].total);
    EXPECT_EQ(counts.redWin, stats[pick].win);
    int previousResult = 0;
    std::string numbers, results;
    for (int r = 0; r < counts.total; ++r) {
        const std::optional<DjkGameRow> row = m_query.Row(m_djk.Db(), r);
        ASSERT_TRUE(row) << r;
        EXPECT_EQ(row->vnextmove, static_cast<int>(stats[pick].wMove));
        EXPECT_GE(row->vresult, previousResult);
        previousResult = row->vresult;
        numbers += std::to_string(row->vno) + ",";
        results += std::to_string(row->vresult) + "\n";
    }
    numbers.pop_back();
    EXPECT_EQ(Sql("select vresult from djkii where vno in (" + numbers + ") order by vresult;"), results);
    EXPECT_FALSE(m_query.Row(m_djk.Db(), counts.total));
    EXPECT_FALSE(m_query.Row(m_djk.Db(), -1));
    EXPECT_EQ(m_query.SelectorLines().size(), stats.size() + 1);

    ASSERT_TRUE(m_query.SelectMove(0));
    EXPECT_EQ(m_query.Counts().total, 1121);
}

TEST_F(DjkQueryTest, FirstRowsAndCellTexts) {
    auto game = GameAfter({});
    ASSERT_TRUE(m_query.Rebuild(m_djk.Db(), *game, 0, ""));
    const std::optional<DjkGameRow> first = m_query.Row(m_djk.Db(), 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(Utf8(m_query.CellText(m_djk.Db(), 0, 0, *game)), "胜");
    EXPECT_EQ(Utf8(m_query.CellText(m_djk.Db(), 0, 1, *game)), "LIU DaHua vs XU JianMiao 2001-04-16 [兵七进一 ]");
    EXPECT_EQ(Utf8(m_query.CellText(m_djk.Db(), 1121, 0, *game)), "");
    const std::optional<DjkGameRow> last = m_query.Row(m_djk.Db(), 1120);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->vresult, 3);
}

// A damaged game row (a date that is no number, a game number without its game) shows what it can
// and never stops the program.
TEST_F(DjkQueryTest, DamagedGameRows) {
    auto game = GameAfter({});
    ASSERT_TRUE(m_query.Rebuild(m_djk.Db(), *game, 0, ""));
    const std::optional<DjkGameRow> first = m_query.Row(m_djk.Db(), 0);
    const std::optional<DjkGameRow> second = m_query.Row(m_djk.Db(), 1);
    ASSERT_TRUE(first && second);
    Sql("update djkii set vdate='soon' where vno=" + std::to_string(first->vno) + ";");
    ASSERT_TRUE(m_query.Rebuild(m_djk.Db(), *game, 0, ""));
    const std::optional<DjkGameRow> undated = m_query.Row(m_djk.Db(), 0);
    ASSERT_TRUE(undated);
    EXPECT_EQ(undated->vdate, 0.0);
    EXPECT_EQ(Utf8(m_query.CellText(m_djk.Db(), 0, 1, *game)), "LIU DaHua vs XU JianMiao [兵七进一 ]")
        << "an undated game shows no made-up date";
    // The game vanishes between the listing and the row's read.
    Sql("delete from djkii where vno=" + std::to_string(second->vno) + ";");
    EXPECT_FALSE(m_query.Row(m_djk.Db(), 1));
    EXPECT_EQ(m_query.CellText(m_djk.Db(), 1, 1, *game), "");
}

TEST(DjkDateText, OleDates) {
    EXPECT_EQ(DjkDateText(0), "") << "date 0 marks an undated game";
    EXPECT_EQ(DjkDateText(1), "1899-12-31");
    EXPECT_EQ(DjkDateText(42561), "2016-07-10");
    EXPECT_EQ(DjkDateText(36951), "2001-03-01");
}

// Filters by result and by a name typed by the user: the name is a literal substring, whatever
// it holds, and no query leaves a table or view in the file.
TEST_F(DjkQueryTest, ResultFilterAndLiteralNames) {
    const std::string schema = Sql("select type, name from sqlite_master order by name;");
    // Two games get names holding the pattern and quote characters.
    Sql("update djkii set vred=cast('A%B' as blob) where vno=1; update djkii set vblack=cast('O''Neil\\x' as blob) "
        "where vno=2;");
    auto game = GameAfter({});
    struct Case {
        int filter;
        std::string name;
        int total;
    };
    const Case cases[] = {
        {1, "", 373},     {2, "", 373},  {3, "", 375},          {4, "", 748},
        {5, "", 748},     {6, "", 746},  {0, "%", 1},           {0, "_", 0},
        {0, "O'Neil", 1}, {0, "\\x", 1}, {0, "' or 1=1 --", 0}, {0, "x'); drop table djkii; --", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " filter " + std::to_string(c.filter));
        ASSERT_TRUE(m_query.Rebuild(m_djk.Db(), *game, c.filter, c.name));
        EXPECT_EQ(m_query.Counts().total, c.total);
    }
    m_djk.Close();
    EXPECT_EQ(Sql("select type, name from sqlite_master order by name;"), schema);
    EXPECT_EQ(Sql("select count(*) from djkii;"), "1121\n");
}

TEST_F(DjkQueryTest, NameMatchesEitherPlayerAnywhere) {
    auto game = GameAfter({});
    const std::string some = Sql("select vred from djkii where vno=10;");
    const std::string part = some.substr(1, 4);
    ASSERT_TRUE(m_query.Rebuild(m_djk.Db(), *game, 0, part));
    EXPECT_EQ(std::to_string(m_query.Counts().total) + "\n",
              Sql("select count(*) from djkii where instr(cast(vred as text), '" + part +
                  "') > 0 or "
                  "instr(cast(vblack as text), '" +
                  part + "') > 0;"));
}

TEST_F(DjkQueryTest, FileWithoutTheTablesFailsAndKeepsTheLastFigures) {
    auto game = GameAfter({});
    ASSERT_TRUE(m_query.Rebuild(m_djk.Db(), *game, 0, ""));
    const std::string other = (m_folder / "other.db3").string();
    Sqlite3(other, "create table t(x);");
    CDjkDatabase plain;
    EXPECT_EQ(plain.Open(other), 0);
    ASSERT_TRUE(plain.IsOpen());
    EXPECT_FALSE(m_query.Rebuild(plain.Db(), *game, 0, ""));
    EXPECT_EQ(m_query.Counts().total, 1121);
}

TEST_F(DjkQueryTest, PositionNoGameReached) {
    auto game = GameAfter({"a0a1"});
    ASSERT_TRUE(m_query.Rebuild(m_djk.Db(), *game, 0, ""));
    EXPECT_EQ(m_query.Counts().total, 0);
    EXPECT_EQ(Utf8(m_query.HeaderText()), "红胜 0 和棋 0 黑胜 0 [0]");
    EXPECT_TRUE(m_query.SelectorLines().empty());
    EXPECT_FALSE(m_query.Row(m_djk.Db(), 0));
}
