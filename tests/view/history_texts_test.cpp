// The move-history pane's texts without a window: the six columns of a real game's rows, the
// captured piece with its check mark, a game that black began, and the grid's growth.
#include "view/history_texts.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/gbk_text.h"
#include "common/test_paths.h"
#include "core/chess_game.h"
#include "core/fen.h"
#include "core/notation.h"
#include "core/records/record.h"
#include "core/records/record_play.h"
#include "platform/codepage.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace history_texts_cases {

struct GoldenRow {
    int row;
    const char* cells[kHistoryColumns];  // UTF-8
};

class RealGameRows : public ::testing::Test {
protected:
    void SetUp() override {
        CChessRecord record;
        ASSERT_TRUE(record.ReadRecordFile(game, DataFolder() + "/pgn/chinese-notation-gbk.pgn").ok);
    }
    CChessGame game;
};

TEST_F(RealGameRows, ColumnsHaveTheirHeadersAndWidths) {
    const auto columns = HistoryColumnsTable();
    ASSERT_EQ(columns.size(), 6u);
    const char* headers[] = {"No.", "着法", "属性", "时间", "估值", "局面"};
    const int widths[] = {32, 72, 48, 72, 72, 128};
    for (int c = 0; c < kHistoryColumns; ++c) {
        EXPECT_EQ(columns[c].header, Gbk(headers[c])) << c;
        EXPECT_EQ(columns[c].width, widths[c]) << c;
    }
}

TEST_F(RealGameRows, GoldenRows) {
    const GoldenRow golden[] = {
        {0, {"", "==开始==", "", "", "", "628d04d7c9c144ae"}},
        {1, {"1", "炮二平五", "", "1500", "-35", "a1ead1f6470e07ee"}},
        {2, {"", "马２进３", "", "0", "0", "97db0fb509fed6f3"}},
        {3, {"2", "马二进三", "", "0", "0", "e98118e8d2c729ef"}},
    };
    game.m_moveTime[1] = 1500;
    game.m_score[1] = -35;
    for (const GoldenRow& expected : golden) {
        const HistoryRowCells row = HistoryRow(game, expected.row);
        for (int c = 0; c < kHistoryColumns; ++c)
            EXPECT_EQ(row.cells[c], Gbk(expected.cells[c])) << "row " << expected.row << " column " << c;
    }
}
TEST_F(RealGameRows, RowsOutsideTheRecordAreEmpty) {
    for (int row : {game.m_nLastPly, game.m_nLastPly + 1, MAX_PLIES - 1, -1}) {
        const HistoryRowCells cells = HistoryRow(game, row);
        for (const std::string& cell : cells.cells) EXPECT_EQ(cell, "") << row;
    }
    game.m_history[3] = 0;
    EXPECT_FALSE(HistoryRowFilled(game, 3));
    EXPECT_EQ(HistoryRow(game, 3).cells[1], "");
}

TEST_F(RealGameRows, AMissingNotationShowsAsSuch) {
    std::memset(game.m_notation[3], 0, 8);
    EXPECT_EQ(HistoryRow(game, 3).cells[1], "??");
    const HistoryRowCells added = HistoryRow(game, 3, HistoryCellSource::AddedMove);
    EXPECT_EQ(added.cells[1], "err");
    EXPECT_EQ(HistoryRow(game, 4, HistoryCellSource::AddedMove).cells[0], " ");
}

TEST_F(RealGameRows, GameTextUpToARowWithItsComment) {
    game.m_comments[3] = "good";
    const std::string fen = "[FEN \"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1\"]\r\n";
    EXPECT_EQ(HistoryGameText(game, 0), fen);
    EXPECT_EQ(HistoryGameText(game, 3), "{good}\r\n" + fen + Gbk("1.炮二平五 马２进３\r\n2.马二进三\r\n"));
    EXPECT_EQ(HistoryGameText(game, 4), fen + Gbk("1.炮二平五 马２进３\r\n2.马二进三 马８进９\r\n"));
}

struct EditedGameText {
    const char* what;
    const char* shown;  // the game text the box showed
    const char* edited;
    const char* oldComment;
    const char* comment;  // the ply's comment afterwards
};

