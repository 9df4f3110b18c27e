// The mini board's line without a window: the list's texts, stepping and the automatic replay,
// the position and mark at a ply, the clipboard texts and the PGN file of a real game's line, the
// book game, and the caps on what an opener hands over.
#include "view/mini_board_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/gbk_text.h"
#include "common/test_folder.h"
#include "common/test_paths.h"
#include "core/chess_game.h"
#include "core/fen.h"
#include "core/notation.h"
#include "core/records/record.h"
#include "platform/codepage.h"
#include "view/mini_board_openers.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace mini_board_line_cases {

std::vector<MOVE> Moves(std::initializer_list<const char*> iccs) {
    std::vector<MOVE> moves;
    for (const char* text : iccs) moves.push_back(IccsToMove(text));
    return moves;
}

MiniBoardData LineFrom(const char* fen, const std::vector<MOVE>& moves) {
    int board[256] = {}, pieces[48] = {}, side = 0;
    EXPECT_EQ(FenToBoard(fen, board, pieces, &side), 1);
    return MakeMiniBoardData(board, side, moves);
}

// The 25 plies of the real game in the test data, from its start position.
MiniBoardData RealGameLine() {
    auto game = std::make_unique<CChessGame>();
    CChessRecord record;
    const RecordReadResult read = record.ReadRecordFile(*game, DataFolder() + "/pgn/chinese-notation-gbk.pgn");
    EXPECT_TRUE(read.ok) << read.error;
    std::vector<MOVE> moves;
    for (int ply = 1; ply < game->m_nLastPly; ++ply) moves.push_back(static_cast<MOVE>(game->m_history[ply] & 0xFFFF));
    while (game->m_nPly > 1) game->UndoMove();
    return MakeMiniBoardData(game->m_board, game->m_nSide, moves);
}

TEST(MiniBoardLine, ListTextsNumberRedsMovesAndEndWithTheEndMark) {
    const MiniBoardLine line(LineFrom(START_FEN, Moves({"h2e2", "h9g7", "h0g2"})));
    EXPECT_EQ(line.Count(), 4);
    const std::vector<std::string> expected = {"*", Gbk("1 炮二平五"), Gbk("马８进７"), Gbk("2 马二进三"), "==End=="};
    EXPECT_EQ(line.MoveTexts(), expected);

    // No move: the start mark and the end mark; next and last reach the end mark.
    MiniBoardLine empty(LineFrom(START_FEN, {}));
    EXPECT_EQ(empty.MoveTexts(), (std::vector<std::string>{"*", "==End=="}));
    EXPECT_FALSE(empty.CanGoBack());
    EXPECT_TRUE(empty.CanGoForward());
    EXPECT_TRUE(empty.Next());
    EXPECT_EQ(empty.Ply(), 1);
    EXPECT_FALSE(empty.CanGoForward());
    EXPECT_FALSE(empty.MarkedMove());
    // The end mark shows the start position again, with the start side to move.
    EXPECT_EQ(empty.ShownFen(), BoardToFen(empty.Data().board.data(), SIDE_RED));
}

TEST(MiniBoardLine, SteppingMarksTheMoveAndTheEndMarkShowsTheLastPosition) {
    MiniBoardLine line(LineFrom(START_FEN, Moves({"h2e2", "h9g7", "h0g2", "i9h9", "i0h0"})));
    ASSERT_EQ(line.Count(), 6);
    EXPECT_TRUE(line.SetPly(5));
    EXPECT_EQ(line.MarkedMove(), IccsToMove("i0h0"));
    EXPECT_TRUE(line.CanGoForward());
    const std::array<int, 256> fifth = line.WorkBoard();
    EXPECT_TRUE(line.Next());
    EXPECT_EQ(line.Ply(), 6);
    EXPECT_FALSE(line.CanGoForward());
    EXPECT_FALSE(line.MarkedMove());
    EXPECT_EQ(line.WorkBoard(), fifth);
    EXPECT_EQ(line.SideToMove(), SIDE_BLACK);  // after five moves, though the ply is even
    EXPECT_FALSE(line.Next());
    EXPECT_FALSE(line.SetPly(99));  // clamped to the end mark, where it already stands
    EXPECT_TRUE(line.First());
    EXPECT_FALSE(line.Prev());
    EXPECT_EQ(line.WorkBoard(), line.Data().board);
    EXPECT_TRUE(line.Last());
    EXPECT_EQ(line.Ply(), 6);
}

