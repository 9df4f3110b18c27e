// FEN text and engine position lines: round trips over real games, the readers' refusals, and
// the "searchmoves" / "banmoves" lists.
#include <gtest/gtest.h>

#include "core/engine_lines.h"
#include "core/notation.h"
#include "test_support.h"

using namespace test_support;

TEST(Fen, PositionLineWithMoves) {
    auto game = GameFromFen(std::string("position fen ") + START_FEN + " moves h2e2 h9g7");
    ASSERT_TRUE(game);
    EXPECT_EQ(game->m_nSide, SIDE_RED);
    EXPECT_EQ(game->m_nPly, 3);
    EXPECT_EQ(game->m_nLastPly, 3);
    EXPECT_TRUE(std::string(game->m_szStartFen).ends_with("w - - 0 1"));
    EXPECT_EQ(Utf8(game->NotationAt(1)), "炮二平五");
    EXPECT_EQ(Utf8(game->NotationAt(2)), "马８进７");
}

TEST(Fen, MoveListStopsAtTheFirstMoveThatBreaksTheRules) {
    auto game = GameFromFen(std::string("position fen ") + START_FEN + " moves h2e2 h9h5 b0c2");
    ASSERT_TRUE(game);
    EXPECT_EQ(game->m_nPly, 2);
    EXPECT_EQ(game->m_nLastPly, 2);
}

TEST(Fen, WrittenMoveNumber) {
    auto game = GameFromFen(START_FEN);
    EXPECT_TRUE(game->GetFen(game->m_nPly).ends_with(" w - - 0 1"));
    for (const char* m : {"h2e2", "h9g7", "h0g2"}) game->MakeMove(IccsToMove(m));
    EXPECT_TRUE(game->GetFen(game->m_nPly).ends_with(" b - - 0 2"));
    EXPECT_EQ(BoardToFen(game->m_board, game->m_nSide),
              "rnbakab1r/9/1c4nc1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C1N2/9/RNBAKAB1R b - - 0 1");
}

TEST(Fen, PrefixesAndLetterVariants) {
    for (const char* prefix : {"fen ", "FEN ", "setboard ", "  position fen ", ""}) {
        auto game =
            GameFromFen(std::string(prefix) + "rhegkgehr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RHEGKGEHR w - - 0 1");
        ASSERT_TRUE(game) << prefix;
        EXPECT_EQ(game->m_key, 0x628D04D7C9C144AEULL) << prefix;
    }
}

TEST(Fen, MalformedTextIsRefusedAndChangesNothing) {
    const char* refused[] = {
        "",
        "   ",
        "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR",      // no side field
        "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR   ",   // blanks, then nothing
        "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9 w - - 0 1",      // nine rows
        "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR/9 w",  // eleven rows
        "rnbakabnr/8/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w",    // short row
        "rnbakabnrr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w",   // piece past the board
        "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABN9 w",    // run past the board
        "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAXABNR w",    // unknown letter
        "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBA0ABNR w",    // zero is no run length
        "rnbakabnr/9/1c5c1/p1p1p1p1p/9/p8/P1P1P1P1P/1C5C1/9/RNBAKABNR w",   // a sixth black pawn
        "rnbakabnr/9/1c5c1/p1p1p1p1p/9/R8/P1P1P1P1P/1C5C1/9/RNBAKABNR w",   // a third red rook
        "rnbakabnr/9/1c5c1/p1p1p1p1p/9/K8/P1P1P1P1P/1C5C1/9/RNBAKABNR w",   // a second red king
        "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR\tw",   // tab is a blank
    };
    auto game = GameFromFen(std::string("position fen ") + START_FEN + " moves h2e2");
    ASSERT_TRUE(game);
    const uint64_t key = game->m_key;
    for (size_t i = 0; i + 1 < std::size(refused); ++i) {
        EXPECT_EQ(SetPosition(refused[i], game.get()), 0) << refused[i];
        EXPECT_EQ(game->m_key, key);
        EXPECT_EQ(game->m_nPly, 2);
        int board[256], squares[48], side = 0;
        EXPECT_EQ(FenToBoard(refused[i], board, squares, &side), 0) << refused[i];
    }
    EXPECT_EQ(SetPosition(refused[std::size(refused) - 1], game.get()), 1);
    EXPECT_EQ(SetPosition(nullptr, game.get()), 0);
}

