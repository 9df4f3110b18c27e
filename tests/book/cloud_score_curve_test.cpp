// The whole-game score query's requests, one per position of the record, and where each answer
// goes in the curve's words.
#include "book/cloud_score_curve.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/fen.h"
#include "core/notation.h"

namespace {

std::unique_ptr<CChessGame> GameOf(const char* start, std::initializer_list<const char*> moves) {
    auto game = std::make_unique<CChessGame>();
    EXPECT_EQ(SetPosition(start, game.get()), 1);
    for (const char* move : moves) game->MakeMove(IccsToMove(move));
    game->m_nLastPly = game->m_nPly;
    return game;
}

std::string BoardAfter(const char* start, std::initializer_list<const char*> moves) {
    return MakeCloudQuery(CloudAction::Score, *GameOf(start, moves), {}).board;
}

TEST(CloudScoreQueries, OnePerPositionFromTheStartWithoutMovingTheGame) {
    const std::unique_ptr<CChessGame> game = GameOf(START_FEN, {"h2e2", "h9g7", "h0g2"});
    const int ply = game->m_nPly;
    const std::vector<CloudQuery> queries = CloudScoreQueries(*game, {});
    ASSERT_EQ(queries.size(), 4u);
    EXPECT_EQ(queries[0].board, BoardAfter(START_FEN, {}));
    EXPECT_EQ(queries[1].board, BoardAfter(START_FEN, {"h2e2"}));
    EXPECT_EQ(queries[3].board, BoardAfter(START_FEN, {"h2e2", "h9g7", "h0g2"}));
    for (const CloudQuery& query : queries) EXPECT_EQ(query.word, "queryscore");
    EXPECT_EQ(game->m_nPly, ply);
}

TEST(CloudScoreQueries, SetUpStartsNoMovesAndTheLongestRecord) {
    const char* endgame = "3k5/9/9/9/9/9/9/9/4A4/4K4 b - - 0 1";
    std::unique_ptr<CChessGame> game = GameOf(endgame, {});
    std::snprintf(game->m_szStartFen, sizeof game->m_szStartFen, "%s", endgame);
    ASSERT_EQ(CloudScoreQueries(*game, {}).size(), 1u);
    EXPECT_EQ(CloudScoreQueries(*game, {})[0].board, BoardAfter(endgame, {}));

    // Knights out and back until the record is full: positions after 0 to 2046 moves are asked.
    game = GameOf(START_FEN, {});
    const char* const shuffle[4] = {"h0g2", "h9g7", "g2h0", "g7h9"};
    for (int i = 0; game->m_nPly < MAX_PLIES - 1; ++i) game->MakeMove(IccsToMove(shuffle[i % 4]));
    game->m_nLastPly = game->m_nPly;
    EXPECT_EQ(CloudScoreQueries(*game, {}).size(), static_cast<std::size_t>(kCloudCurveWords - 1));
}

TEST(StoreCloudScore, StartScoreValidatesTheCurve) {
    std::vector<int> words(kCloudCurveWords, 0);
    StoreCloudScore(words, 2, 40);
    StoreCloudScore(words, 1, std::nullopt);
    EXPECT_EQ(words[0], 0);  // no start score yet: the curve is not drawn
    EXPECT_EQ(words[3], 40);
    EXPECT_EQ(words[2], 0);
    StoreCloudScore(words, 0, -15);
    EXPECT_EQ(words[0], 1);
    EXPECT_EQ(words[1], -15);
    StoreCloudScore(words, kCloudCurveWords - 1, 9);  // beyond the last word: dropped
    StoreCloudScore(words, -1, 9);
    EXPECT_EQ(words.size(), static_cast<std::size_t>(kCloudCurveWords));
}

}  // namespace
