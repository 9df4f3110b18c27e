// What the analysis pane shows of the records one update carries, and the output pane's text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/gbk_text.h"
#include "core/chess_game.h"
#include "core/fen.h"
#include "core/notation.h"
#include "engine/analysis_cells.h"
#include "engine/engine_text_log.h"

namespace {

ENGINE_INFO Record(int depth, int score, const std::string& line, int kind = 7, int bound = 0) {
    ENGINE_INFO record;
    std::to_string(depth).copy(record.depthText, sizeof record.depthText - 1);
    record.time = depth * 0.25f;
    record.score = score;
    record.line = line;
    record.kind = kind;
    record.bound = bound;
    return record;
}

std::vector<ENGINE_INFO> Records(int count) {
    std::vector<ENGINE_INFO> records;
    for (int i = 0; i < count; ++i) records.push_back(Record(i + 1, 10 * i, Gbk("炮二平五 ")));
    return records;
}

TEST(AnalysisRowsTest, RowsShowTheRecordsNewestFirstWithAtLeastThreeRows) {
    struct Case {
        int count;
        int shown;
        int rows;
        int firstDepth;  // depth shown in row 1
        int lastDepth;   // depth shown in the last record's row
    };
    for (const Case& c : {Case{0, 0, 3, 0, 0}, Case{3, 3, 3, 3, 1}, Case{10, 10, 10, 10, 1}}) {
        AnalysisRows rows;
        EXPECT_EQ(rows.Update(Records(c.count), c.count), c.shown) << c.count;
        EXPECT_EQ(rows.RowCount(), c.rows) << c.count;
        if (c.count == 0) {
            EXPECT_EQ(rows.Cell(1, AC_DEPTH).text, "");
            continue;
        }
        EXPECT_EQ(rows.Cell(1, AC_DEPTH).text, std::to_string(c.firstDepth)) << c.count;
        EXPECT_EQ(rows.Cell(c.shown, AC_DEPTH).text, std::to_string(c.lastDepth)) << c.count;
        EXPECT_EQ(rows.Cell(c.shown + 1, AC_DEPTH).text, "") << c.count;
    }
}

TEST(AnalysisRowsTest, ARecordJustPastTheCountWithItsDepthCountsToo) {
    AnalysisRows rows;
    EXPECT_EQ(rows.Update(Records(4), 3), 4);
    EXPECT_EQ(rows.Cell(1, AC_DEPTH).text, "4");
    std::vector<ENGINE_INFO> records = Records(4);
    records[3].depthText[0] = '\0';
    EXPECT_EQ(rows.Update(records, 3), 3);
    // A count larger than the records carried shows only what is there.
    EXPECT_EQ(rows.Update(Records(2), 9), 2);
    rows.Clear();
    EXPECT_EQ(rows.Shown(), -1);
    EXPECT_EQ(rows.RowCount(), 3);
}

TEST(AnalysisRowsTest, CellsAreFormattedAsTheGridShowsThem) {
    AnalysisRows rows;
    std::vector<ENGINE_INFO> records{Record(12, -345, Gbk("车一进二 "))};
    records[0].time = 3.26f;
    std::strcpy(records[0].depthText, "12/20");
    rows.Update(records, 1);
    EXPECT_EQ(rows.Cell(1, AC_DEPTH).text, "12/20");
    EXPECT_EQ(rows.Cell(1, AC_TIME).text, "3.3");
    EXPECT_EQ(rows.Cell(1, AC_SCORE).text, "-345");
    EXPECT_EQ(rows.Cell(1, AC_LINE).text, Gbk("车一进二 "));
    // An empty line marks an empty record: its row stays blank.
    records[0].line.clear();
    rows.Update(records, 1);
    EXPECT_EQ(rows.Cell(1, AC_SCORE).text, "");
}

TEST(AnalysisKindTest, KindWordAndBoundMark) {
    struct Case {
        int kind;
        int bound;
        std::string text;
        bool bold;
    };
    const Case cases[] = {
        {7, 0, Gbk("分析"), false},  {7, 1, Gbk("分析(L)"), true}, {4, 2, Gbk("后台(U)"), true},
        {21, 0, Gbk("后台"), false}, {5, 3, Gbk("前台(E)"), true}, {0, 0, Gbk("前台"), false},
        {3, 9, Gbk("前台"), false},
    };
    for (const Case& c : cases) {
        const AnalysisCell cell = AnalysisKindCell(Record(1, 0, "x", c.kind, c.bound));
        EXPECT_EQ(cell.text, c.text) << c.kind << " " << c.bound;
        EXPECT_EQ(cell.bold, c.bold) << c.kind << " " << c.bound;
    }
}

TEST(AnalysisLayoutTest, TheLineColumnTakesWhatTheOthersLeave) {
    EXPECT_EQ(AnalysisHeader(AC_SCORE), Gbk("红方分数"));
    EXPECT_EQ(AnalysisLineWidth(500), 500 - 58 - 41 - 43 - 64 - 27);
    EXPECT_EQ(AnalysisLineWidth(100), 0);
}

TEST(EngineTextLogTest, AHeadingOnlyWhenTheSideChanges) {
    g_nEngineTextSide = 0;
    // The first line from black's engine after start gets no heading; red's first does.
    EXPECT_EQ(EngineTextToAppend(0, "ucciok"), "ucciok\r\n");
    EXPECT_EQ(EngineTextToAppend(1, "bestmove h2e2"), Gbk("红方引擎信息:\r\nbestmove h2e2\r\n"));
    EXPECT_EQ(EngineTextToAppend(1, "readyok"), "readyok\r\n");
    EXPECT_EQ(EngineTextToAppend(0, ""), Gbk("黑方引擎信息:\r\n\r\n"));
    EXPECT_EQ(g_nEngineTextSide, 0);
}

}  // namespace