TEST(Fen, FenToBoardPlacesIdsByKindInReadingOrder) {
    int board[256], squares[48], side = 0;
    ASSERT_EQ(FenToBoard(START_FEN, board, squares, &side), 1);
    EXPECT_EQ(side, SIDE_RED);
    EXPECT_EQ(board[0x37], 16);  // black king
    EXPECT_EQ(board[0x33], 17);  // first black rook (a9)
    EXPECT_EQ(board[0x3B], 18);
    EXPECT_EQ(board[0xC7], 32);  // red king
    EXPECT_EQ(board[0x93], 43);  // first red pawn (a3)
    EXPECT_EQ(squares[47], 0x9B);
    ASSERT_EQ(FenToBoard("4k4/9/9/9/9/9/9/9/9/4K4 b", board, squares, &side), 1);
    EXPECT_EQ(side, SIDE_BLACK);
}

// Every position of 1,125 master games: FEN and engine position lines read back to the same
// position, and the position line kept up to date move by move equals one built from scratch.
TEST(Fen, RoundTripsOverMasterGames) {
    auto games = IccsGames();
    auto game = std::make_unique<CChessGame>(), copy = std::make_unique<CChessGame>();
    for (const auto& record : games) {
        game->Clear();
        SetPosition(START_FEN, game.get());
        std::string line, fromScratch, appendOnly;
        BuildPositionCommand("Position FEN ", game.get(), line);
        appendOnly = line;
        ASSERT_EQ(line, std::string("position fen ") + START_FEN);
        for (const std::string& text : record.moves) {
            MOVE m = IccsToMove(text.c_str());
            game->MakeMove(m);
            game->m_nLastPly = game->m_nPly;

            std::string fen = game->GetFen(game->m_nPly);
            copy->Clear();
            ASSERT_EQ(SetPosition(fen.c_str(), copy.get()), 1) << fen;
            ASSERT_EQ(copy->m_key, game->m_key) << fen;
            ASSERT_EQ(copy->GetFen(game->m_nPly), fen);

            AppendPositionMove(line, game.get(), m, false, "position fen");
            AppendPositionMove(appendOnly, game.get(), m, true, "position fen");
            const int ply = game->m_nPly;
            const int length = BuildPositionCommand("position fen", game.get(), fromScratch);
            ASSERT_EQ(length, static_cast<int>(fromScratch.size()));
            ASSERT_EQ(game->m_nPly, ply);
            ASSERT_EQ(line, fromScratch) << record.event;
            copy->Clear();
            ASSERT_EQ(SetPosition(line.c_str(), copy.get()), 1);
            ASSERT_EQ(copy->m_key, game->m_key) << line;
            ASSERT_EQ(SetPosition(appendOnly.c_str(), copy.get()), 1);
            ASSERT_EQ(copy->m_key, game->m_key) << appendOnly;
        }
    }
}

TEST(Fen, PositionCommandStartsAfterTheLastCapture) {
    auto game = GameFromFen(std::string("position fen ") + START_FEN + " moves h2e2 h9g7 e2e6");
    ASSERT_TRUE(game);
    std::string line;
    BuildPositionCommand("position fen", game.get(), line);
    EXPECT_EQ(line, "position fen rnbakab1r/9/1c4nc1/p1p1C1p1p/9/9/P1P1P1P1P/1C7/9/RNBAKABNR b - - 0 2");
    for (const char* m : {"i9h9", "h0g2"}) game->MakeMove(IccsToMove(m));
    game->m_nLastPly = game->m_nPly;
    BuildPositionCommand("position fen", game.get(), line);
    EXPECT_EQ(line,
              "position fen rnbakab1r/9/1c4nc1/p1p1C1p1p/9/9/P1P1P1P1P/1C7/9/RNBAKABNR b - - 0 2 moves i9h9 h0g2");
}

