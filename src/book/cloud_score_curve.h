#pragma once
// The cloud book's scores of a whole game, in the form the score curve pane draws them: word 0 is
// 1 when the start position got a score, word 1 + k holds the score of the position after k
// moves (0 when none arrived).
#include <optional>
#include <vector>

#include "book/cloud_protocol.h"

constexpr int kCloudCurveWords = 2048;

// One score request per position of the game's record, start position first: at most 2047.
std::vector<CloudQuery> CloudScoreQueries(const CChessGame& game, const CloudQueryOptions& options);

// Puts the answer for the position after `moves` moves into the curve's words.
void StoreCloudScore(std::vector<int>& words, int moves, std::optional<int> score);
