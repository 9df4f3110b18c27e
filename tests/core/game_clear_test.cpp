// Emptying a game's history: a game reused for the next record must keep nothing of the last one,
// whatever its last moves, take-backs and the entries its callers wrote were.
#include <gtest/gtest.h>

#include <functional>

#include "core/notation.h"
#include "test_support.h"

using namespace test_support;

namespace {

// The first entry that differs from a newly made game's history, or -1 when none does.
int FirstLeftoverEntry(const CChessGame& game) {
    for (int ply = 0; ply < MAX_PLIES; ++ply) {
        const bool empty = game.m_history[ply] == 0 && game.m_keyHistory[ply] == 0 &&
                           game.m_mirrorKeyHistory[ply] == 0 && game.m_moveTime[ply] == 0 && game.m_score[ply] == 0 &&
                           game.m_quietPlies[ply] == 0 && game.m_loopBase[ply] == (ply == 0 ? 1 : 0) &&
                           std::string_view(game.m_notation[ply], 8) == std::string_view("\0\0\0\0\0\0\0\0", 8) &&
                           game.m_comments[ply].empty();
        if (!empty) return ply;
    }
    return -1;
}

// Plays the moves of the first real game, writing a time, a score and a comment on every entry
// the way the play flow does.
void PlayAnnotated(CChessGame& game, int plies) {
    const auto games = IccsGames();
    ASSERT_FALSE(games.empty());
    ASSERT_EQ(SetPosition(START_FEN, &game), 1);
    for (int k = 0; k < plies && k < static_cast<int>(games[0].moves.size()); ++k) {
        const MOVE m = IccsToMove(games[0].moves[static_cast<size_t>(k)].c_str());
        WriteMoveToChinese(m, game, game.m_notation[game.m_nPly]);
        game.m_score[game.m_nPly] = 10 + k;
        ASSERT_NE(game.m_board[MoveFrom(m)], 0);
        game.MakeMove(m);
        game.m_nLastPly = game.m_nPly;
        game.m_moveTime[game.m_nPly - 1] = 3;
        game.m_comments[game.m_nPly - 1] = "note";
    }
}

struct ClearCase {
    const char* name;
    std::function<void(CChessGame&)> before;
};

}  // namespace

TEST(GameClear, LeavesNothingOfTheLastGame) {
    const ClearCase cases[] = {
        {"played", [](CChessGame& game) { PlayAnnotated(game, 60); }},
        {"taken back to the start",
         [](CChessGame& game) {
             PlayAnnotated(game, 60);
             while (game.m_nPly > 1) game.UndoMove();
         }},
        {"cut after a take-back",
         [](CChessGame& game) {
             PlayAnnotated(game, 60);
             while (game.m_nPly > 20) game.UndoMove();
             game.m_nLastPly = game.m_nPly;
         }},
        {"reset by hand without clearing",
         [](CChessGame& game) {
             PlayAnnotated(game, 60);
             game.m_nPly = game.m_nLastPly = 1;
             ASSERT_EQ(SetPosition(START_FEN, &game), 1);
         }},
        {"score of the move about to be played", [](CChessGame& game) { game.m_score[game.m_nPly] = 7; }},
        {"comment at the start", [](CChessGame& game) { game.m_comments[0] = "opening"; }},
        {"entries written up to the last recorded ply",
         [](CChessGame& game) {
             game.m_nLastPly = 300;
             for (int ply = 1; ply <= 300; ++ply) game.m_history[ply] = 0x3355;
         }},
        {"full history",
         [](CChessGame& game) {
             game.m_nPly = game.m_nLastPly = MAX_PLIES - 1;
             for (int ply = 0; ply < MAX_PLIES; ++ply) game.m_comments[ply] = "x";
         }},
    };
    for (const ClearCase& c : cases) {
        auto game = std::make_unique<CChessGame>();
        c.before(*game);
        ASSERT_FALSE(HasFatalFailure()) << c.name;
        ASSERT_NE(FirstLeftoverEntry(*game), -1) << c.name;
        game->Clear();
        EXPECT_EQ(FirstLeftoverEntry(*game), -1) << c.name;
        EXPECT_EQ(game->m_nPly, 1) << c.name;
        EXPECT_EQ(game->m_nLastPly, 1) << c.name;
    }
}

TEST(GameClear, AClearedGameReadsTheNextGameAsANewGameDoes) {
    auto reused = std::make_unique<CChessGame>();
    PlayAnnotated(*reused, 80);
    reused->Clear();
    PlayAnnotated(*reused, 30);
    auto fresh = std::make_unique<CChessGame>();
    PlayAnnotated(*fresh, 30);
    for (int ply = 0; ply < MAX_PLIES; ++ply) {
        ASSERT_EQ(reused->m_history[ply], fresh->m_history[ply]) << ply;
        ASSERT_EQ(reused->m_keyHistory[ply], fresh->m_keyHistory[ply]) << ply;
        ASSERT_EQ(reused->m_comments[ply], fresh->m_comments[ply]) << ply;
        ASSERT_EQ(std::string_view(reused->m_notation[ply], 8), std::string_view(fresh->m_notation[ply], 8)) << ply;
    }
}
