#include "league/league_ratings.h"

#include <gtest/gtest.h>

namespace league {
namespace {

CPlayer Player(int elo, int k) {
    CPlayer p;
    p.m_nElo = elo;
    p.m_nK = k;
    return p;
}

struct EloCase {
    const char* name;
    int redElo, blackElo, redK, blackK, result;
    int redAfter, blackAfter;
};

TEST(LeagueRatings, EloUpdateTable) {
    const EloCase cases[] = {
        {"equal, red wins", 2500, 2500, 20, 20, kRedWins, 2510, 2490},
        {"equal, black wins", 2500, 2500, 20, 20, kBlackWins, 2490, 2510},
        {"2600 and 2400 draw", 2600, 2400, 20, 20, kDraw, 2595, 2405},
        // Each change is truncated on its own: 0.7597 * 10 -> 7 and 0.7597 * 20 -> 15.
        {"own K factors", 2400, 2600, 10, 20, kRedWins, 2407, 2585},
        {"no result", 2500, 2400, 20, 20, kNoResult, 2500, 2400},
        {"unknown code", 2500, 2400, 20, 20, 7, 2500, 2400},
    };
    for (const auto& c : cases) {
        CPlayer red = Player(c.redElo, c.redK), black = Player(c.blackElo, c.blackK);
        const bool counted = c.result >= 1 && c.result <= 3;
        EXPECT_EQ(UpdateElo(black, red, c.result), counted ? 1 : 0) << c.name;
        EXPECT_EQ(red.m_nElo, c.redAfter) << c.name;
        EXPECT_EQ(black.m_nElo, c.blackAfter) << c.name;
        EXPECT_EQ(red.m_nWins + red.m_nDraws + red.m_nLosses, counted ? 1 : 0) << c.name;
    }
}

TEST(LeagueRatings, ScoresAndCounters) {
    CPlayer red = Player(2500, 20), black = Player(2500, 20);
    UpdateElo(black, red, kRedWins);
    UpdateElo(black, red, kDraw);
    UpdateElo(black, red, kBlackWins);
    UpdateElo(black, red, kBlackWins);
    EXPECT_EQ(red.m_nWins, 1);
    EXPECT_EQ(red.m_nDraws, 1);
    EXPECT_EQ(red.m_nLosses, 2);
    EXPECT_EQ(red.m_nScore, 3);
    EXPECT_EQ(black.m_nScore, 5);
}

TEST(LeagueRatings, RankingKeepsTheLowerIndexFirstAndSharesRanks) {
    std::vector<CPlayer> players(5);
    const int scores[] = {3, 5, 3, 0, 5};
    for (int i = 0; i < 5; ++i) players[i].m_nScore = scores[i];
    const std::vector<int> ranking = RankParticipants(players);
    EXPECT_EQ(ranking, (std::vector<int>{1, 4, 0, 2, 3}));
    EXPECT_EQ(SharedRanks(players, ranking), (std::vector<int>{1, 1, 2, 2, 3}));
}

}  // namespace
}  // namespace league
