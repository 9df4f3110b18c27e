#pragma once
// A LAN peer announces the end of the game ("gameover") after its own rules found it. We take
// such a result only where our rules, on the game as it stands here, find the same: a side to
// move without a move left has lost, a draw by the natural move limit stands, and a loss on
// time stands when the last mover's charged time reaches its limit within the tolerance of two
// clocks that run on two machines. Anything else is the peer's claim, and the game goes on.
#include <optional>
#include <string>

#include "play/play_clock.h"

class CChessGame;

namespace play {

// The two clocks start and stop at the two ends of the connection: the peer charges our moves
// with the time they spent on the wire as well.
inline constexpr int kPeerClockToleranceMs = 1000;

// The verdict text (GBK) when our rules find the claimed result (RESULT_REDWIN, RESULT_DRAW,
// RESULT_BLACKWIN), std::nullopt when they do not.
std::optional<std::string> UpheldClaim(const CChessGame& game, int claimed, const ClockValues& clock,
                                       int naturalLimitPlies);

}  // namespace play
