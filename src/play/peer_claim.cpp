#include "play/peer_claim.h"

#include <memory>

#include "core/chess_game.h"
#include "play/move_times.h"
#include "play/text_format.h"
#include "play/verdict_texts.h"

namespace play {
namespace {

int LoserOf(int result) { return result == RESULT_REDWIN ? 0 : result == RESULT_BLACKWIN ? 1 : -1; }

// The side to move has no move: mated or stalemated, it has lost.
std::optional<std::string> NoMoveLeft(const CChessGame& game, int loser) {
    const int side = game.m_nSide;
    if (SideIndex(side) != loser) return std::nullopt;
    // The game's own move list carries the books' rows; a copy is listed afresh.
    auto probe = std::make_unique<CChessGame>(game);
    probe->RefreshMoveList();
    if (probe->m_nMoves >= 1) return std::nullopt;
    const bool checked = game.m_pieceSquare[side] != 0 && game.GetChecker(side) != 0;
    return FormatText(checked ? kMated : kStalemated, kSideNames[loser], kSideNames[1 - loser]);
}

// The last mover overstepped its time: its period's time, its base (without byo-yomi or step
// time), its step time, or its byo-yomi period once the base is spent.
std::optional<std::string> LostOnTime(const CChessGame& game, int loser, const ClockValues& clock) {
    const bool periods = clock.timeMode == kModePeriods;
    if ((!periods && clock.timeMode != kModeSuddenDeath) || game.m_nPly < 2 || SideIndex(game.m_nSide) == loser) {
        return std::nullopt;
    }
    const int tolerance = kPeerClockToleranceMs + clock.delayCompensation;
    if (periods) {
        if (clock.periodOverBy[loser] + tolerance <= 0) return std::nullopt;
        return FormatText(kLostOnTime, kSideNames[1 - loser], kSideNames[loser]);
    }
    const int lastMove = game.m_moveTime[game.m_nPly - 1];
    const bool baseSpent = clock.spent[loser] + tolerance > clock.baseLimit[loser];
    bool over = false;
    if (clock.stepTime > 0) over = (clock.byoYomi <= 0 && baseSpent) || lastMove + tolerance > clock.stepTime;
    if (clock.byoYomi > 0 && baseSpent && lastMove + tolerance > clock.byoYomi) over = true;
    if (clock.stepTime <= 0 && clock.byoYomi <= 0 && baseSpent) over = true;
    if (!over) return std::nullopt;
    return FormatText(kLostOnTime, kSideNames[1 - loser], kSideNames[loser]);
}

// The repetition rules' verdict on a repetition that ends at the position, under the game's
// rule set, whether or not our own copy rules on repetitions.
std::optional<std::string> Repetition(const CChessGame& game, int claimed) {
    auto probe = std::make_unique<CChessGame>(game);
    if (probe->FindLoop() == 0 || probe->JudgeLoop() != claimed) return std::nullopt;
    return probe->GetLoopText();
}

// The plies without a capture reach the agreed limit, or with none agreed the shortest one a peer
// may play by; the verdict names the limit reached.
std::optional<std::string> NaturalLimit(const CChessGame& game, int agreedLimitPlies) {
    const int quiet = game.m_quietPlies[game.m_nPly - 1];
    int limit = agreedLimitPlies;
    if (limit <= 0) limit = quiet >= 120 ? 120 : kShortestNaturalLimitPlies;
    if (quiet < limit) return std::nullopt;
    return FormatText(kNaturalLimit, limit / 2);
}

}  // namespace

std::optional<std::string> UpheldClaim(const CChessGame& game, int claimed, const ClockValues& clock,
                                       int agreedLimitPlies) {
    if (claimed != RESULT_DRAW && LoserOf(claimed) < 0) return std::nullopt;
    if (auto verdict = Repetition(game, claimed)) return verdict;
    if (claimed == RESULT_DRAW) return NaturalLimit(game, agreedLimitPlies);
    const int loser = LoserOf(claimed);
    if (auto verdict = NoMoveLeft(game, loser)) return verdict;
    return LostOnTime(game, loser, clock);
}

}  // namespace play
