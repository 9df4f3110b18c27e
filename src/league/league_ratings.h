#pragma once
// Results and ratings of league participants: the Elo update after a game and the standings.
#include <vector>

#include "engine/player.h"

namespace league {

// Result codes of a game: red wins, draw, black wins.
enum GameResultCode { kNoResult = 0, kRedWins = 1, kDraw = 2, kBlackWins = 3 };

// Counts the result and moves both ratings by their own K factor, each change truncated toward
// zero. Returns 1 when the result was one of the three codes; otherwise nothing changes.
int UpdateElo(CPlayer& black, CPlayer& red, int result);

// Participant indices by score, highest first; equal scores keep the lower index first.
std::vector<int> RankParticipants(const std::vector<CPlayer>& players);

// The rank shown in the standings for each row of a ranking: equal scores share a rank.
std::vector<int> SharedRanks(const std::vector<CPlayer>& players, const std::vector<int>& ranking);

}  // namespace league
