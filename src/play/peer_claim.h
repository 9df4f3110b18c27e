#pragma once
// A LAN peer announces the end of the game ("gameover") after its own rules found it. We take
// such a result wherever the position as it stands here supports it by the rules, whichever of
// our own adjudication switches are on (the peer judges by its own): a side to move without a
// move left has lost, a repetition has the verdict of the repetition rules, a draw by the natural
// move limit stands at the limit the peer may play by, and a loss on time stands when the last
// mover's charged time reaches its limit within the tolerance of two clocks that run on two
// machines. What the position contradicts is the peer's claim only: the peer's game is over all
// the same, so ours ends with its result and a note that our rules did not find it.
#include <optional>
#include <string>

#include "play/play_clock.h"

class CChessGame;

namespace play {

// The two clocks start and stop at the two ends of the connection: the peer charges our moves
// with the time they spent on the wire as well.
inline constexpr int kPeerClockToleranceMs = 1000;

// The shortest natural move limit a copy plays by (50 moves): a game that agreed no limit may
// be drawn there by a peer that plays by it.
inline constexpr int kShortestNaturalLimitPlies = 100;

// The verdict text (GBK) when the rules find the claimed result (RESULT_REDWIN, RESULT_DRAW,
// RESULT_BLACKWIN) in the position, std::nullopt when they do not. agreedLimitPlies: the
// natural move limit the game agreed, 0 for none.
std::optional<std::string> UpheldClaim(const CChessGame& game, int claimed, const ClockValues& clock,
                                       int agreedLimitPlies);

}  // namespace play
