#include "book/cloud_score_curve.h"

#include <algorithm>
#include <memory>

#include "core/fen.h"

std::vector<CloudQuery> CloudScoreQueries(const CChessGame& game, const CloudQueryOptions& options) {
    // A copy of the game walks its record, so the main game is never moved.
    auto scratch = std::make_unique<CChessGame>();
    const char* start = game.m_szStartFen[0] != '\0' ? game.m_szStartFen : START_FEN;
    std::vector<CloudQuery> queries;
    if (!SetPosition(start, scratch.get())) return queries;
    const int positions = std::min(std::clamp(game.m_nLastPly, 0, MAX_PLIES), kCloudCurveWords - 1);
    for (int k = 0; k < positions; ++k) {
        queries.push_back(MakeCloudQuery(CloudAction::Score, *scratch, options));
        // k + 1 stays below the record's size: at most 2047 positions are asked.
        if (scratch->m_nPly < MAX_PLIES - 1) scratch->MakeMove(game.m_history[k + 1] & 0xFFFF);
    }
    return queries;
}

void StoreCloudScore(std::vector<int>& words, int moves, std::optional<int> score) {
    if (!score || moves < 0 || moves + 1 >= static_cast<int>(words.size())) return;
    words[static_cast<std::size_t>(moves) + 1] = *score;
    if (moves == 0) words[0] = 1;
}
