#include "gamedb/djk_stored_game.h"

#include "common/test_folder.h"
#include "core/fen.h"
#include "djk_fixture.h"
#include "gamedb/djk_database.h"

// Every stored game replays whole and legally; loaded from a position it passed through, the
// board stands at that position with the rest of the game after it.
TEST_F(DjkTest, StoredGamesReplayToTheMatchingPly) {
    CDjkDatabase djk;
    ASSERT_EQ(djk.Open(Database()), 1);
    auto board = GameAfter({"h2e2", "h9g7"});
    for (int vno = 1; vno <= 1121; ++vno) {
        SCOPED_TRACE(vno);
        const std::optional<DjkStoredGame> stored = ReadStoredGame(djk.Db(), vno);
        ASSERT_TRUE(stored);
        auto game = std::make_unique<CChessGame>();
        const std::optional<DjkReplay> replay = ReplayStoredGame(*stored, board->m_key, *game);
        ASSERT_TRUE(replay);
        EXPECT_FALSE(replay->damaged);
        EXPECT_EQ(game->m_nLastPly, static_cast<int>(stored->moves.size()) + 1);
        if (stored->moves.size() >= 2 && stored->moves[0] == board->m_history[1] &&
            stored->moves[1] == board->m_history[2]) {
            EXPECT_EQ(replay->matchedMoves, 2);
            EXPECT_EQ(game->m_key, board->m_key);
        }
        if (vno % 100 == 0) {
            EXPECT_EQ(Sql("select count(*) from djkbk where vno=" + std::to_string(vno) + ";"),
                      std::to_string(stored->moves.size()) + "\n");
        }
    }
    EXPECT_FALSE(ReadStoredGame(djk.Db(), 0));
    EXPECT_FALSE(ReadStoredGame(djk.Db(), 5000));
}

// A move list with an illegal move stops before it; a blob cut short ends the list at its end.
TEST_F(DjkTest, DamagedMoveListsStopSafely) {
    CDjkDatabase djk;
    ASSERT_EQ(djk.Open(Database()), 1);
    const std::optional<DjkStoredGame> whole = ReadStoredGame(djk.Db(), 1);
    ASSERT_TRUE(whole);
    ASSERT_GT(whole->moves.size(), 10u);
    // Entry 6 (the sixth move) repeats the fifth: the same piece cannot move from there again.
    Sql("update djkis set vstep = substr(vstep, 1, 12) || substr(vstep, 11, 2) || substr(vstep, 15) where vno=1;");
    // Game 2's list is cut inside its fourth entry.
    Sql("update djkis set vstep = substr(vstep, 1, 9) where vno=2;");
    djk.Close();
    ASSERT_EQ(djk.Open(Database()), 1);

    const std::optional<DjkStoredGame> broken = ReadStoredGame(djk.Db(), 1);
    ASSERT_TRUE(broken);
    auto game = std::make_unique<CChessGame>();
    const std::optional<DjkReplay> replay = ReplayStoredGame(*broken, 0, *game);
    ASSERT_TRUE(replay);
    EXPECT_TRUE(replay->damaged);
    EXPECT_EQ(game->m_nLastPly, 6);

    const std::optional<DjkStoredGame> cut = ReadStoredGame(djk.Db(), 2);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->moves.size(), 3u);

    DjkStoredGame badStart{"not a position", {}};
    EXPECT_FALSE(ReplayStoredGame(badStart, 0, *game));
}
