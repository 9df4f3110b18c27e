// What the analysis pane shows of the records one update carries, and the output pane's text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/chess_game.h"
#include "core/fen.h"
#include "core/notation.h"
#include "engine/analysis_cells.h"
#include "engine/engine_text_log.h"

namespace {

ENGINE_INFO Record(int depth, int score, const char* line, int kind = 7, int bound = 0) {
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
    for (int i = 0; i < count; ++i) records.push_back(Record(i + 1, 10 * i, "\xC5\xDA\xB6\xFE\xC6\xBD\xCE\xE5 "));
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
    std::vector<ENGINE_INFO> records{Record(12, -345, "\xB3\xB5\xD2\xBB\xBD\xF8\xB6\xFE ")};
    records[0].time = 3.26f;
    std::strcpy(records[0].depthText, "12/20");
    rows.Update(records, 1);
    EXPECT_EQ(rows.Cell(1, AC_DEPTH).text, "12/20");
    EXPECT_EQ(rows.Cell(1, AC_TIME).text, "3.3");
    EXPECT_EQ(rows.Cell(1, AC_SCORE).text, "-345");
    EXPECT_EQ(rows.Cell(1, AC_LINE).text, "\xB3\xB5\xD2\xBB\xBD\xF8\xB6\xFE ");
    // An empty line marks an empty record: its row stays blank.
    records[0].line.clear();
    rows.Update(records, 1);
    EXPECT_EQ(rows.Cell(1, AC_SCORE).text, "");
}

TEST(AnalysisKindTest, KindWordAndBoundMark) {
    struct Case {
        int kind;
        int bound;
        const char* text;
        bool bold;
    };
    const Case cases[] = {
        {7, 0, "\xB7\xD6\xCE\xF6", false},  {7, 1, "\xB7\xD6\xCE\xF6(L)", true}, {4, 2, "\xBA\xF3\xCC\xA8(U)", true},
        {21, 0, "\xBA\xF3\xCC\xA8", false}, {5, 3, "\xC7\xB0\xCC\xA8(E)", true}, {0, 0, "\xC7\xB0\xCC\xA8", false},
        {3, 9, "\xC7\xB0\xCC\xA8", false},
    };
    for (const Case& c : cases) {
        const AnalysisCell cell = AnalysisKindCell(Record(1, 0, "x", c.kind, c.bound));
        EXPECT_EQ(cell.text, c.text) << c.kind << " " << c.bound;
        EXPECT_EQ(cell.bold, c.bold) << c.kind << " " << c.bound;
    }
}

TEST(AnalysisLayoutTest, TheLineColumnTakesWhatTheOthersLeave) {
    EXPECT_STREQ(AnalysisHeader(AC_SCORE), "\xBA\xEC\xB7\xBD\xB7\xD6\xCA\xFD");
    EXPECT_EQ(AnalysisLineWidth(500), 500 - 58 - 41 - 43 - 64 - 27);
    EXPECT_EQ(AnalysisLineWidth(100), 0);
}

TEST(EngineTextLogTest, AHeadingOnlyWhenTheSideChanges) {
    g_nEngineTextSide = 0;
    // The first line from black's engine after start gets no heading; red's first does.
    EXPECT_EQ(EngineTextToAppend(0, "ucciok"), "ucciok\r\n");
    EXPECT_EQ(EngineTextToAppend(1, "bestmove h2e2"),
              "\xBA\xEC\xB7\xBD\xD2\xFD\xC7\xE6\xD0\xC5\xCF\xA2:\r\nbestmove h2e2\r\n");
    EXPECT_EQ(EngineTextToAppend(1, "readyok"), "readyok\r\n");
    EXPECT_EQ(EngineTextToAppend(0, ""), "\xBA\xDA\xB7\xBD\xD2\xFD\xC7\xE6\xD0\xC5\xCF\xA2:\r\n\r\n");
    EXPECT_EQ(g_nEngineTextSide, 0);
}

}  // namespace

namespace {

std::string Moves(std::initializer_list<const char*> moves) {
    std::string line;
    for (const char* move : moves) line += std::string(move) + " ";
    return line;
}

constexpr const char* kCannon2To5 = "\xC5\xDA\xB6\xFE\xC6\xBD\xCE\xE5";    // 炮二平五
constexpr const char* kKnight8To7 = "\xC2\xED\xA3\xB8\xBD\xF8\xA3\xB7";    // 马８进７
constexpr const char* kRookBlocked = "\xB3\xB5\xBE\xC5\xBD\xF8\xBE\xC5";   // 车九进九
constexpr const char* kKnight2To3 = "\xC2\xED\xB6\xFE\xBD\xF8\xC8\xFD";    // 马二进三
constexpr const char* kKnight3Back2 = "\xC2\xED\xC8\xFD\xCD\xCB\xB6\xFE";  // 马三退二
constexpr const char* kKnight7Back8 = "\xC2\xED\xA3\xB7\xCD\xCB\xA3\xB8";  // 马７退８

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