TEST(MiniBoardLine, AutoPlayFromTheEndStartsOverAndStopsAtTheEndMark) {
    MiniBoardLine line(LineFrom(START_FEN, Moves({"h2e2", "h9g7"})));
    line.Last();
    line.ToggleAutoPlay();
    EXPECT_TRUE(line.AutoPlaying());
    EXPECT_EQ(line.Ply(), 0);
    for (int expected = 1; expected <= 3; ++expected) {
        EXPECT_TRUE(line.AutoPlayTick());
        EXPECT_EQ(line.Ply(), expected);
    }
    EXPECT_FALSE(line.AutoPlayTick());
    EXPECT_FALSE(line.AutoPlaying());
    EXPECT_EQ(line.Ply(), 3);

    // Toggled again in the middle it stops where it stands.
    line.SetPly(1);
    line.ToggleAutoPlay();
    EXPECT_EQ(line.Ply(), 1);
    line.ToggleAutoPlay();
    EXPECT_FALSE(line.AutoPlayTick());
    EXPECT_EQ(line.Ply(), 1);
}

TEST(MiniBoardLine, TurningTwiceGivesTheFirstViewBack) {
    MiniBoardLine line(LineFrom(START_FEN, {}), 0);
    EXPECT_FALSE(line.Turned());
    line.Turn();
    EXPECT_TRUE(line.Turned());
    EXPECT_EQ(line.Flip(), 3);
    line.Turn();
    EXPECT_EQ(line.Flip(), 0);
    EXPECT_TRUE(MiniBoardLine(LineFrom(START_FEN, {}), 2).Turned());

    // Red's king at e0 (row 12, column 7) on a 26-pixel pitch with 20-pixel pieces; turned, it
    // stands where black's king stands unturned.
    const int redKing = MakeSquare(12, 7), blackKing = MakeSquare(3, 7);
    const MiniBoardPoint up = MiniBoardSquarePoint(redKing, false, 26, 26, 20, 20);
    EXPECT_EQ(up.x, 4 * 26 + 13 - 10 + 2);
    EXPECT_EQ(up.y, 9 * 26 + 13 - 10 + 2);
    const MiniBoardPoint turned = MiniBoardSquarePoint(redKing, true, 26, 26, 20, 20);
    const MiniBoardPoint black = MiniBoardSquarePoint(blackKing, false, 26, 26, 20, 20);
    EXPECT_EQ(turned.x, black.x);
    EXPECT_EQ(turned.y, black.y);
    EXPECT_EQ(MiniBoardPictureIndex(16), 1);   // black king
    EXPECT_EQ(MiniBoardPictureIndex(20), 3);   // black cannon
    EXPECT_EQ(MiniBoardPictureIndex(32), 8);   // red king
    EXPECT_EQ(MiniBoardPictureIndex(47), 14);  // red pawn
    EXPECT_EQ(MiniBoardPictureIndex(0), 0);
}

TEST(MiniBoardLine, CopiedPositionAndLineFollowTheShownPly) {
    MiniBoardLine line(LineFrom(START_FEN, Moves({"h2e2", "h9g7", "h0g2", "i9h9"})));
    line.SetPly(3);
    auto game = std::make_unique<CChessGame>();
    ASSERT_EQ(SetPosition((std::string(START_FEN) + " moves h2e2 h9g7 h0g2").c_str(), game.get()), 1);
    // A line that red begins shows black to move at ply 3.
    EXPECT_EQ(line.SideToMove(), SIDE_BLACK);
    EXPECT_EQ(line.ShownFen(), BoardToFen(game->m_board, SIDE_BLACK));
    EXPECT_EQ(line.LineText(), "[FEN \"" + line.ShownFen() + "\"]\r\n" + Gbk("车９平８") + "\r\n");
    line.Last();
    EXPECT_EQ(line.LineText(), "[FEN \"" + line.ShownFen() + "\"]\r\n");
}

