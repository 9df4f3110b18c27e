#include "league/league_ratings.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace league {

int UpdateElo(CPlayer& black, CPlayer& red, int result) {
    double redScore = 0;
    switch (result) {
        case kRedWins:
            ++red.m_nWins;
            ++black.m_nLosses;
            redScore = 1.0;
            break;
        case kDraw:
            ++red.m_nDraws;
            ++black.m_nDraws;
            redScore = 0.5;
            break;
        case kBlackWins:
            ++black.m_nWins;
            ++red.m_nLosses;
            redScore = 0.0;
            break;
        default:
            return 0;
    }
    red.m_nScore = 2 * red.m_nWins + red.m_nDraws;
    black.m_nScore = 2 * black.m_nWins + black.m_nDraws;
    const double expected = 1.0 / (1.0 + std::pow(10.0, (black.m_nElo - red.m_nElo) / 400.0));
    const int redChange = static_cast<int>((redScore - expected) * red.m_nK);
    const int blackChange = static_cast<int>((expected - redScore) * black.m_nK);
    red.m_nElo += redChange;
    black.m_nElo += blackChange;
    return 1;
}

std::vector<int> RankParticipants(const std::vector<CPlayer>& players) {
    std::vector<int> ranking(players.size());
    std::iota(ranking.begin(), ranking.end(), 0);
    std::stable_sort(ranking.begin(), ranking.end(),
                     [&](int a, int b) { return players[a].m_nScore > players[b].m_nScore; });
    return ranking;
}

std::vector<int> SharedRanks(const std::vector<CPlayer>& players, const std::vector<int>& ranking) {
    std::vector<int> ranks;
    int rank = 0;
    for (std::size_t row = 0; row < ranking.size(); ++row) {
        if (row == 0 || players[ranking[row]].m_nScore < players[ranking[row - 1]].m_nScore) ++rank;
        ranks.push_back(rank);
    }
    return ranks;
}

}  // namespace league