TEST(HistoryTexts, WhatTheUserTypesIntoTheGameTextBecomesTheComment) {
    const EditedGameText cases[] = {
        {"typed above the lines", "[FEN \"f\"]\r\n1.a b\r\n", "nice\r\n[FEN \"f\"]\r\n1.a b\r\n", "", "nice"},
        {"typed below the lines", "[FEN \"f\"]\r\n1.a b\r\n", "[FEN \"f\"]\r\n1.a b\r\n good\r\n", "", "good"},
        {"above and below", "[FEN \"f\"]\r\n", "one\r\n[FEN \"f\"]\r\ntwo", "", "one\r\ntwo"},
        {"the shown comment changed in its braces", "{old}\r\n[FEN \"f\"]\r\n1.a\r\n",
         "{older}\r\n[FEN \"f\"]\r\n1.a\r\n", "old", "older"},
        {"words after the braces", "{old}\r\n[FEN \"f\"]\r\n", "{old} and more\r\n[FEN \"f\"]\r\n", "old",
         "old and more"},
        {"the shown comment deleted", "{old}\r\n[FEN \"f\"]\r\n", "[FEN \"f\"]\r\n", "old", ""},
        {"a comment the box did not show is kept", "[FEN \"f\"]\r\n", "new\r\n[FEN \"f\"]\r\n", "start",
         "start\r\nnew"},
        {"the generated lines changed: all of it is kept", "[FEN \"f\"]\r\n1.a b\r\n", "[FEN \"g\"]\r\nmine", "",
         "[FEN \"g\"]\r\nmine"},
    };
    for (const EditedGameText& c : cases)
        EXPECT_EQ(CommentFromEditedGameText(c.edited, c.shown, c.oldComment), c.comment) << c.what;
}

TEST(HistoryTexts, AGameThatBlackBegan) {
    auto game = std::make_unique<CChessGame>();
    ASSERT_EQ(SetPosition("rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b - - 0 1 moves h7e7 h2e2 h9g7",
                          game.get()),
              1);
    EXPECT_EQ(HistoryRow(*game, 1).cells[0], "1");
    EXPECT_EQ(HistoryGameText(*game, 3),
              "[FEN \"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b - - 0 1\"]\r\n" +
                  Gbk("1.         炮８平５\r\n2.炮二平五 马８进７\r\n"));
    EXPECT_EQ(HistoryGameText(*game, 2),
              "[FEN \"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b - - 0 1\"]\r\n" +
                  Gbk("1.         炮８平５\r\n2.炮二平五\r\n"));
}

TEST(HistoryTexts, CapturedPiecesAndChecks) {
    auto game = std::make_unique<CChessGame>();
    ASSERT_EQ(SetPosition("r2k5/9/9/9/3p5/9/P8/9/9/3R1K3 w - - 0 1", game.get()), 1);
    for (const char* move : {"d0d5", "d9e9", "f0f1", "a9a3"})
        ASSERT_TRUE(records::PlayRecordMove(*game, IccsToMove(move)));
    const HistoryRowCells checking = HistoryRow(*game, 1);
    EXPECT_EQ(checking.cells[2], Gbk("卒!!"));
    EXPECT_FALSE(checking.redCaptured);
    EXPECT_EQ(HistoryRow(*game, 2).cells[2], "");
    const HistoryRowCells red = HistoryRow(*game, 4);
    EXPECT_EQ(red.cells[2], Gbk("兵"));
    EXPECT_TRUE(red.redCaptured);
}

TEST(HistoryTexts, VirtualRowsGrowBeforeTheyRunOut) {
    EXPECT_EQ(HistoryRowsAfterAdd(2048, 10), 2048);
    EXPECT_EQ(HistoryRowsAfterAdd(2048, 2045), 2048);
    EXPECT_EQ(HistoryRowsAfterAdd(2048, 2046), 2112);
    EXPECT_EQ(HistoryRowsAfterAdd(2048, 2047), 2112);
    EXPECT_EQ(HistoryRowsAfterAdd(2112, 2047), 2112);
}

}  // namespace history_texts_cases
}  // namespace