TEST(MiniBoardLine, PgnOfARealGameHasTheRecordsLayout) {
    const MiniBoardLine line(RealGameLine());
    ASSERT_EQ(line.Count(), 26);
    const std::string expected =
        Gbk("[Game \"Chinese Chess\"]\r\n"
            "[Event \"Miniboard\"]\r\n"
            "[Site \"QORVEL\"]\r\n"
            "[Date \"2026-03-07\"]\r\n"
            "[Result \"*\"]\r\n"
            "[Fen \"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1\"]\r\n"
            "  1. 炮二平五 马２进３\r\n"
            "  2. 马二进三 马８进９\r\n"
            "  3. 车一进一 象３进５\r\n"
            "  4. 兵五进一 炮８平６\r\n"
            "  5. 兵五进一 卒５进１\r\n"
            "  6. 马三进五 士４进５\r\n"
            "  7. 车一平六 车１平４\r\n"
            "  8. 车九进一 炮２进７\r\n"
            "  9. 车六进八 将５平４\r\n"
            " 10. 车九平六 将４平５\r\n"
            " 11. 马五进七 炮６进３\r\n"
            " 12. 马七进六 炮６平５\r\n"
            " 13. 炮五进三 *\r\n");
    EXPECT_EQ(line.PgnText({2026, 3, 7}), expected);

    TestFolder folder;
    const std::string path = MiniBoardPgnPath(folder.file("line.txt"));
    EXPECT_EQ(path, folder.file("line.pgn"));
    ASSERT_TRUE(WriteMiniBoardPgn(path, line.PgnText({2026, 3, 7})));
    EXPECT_EQ(folder.read("line.pgn"), expected);
    // The written file is a record the program reads back with the same moves.
    auto back = std::make_unique<CChessGame>();
    CChessRecord record;
    ASSERT_TRUE(record.ReadRecordFile(*back, path).ok);
    EXPECT_EQ(back->m_nLastPly, 26);
    EXPECT_FALSE(WriteMiniBoardPgn(folder.file("missing/line.pgn"), expected));
}

TEST(MiniBoardLine, PgnOfALineThatBlackBeginsLeavesRedsPlaceBlank) {
    const char* fen = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b - - 0 1";
    const MiniBoardLine line(LineFrom(fen, Moves({"h7e7", "h2e2", "h9g7"})));
    const std::string pgn = line.PgnText({2026, 12, 14});
    const std::string moves = pgn.substr(pgn.find("\r\n  1.") + 2);
    EXPECT_EQ(moves, Gbk("  1.          炮８平５\r\n  2. 炮二平五 马８进７\r\n*\r\n"));
    EXPECT_NE(pgn.find("[Date \"2026-12-14\"]\r\n"), std::string::npos);
    EXPECT_NE(pgn.find(std::string("[Fen \"") + "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b"),
              std::string::npos);
    // Copying at ply 0 of a black line gives black to move; at ply 1 red.
    EXPECT_EQ(line.SideToMove(), SIDE_BLACK);
    MiniBoardLine stepped(line.Data());
    stepped.Next();
    EXPECT_EQ(stepped.SideToMove(), SIDE_RED);
    EXPECT_TRUE(MiniBoardLine(LineFrom(fen, {})).PgnText({2026, 12, 14}).ends_with("b - - 0 1\"]\r\n*\r\n"));
}