TEST(EngineLines, BanMovesAndSearchMoves) {
    auto game = GameFromFen(START_FEN);
    game->RefreshMoveList();
    EXPECT_EQ(game->BuildBanMoves(), "");
    game->m_moves[3] |= MF_BANNED;
    game->m_moves[5] |= MF_BANNED;
    EXPECT_EQ(game->BuildBanMoves(), "banmoves " + MoveToIccs(static_cast<MOVE>(game->m_moves[3])) + " " +
                                         MoveToIccs(static_cast<MOVE>(game->m_moves[5])));
    game->m_bOnlyMarked = 1;
    for (int i = 0; i < game->m_nMoves; ++i)
        if (i != 7) game->m_moves[i] |= MF_MARKED;
    EXPECT_EQ(game->BuildBanMoves(), "banmoves " + MoveToIccs(static_cast<MOVE>(game->m_moves[3])) + " " +
                                         MoveToIccs(static_cast<MOVE>(game->m_moves[5])) + " " +
                                         MoveToIccs(static_cast<MOVE>(game->m_moves[7])));
    game->m_bOnlyMarked = 0;

    const MOVE first = static_cast<MOVE>(game->m_moves[0]);
    std::string cmd = "go depth 8";
    int appended = game->AppendSearchMoves(first, cmd);
    // Every move but m and the two banned ones, and the first of them is now marked as offered.
    EXPECT_EQ(appended, static_cast<int>(cmd.size() - std::strlen("go depth 8")));
    EXPECT_EQ(std::count(cmd.begin(), cmd.end(), ' '), 3 + game->m_nMoves - 3);
    EXPECT_TRUE(game->m_moves[0] & MF_SEARCHED);
    EXPECT_TRUE(game->m_moves[1] & MF_SEARCHED);

    for (int i = 0; i < game->m_nMoves; ++i) game->m_moves[i] |= MF_SEARCHED;
    cmd = "go";
    game->AppendSearchMoves(first, cmd);
    // All offered already: the marks are cleared and every move that is not banned is listed.
    EXPECT_EQ(std::count(cmd.begin(), cmd.end(), ' '), 1 + game->m_nMoves - 2);
    EXPECT_FALSE(game->m_moves[2] & MF_SEARCHED);

    for (int i = 0; i < game->m_nMoves; ++i) game->m_moves[i] |= MF_BANNED;
    cmd = "go";
    EXPECT_EQ(game->AppendSearchMoves(first, cmd), 0);
    EXPECT_EQ(cmd, "go");
}

TEST(EngineLines, MarkedMovePosition) {
    auto game = GameFromFen(START_FEN);
    game->RefreshMoveList();
    MOVE out = 0xFFFF;
    std::string position, analysis;
    BuildMarkedMovePosition(game.get(), &out, " Position FEN", position, analysis);
    EXPECT_EQ(out, 0xFFFF);  // nothing marked: left alone
    EXPECT_EQ(position, std::string("position fen ") + START_FEN);
    EXPECT_EQ(analysis, "position fen rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b - - 0 1");

    for (int i = 0; i < game->m_nMoves; ++i)
        if ((game->m_moves[i] & 0xFFFF) == IccsToMove("h2e2")) game->m_moves[i] |= MF_MARKED;
    BuildMarkedMovePosition(game.get(), &out, "position fen", position, analysis);
    EXPECT_EQ(out, IccsToMove("h2e2"));
    EXPECT_EQ(analysis, "position fen rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b - - 0 1");
    EXPECT_EQ(game->GetMoveFlags(IccsToMove("h2e2")), 0u);  // the mark is gone
}
