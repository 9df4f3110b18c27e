#include "play/adjudication.h"

#include "core/chess_game.h"
#include "core/chess_types.h"
#include "platform/prompter.h"
#include "play/play_clock.h"
#include "play/text_format.h"
#include "play/verdict_texts.h"

namespace play {
namespace {

int LossFor(int sideIndex) { return 2 * sideIndex + 1; }
int WinFor(int sideIndex) { return 3 - 2 * sideIndex; }

bool AskYesNo(const std::string& text) {
    return platform::AskUser(text, {}, platform::Buttons::YesNo, platform::Icon::Question) == platform::Answer::Yes;
}

bool AnsweredNo(const std::string& text) {
    return platform::AskUser(text, {}, platform::Buttons::YesNo, platform::Icon::Question) == platform::Answer::No;
}

// The repetition ruling; 0 when none stands (none found, the mover would win, or the user
// answered No to ending the game).
int JudgeRepetition(CChessGame& game, int mover, PlayClock& clock, const AdjudicationRules& rules, std::string& text) {
    if (game.FindLoop() == 0) return 0;
    const int verdict = game.JudgeLoop();
    // A ruling for the mover is not ours to give: the side to move may still leave the loop.
    if (verdict == WinFor(mover)) return 0;
    text = game.GetLoopText();
    game.m_comments[game.m_nPly - 1] = text;
    if (verdict == 0) return 0;
    if (rules.leagueRunning || !rules.askForBanMove || !rules.autoRule || rules.onlineEngaged) {
        return verdict;
    }
    clock.StopClock(mover);
    if (!AnsweredNo(text)) return verdict;
    clock.StartClock(mover);
    return 0;
}

// Draw offers and resignations pending in drawResign; 0 while nothing is decided.
int JudgeDrawOrResign(const CChessGame& game, int mover, PlayClock& clock, const AdjudicationRules& rules,
                      std::atomic<int>& drawResign, std::string& text) {
    if (rules.leagueRunning || drawResign.load() == 0) return 0;
    const int moverCode = OpponentOf(game.m_nSide);
    const int toMove = 1 - mover;
    if (drawResign.load() == moverCode && (game.m_nSide & rules.engineSides) == 0) {
        // The mover offers a draw to a human: ask them.
        clock.StopClock(mover);
        text = FormatText(kDrawOfferQuestion, kSideNames[mover]);
        if (AskYesNo(text)) {
            drawResign.fetch_or(game.m_nSide);
        } else {
            drawResign.store(0);
            clock.StartClock(mover);
        }
    }
    if (drawResign.load() == SIDE_BOTH) {
        drawResign.store(0);
        text = kDrawAgreed;
        return RESULT_DRAW;
    }
    if (drawResign.load() == moverCode) {
        // An engine is to move, so no question was asked: the offer counts as giving up.
        drawResign.store(0);
        text = FormatText(kEngineResigned, kSideNames[toMove], kSideNames[mover]);
        return LossFor(mover);
    }
    return 0;
}

}  // namespace

int Adjudicate(CChessGame& game, int captured, PlayClock& clock, const AdjudicationRules& rules,
               std::atomic<int>& drawResign, std::string& text, int& elapsed) {
    const int toMoveCode = game.m_nSide;
    const int moverCode = OpponentOf(toMoveCode);
    const int mover = SideIndex(moverCode);
    const int toMove = 1 - mover;

    if (clock.ChargeMove(mover, elapsed) && !rules.gameFromFile) {
        text = FormatText(kLostOnTime, kSideNames[toMove], kSideNames[mover]);
        return LossFor(mover);
    }
    if (captured == toMoveCode) {  // a king's id is its side's code
        text = FormatText(kKingTaken, kSideNames[mover]);
        return WinFor(mover);
    }
    if (game.GetChecker(moverCode) != 0) {
        text = FormatText(kCheckNotParried, kSideNames[toMove], kSideNames[mover]);
        return LossFor(mover);
    }
    if (const int verdict = JudgeRepetition(game, mover, clock, rules, text)) return verdict;
    if (const int verdict = JudgeDrawOrResign(game, mover, clock, rules, drawResign, text)) {
        return verdict;
    }
    const int limit = rules.naturalLimitPlies;
    if (game.m_quietPlies[game.m_nPly - 1] >= limit) {
        text = FormatText(kNaturalLimit, limit / 2);
        return RESULT_DRAW;
    }
    if (game.m_nLastPly + 1 >= MAX_PLIES) {
        text = kRecordLimit;
        return RESULT_DRAW;
    }
    return RESULT_NONE;
}

std::optional<int> GiveUpVerdict(CChessGame& game, unsigned move, bool platformOrLinkInCharge,
                                 std::atomic<int>& drawResign, std::string& text) {
    if (platformOrLinkInCharge) return std::nullopt;
    if (game.m_nPly >= MAX_PLIES - 1) return RESULT_DRAW;

    const int side = game.m_nSide;  // who should have moved
    const int loser = SideIndex(side);
    const char* loserName = kSideNames[loser];
    const char* winnerName = kSideNames[1 - loser];
    bool treatAsMove = move != 0;
    if (drawResign.load() == side) {
        drawResign.store(0);
        if (game.IsPseudoLegal(static_cast<MOVE>(move))) {
            text = FormatText(kResigns, loserName, winnerName);
            return LossFor(loser);
        }
        treatAsMove = true;
    }
    if (treatAsMove) {
        // The list must describe this position: a stale one would mistake a stalemate.
        game.RefreshMoveList();
        if (game.m_pieceSquare[side] != 0 && game.GetChecker(side) != 0) {
            text = FormatText(kMated, loserName, winnerName);
        } else if (game.m_nMoves < 1) {
            text = FormatText(kStalemated, loserName, winnerName);
        } else {
            text = FormatText(kIllegalMove, loserName, winnerName);
        }
    } else {
        text = FormatText(kNoMoveInTime, loserName, winnerName);
    }
    return LossFor(loser);
}

}  // namespace play