TEST(MiniBoardLine, OpenersLinesAreCappedAtTheTableAndTheFirstEmptyMove) {
    // A longer list than the table: the line keeps 255 moves, and the end mark stays in the table.
    std::vector<MOVE> shuffle;
    for (int i = 0; i < 150; ++i)
        for (const char* move : {"h0g2", "h9g7", "g2h0", "g7h9"}) shuffle.push_back(IccsToMove(move));
    MiniBoardData data = LineFrom(START_FEN, shuffle);
    EXPECT_EQ(data.count, kMiniMoveTable);
    data.count = 4000;  // what a careless opener may write
    MiniBoardLine line(data);
    EXPECT_EQ(line.Count(), kMiniMoveTable);
    EXPECT_EQ(line.MoveTexts().size(), static_cast<std::size_t>(kMiniMoveTable + 1));
    line.Last();
    // 63 rounds of the knights going out and back, then three moves more.
    MiniBoardLine three(LineFrom(START_FEN, Moves({"h0g2", "h9g7", "g2h0"})));
    three.Last();
    EXPECT_EQ(line.WorkBoard(), three.WorkBoard());
    EXPECT_EQ(line.BookGame()->m_nPly, kMiniMoveTable);

    // A 0 move ends the line early: the end mark follows it at once.
    MiniBoardData gap = LineFrom(START_FEN, Moves({"h2e2", "h9g7", "h0g2"}));
    gap.moves[2] = 0;
    const MiniBoardLine cut(gap);
    EXPECT_EQ(cut.Count(), 2);
    EXPECT_EQ(cut.MoveTexts().back(), "==End==");
    EXPECT_EQ(cut.MoveTexts().size(), 3u);
    EXPECT_EQ(MiniBoardLine(MiniBoardData{.count = -5}).Count(), 1);
}

TEST(MiniBoardLine, TheBookGameStopsAtTheFirstMoveThatBreaksTheRules) {
    const MiniBoardLine line(LineFrom(START_FEN, Moves({"h2e2", "h9g7", "a0a5", "h0g2"})));
    const std::unique_ptr<CChessGame> game = line.BookGame();
    EXPECT_EQ(game->m_nPly, 3);
    EXPECT_EQ(game->m_nLastPly, 3);
    EXPECT_EQ(game->m_history[1] & 0xFFFF, IccsToMove("h2e2"));
    EXPECT_EQ(game->m_history[2] & 0xFFFF, IccsToMove("h9g7"));
}

TEST(MiniBoardLine, AnEnginesLineStartsWhereTheGameStands) {
    auto game = std::make_unique<CChessGame>();
    ASSERT_EQ(SetPosition((std::string(START_FEN) + " moves h2e2").c_str(), game.get()), 1);
    // Black's reply, then a move that cannot be made (skipped), then red's.
    const std::string line = Gbk("马８进７ 车一进九 马二进三");
    const MiniBoardData data = AnalysisLineData(*game, line);
    EXPECT_EQ(data.side, SIDE_BLACK);
    EXPECT_EQ(data.board, MiniBoardLine(data).WorkBoard());
    EXPECT_EQ(std::vector<int>(data.board.begin(), data.board.end()),
              std::vector<int>(std::begin(game->m_board), std::end(game->m_board)));
    ASSERT_EQ(data.count, 3);
    EXPECT_EQ(data.moves[1], IccsToMove("h9g7"));
    EXPECT_EQ(data.moves[2], IccsToMove("h0g2"));
    EXPECT_EQ(game->m_nPly, 2);  // the game itself is not moved
}

// A stored game's line starts from its FEN with the stored moves; an unreadable FEN opens nothing.
TEST(MiniBoardLine, AStoredLineStartsFromItsFen) {
    const char* endgame = "3k5/9/9/9/9/9/9/9/4A4/4K4 b - - 0 1";
    const std::optional<MiniBoardData> data = FenLineData(endgame, {IccsToMove("d9e9"), IccsToMove("e1f0")});
    ASSERT_TRUE(data);
    EXPECT_EQ(data->side, SIDE_BLACK);
    EXPECT_EQ(data->count, 3);
    EXPECT_EQ(data->moves[2], IccsToMove("e1f0"));
    auto game = std::make_unique<CChessGame>();
    ASSERT_EQ(SetPosition(endgame, game.get()), 1);
    EXPECT_EQ(std::vector<int>(data->board.begin(), data->board.end()),
              std::vector<int>(std::begin(game->m_board), std::end(game->m_board)));
    EXPECT_FALSE(FenLineData("not a position", {}));
}

}  // namespace mini_board_line_cases
}  // namespace