namespace {

std::string Moves(std::initializer_list<std::string> moves) {
    std::string line;
    for (const std::string& move : moves) line += move + " ";
    return line;
}

const std::string kCannon2To5 = Gbk("炮二平五");
const std::string kKnight8To7 = Gbk("马８进７");
const std::string kRookBlocked = Gbk("车九进九");
const std::string kKnight2To3 = Gbk("马二进三");
const std::string kKnight3Back2 = Gbk("马三退二");
const std::string kKnight7Back8 = Gbk("马７退８");

TEST(ReplayAnalysisLineTest, AMoveThePieceCannotMakeIsSkippedAndTheRestPlayed) {
    CChessGame game;
    ASSERT_EQ(SetPosition(START_FEN, &game), 1);
    const auto moves = ReplayAnalysisLine(game, Moves({kCannon2To5, kKnight8To7, kRookBlocked, kKnight2To3}));
    const std::vector<unsigned short> expected{static_cast<unsigned short>(IccsToMove("h2e2")),
                                               static_cast<unsigned short>(IccsToMove("h9g7")),
                                               static_cast<unsigned short>(IccsToMove("h0g2"))};
    EXPECT_EQ(moves, expected);
    EXPECT_EQ(game.m_nPly, 4);
}

TEST(ReplayAnalysisLineTest, ALongLineStopsAt255MovesAndAZeroByteEndsIt) {
    CChessGame game;
    ASSERT_EQ(SetPosition(START_FEN, &game), 1);
    std::string line;
    for (int i = 0; i < 80; ++i) line += Moves({kKnight2To3, kKnight8To7, kKnight3Back2, kKnight7Back8});
    EXPECT_EQ(ReplayAnalysisLine(game, line).size(), 255u);
    CChessGame again;
    ASSERT_EQ(SetPosition(START_FEN, &again), 1);
    std::string cut = Moves({kCannon2To5});
    cut += '\0';
    cut += Moves({kKnight8To7});
    EXPECT_EQ(ReplayAnalysisLine(again, cut).size(), 1u);
    EXPECT_TRUE(ReplayAnalysisLine(again, "").empty());
}

}  // namespace
