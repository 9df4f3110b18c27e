// Repetition rulings: finding a repetition that ends at the current position and judging it
// under the Chinese rules (perpetual check or chase loses) or the Asian rules.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "core/chess_game.h"
#include "core/chess_types.h"
#include "core/move_tables.h"
#include "platform/format_text.h"

const int g_loopMinPlies[4] = {4, 13, 13, 4};
const char* const g_ruleSetNames[4] = {"《中国棋规》", "《亚洲棋规》", "《云库亚洲棋规》", "《自定义规则》"};
const char* const g_sideNames[2] = {"黑方", "红方"};

namespace {

int KindOfPiece(int piece) { return g_pieceKind[piece]; }
int LoserToResult(int loserSide) { return loserSide == SIDE_RED ? RESULT_BLACKWIN : RESULT_REDWIN; }

// True when x lies strictly between a and b on their common row or column.
bool StrictlyBetween(int a, int b, int x) {
    if ((a >> 4) == (b >> 4) && (x >> 4) == (a >> 4)) return (x > a && x < b) || (x > b && x < a);
    if ((a & 15) == (b & 15) && (x & 15) == (a & 15)) return (x > a && x < b) || (x > b && x < a);
    return false;
}

using platform::FormatText;

}  // namespace

void CChessGame::ClearLoopInfo() {
    const int plies = m_loop.nPlies;
    m_loop = LoopInfo{};
    m_loop.nPlies = plies;
    std::memset(m_loop.szClass, '0', static_cast<size_t>(std::clamp(plies, 0, LOOP_MAX_PLIES)));
}

void CChessGame::StepForward(int plies) {
    for (int i = 0; i < plies; ++i) MakeMove(static_cast<MOVE>(m_history[m_nPly] & 0xFFFF));
}

// Over the last plies: the number of distinct pieces with which the last mover gave check, and
// whether every one of its plies in them was a check.
int CChessGame::CheckingPieces(int plies, bool* allChecks) {
    std::set<int> pieces;
    *allChecks = true;
    int stepped = 0;
    for (; stepped < plies && m_nPly > 1; ++stepped) {
        if (stepped % 2 == 0) {
            int checker = static_cast<int>(m_history[m_nPly - 1] >> 24);
            if (checker) {
                pieces.insert(m_board[checker]);
            } else {
                *allChecks = false;
            }
        }
        UndoMove();
    }
    if (stepped < plies) *allChecks = false;
    StepForward(stepped);
    return static_cast<int>(pieces.size());
}

int CChessGame::FindLoop() {
    m_loop.nPlies = 0;
    const int rules = m_nRuleSet >= 0 && m_nRuleSet <= 3 ? m_nRuleSet : 0;
    const int quiet = m_quietPlies[m_nPly - 1];
    if (quiet < g_loopMinPlies[rules] || m_nPly <= 5) return 0;

    const uint64_t key = m_keyHistory[m_nPly - 1];
    int count = 0;
    for (int d = 4; d <= quiet && d <= m_nPly - 1; ++d) {
        if (m_keyHistory[m_nPly - 1 - d] != key) continue;
        ++count;
        if (d & 1) return m_loop.nPlies = d / count;
        if (count == 3) {
            const int n = d / 3;
            for (int k = 1; k < n; ++k) {
                const int a = m_nPly - 1 - k;
                if (m_keyHistory[a] != m_keyHistory[a - n] || m_keyHistory[a] != m_keyHistory[a - 2 * n]) return 0;
            }
            return m_loop.nPlies = n;
        }
    }
    if (rules != 1) return 0;

    // Asian rules also rule on long sequences of checks or chases without an exact repetition.
    if (quiet <= 24) return m_loop.nPlies = 14;
    bool allChecks = false;
    if (CheckingPieces(14, &allChecks) == 1 && allChecks) return m_loop.nPlies = 14;
    if (quiet <= 36) return m_loop.nPlies = 26;
    if (CheckingPieces(26, &allChecks) == 2 && allChecks) return m_loop.nPlies = 26;
    if (CheckingPieces(38, &allChecks) > 2 && allChecks) return m_loop.nPlies = 38;
    return 0;
}

int CChessGame::JudgeLoop() {
    ClearLoopInfo();
    const int plies = m_loop.nPlies;
    if (plies == 0 || (plies & 1)) return m_loop.nVerdict = 0;
    const int rules = m_nRuleSet >= 0 && m_nRuleSet <= 3 ? m_nRuleSet : 0;
    if (rules == 1) return m_loop.nVerdict = JudgeLoopAsian();
    if (rules != 0) return m_loop.nVerdict = RESULT_DRAW;

    ClassifyLoop();
    if (m_loop.nPlies == 0) return m_loop.nVerdict = 0;
    const int toMove = SideIndex(m_nSide), mover = 1 - toMove;
    auto guilty = [&](int index) { return m_loop.checks[index] + m_loop.chases[index] >= plies / 2; };
    int verdict = RESULT_DRAW;
    if (guilty(toMove) && !guilty(mover)) verdict = LoserToResult(m_nSide);
    if (guilty(mover) && !guilty(toMove)) verdict = LoserToResult(OpponentOf(m_nSide));
    return m_loop.nVerdict = verdict;
}

void CChessGame::ClassifyLoop() {
    const int plies = m_loop.nPlies;
    const uint64_t key = m_key;
    int stepped = 0;
    for (int i = plies - 1; i >= 0 && m_nPly > 1; --i, ++stepped) {
        const HISTORY_ENTRY entry = m_history[m_nPly - 1];
        const int moverSide = OpponentOf(m_nSide), mover = SideIndex(moverSide);
        if (entry >> 24) {
            ++m_loop.checks[mover];
            m_loop.chased[i] = m_nSide;  // the king in check
            m_loop.szClass[i] = '1';
        } else {
            const MOVE m = static_cast<MOVE>(entry & 0xFFFF);
            const int chased = GetChasedPiece(m);
            const int to = MoveTo(m);
            const bool endedInOwnHalf = moverSide == SIDE_BLACK ? to < 0x80 : to >= 0x80;
            // Chasing a pawn counts only from the chaser's own half.
            if (chased && (KindOfPiece(chased) != KIND_PAWN || endedInOwnHalf)) {
                m_loop.chased[i] = chased;
                m_loop.szClass[i] = '2';
                ++m_loop.chases[mover];
            }
        }
        UndoMove();
    }
    const bool trueLoop = stepped == plies && m_key == key;
    StepForward(stepped);
    if (!trueLoop) m_loop.nPlies = 0;
}

int CChessGame::GetChasedPiece(MOVE m) {
    const int from = MoveFrom(m), to = MoveTo(m);
    const int piece = m_board[to];
    if (piece == 0) return 0;
    const int mover = SideOf(piece), enemy = OpponentOf(mover);
    const int kind = KindOfPiece(piece);
    if (kind == KIND_KING && (m_history[m_nPly - 2] >> 24)) return 0;

    auto captureSafe = [&](int target) { return !ExposesKing(MakeMoveCode(to, target)); };
    auto takingBackExposes = [&](int target) { return ExposesKing(MakeMoveCode(target, to)); };
    auto unprotected = [&](int exclude, int target) { return !IsProtected(enemy, exclude, target); };

    if (kind == KIND_ROOK || kind == KIND_CANNON) {
        const auto& captures = kind == KIND_ROOK ? g_rookCaptures : g_cannonCaptures;
        const int row = to >> 4, col = to & 15;
        int targets[4], n = 0;
        if ((from >> 4) != row)
            for (const uint8_t* t = captures[col][m_rankBits[row]]; *t; ++t) targets[n++] = row << 4 | *t;
        if ((from & 15) != col)
            for (const uint8_t* t = captures[row][m_fileBits[col]]; *t; ++t) targets[n++] = *t << 4 | col;
        for (int i = 0; i < n; ++i) {
            const int target = targets[i], victim = m_board[target];
            if (!(victim & enemy) || !captureSafe(target)) continue;
            const int victimKind = KindOfPiece(victim);
            bool chased;
            if (kind == KIND_ROOK) {
                chased = unprotected(to, target) && (victimKind != KIND_ROOK || takingBackExposes(target));
            } else {
                chased = victimKind == KIND_ROOK ||
                         (unprotected(to, target) && (victimKind != KIND_CANNON || takingBackExposes(target)));
            }
            if (chased) return victim;
        }
    } else if (kind == KIND_KNIGHT) {
        const int legs = (m_board[to - 1] ? 1 : 0) | (m_board[to - 16] ? 2 : 0) | (m_board[to + 1] ? 4 : 0) |
                         (m_board[to + 16] ? 8 : 0);
        for (const uint8_t* t = g_knightMoves[to][legs]; *t; ++t) {
            const int target = *t, victim = m_board[target];
            if (!(victim & enemy) || !captureSafe(target)) continue;
            const int victimKind = KindOfPiece(victim);
            if (victimKind == KIND_ROOK) return victim;
            const bool victimLegBlocked = m_board[target + KnightLeg(target, to)] != 0;
            if (unprotected(to, target) && (victimKind != KIND_KNIGHT || victimLegBlocked || takingBackExposes(target)))
                return victim;
        }
    }

    // A chase the move uncovered: one of the mover's other pieces now attacks the piece the enemy
    // moved last.
    if (m_nPly < 3) return 0;
    const int target = MoveTo(m_history[m_nPly - 2]), victim = m_board[target];
    if (!(victim & enemy)) return 0;
    for (int id = mover + 1; id <= mover + 6; ++id) {
        const int sq = m_pieceSquare[id];
        if (sq == 0 || id == piece) continue;
        const MOVE capture = MakeMoveCode(sq, target);
        if (!IsPseudoLegalFor(mover, capture) || ExposesKing(capture)) continue;
        const int attackerKind = KindOfPiece(id);
        const bool opened = attackerKind == KIND_ROOK     ? StrictlyBetween(sq, target, from)
                            : attackerKind == KIND_CANNON ? StrictlyBetween(sq, target, to)
                                                          : sq + KnightLeg(sq, target) == from;
        if (!opened) continue;
        const MOVE takeBack = MakeMoveCode(target, sq);
        bool chased;
        if (attackerKind == KindOfPiece(victim)) {
            const bool cannotTakeBack = !IsPseudoLegalFor(enemy, takeBack) || ExposesKing(takeBack);
            chased = unprotected(sq, target) && cannotTakeBack;
        } else {
            chased = KindOfPiece(victim) == KIND_ROOK || unprotected(sq, target);
        }
        if (chased) return victim;
    }
    return 0;
}

// Whether the piece on attackerSq attacking the piece on targetSq counts as a chase (Asian rules).
bool CChessGame::ChaseAccepted(int attackerSq, int targetSq) {
    const int attacker = m_board[attackerSq], victim = m_board[targetSq];
    const int enemy = SideOf(victim);
    const bool unprotected = !IsProtected(enemy, attackerSq, targetSq);
    if (KindOfPiece(attacker) != KindOfPiece(victim)) return KindOfPiece(victim) == KIND_ROOK || unprotected;
    const MOVE takeBack = MakeMoveCode(targetSq, attackerSq);
    const bool cannotTakeBack = !IsPseudoLegalFor(enemy, takeBack) || ExposesKing(takeBack);
    return unprotected && cannotTakeBack;
}

int CChessGame::GetChasedPieceAsian(MOVE m, int* actor) {
    const int from = MoveFrom(m), to = MoveTo(m);
    const int piece = m_board[to];
    *actor = 0;
    if (piece == 0) return 0;
    const int mover = SideOf(piece), enemy = OpponentOf(mover);
    const int kind = KindOfPiece(piece);
    if (kind == KIND_KING && (m_history[m_nPly - 2] >> 24)) return 0;

    // The protection tests are made with the mover to move, as if it could take at once.
    const int trueSide = m_nSide;
    m_nSide = mover;
    int result = 0;
    const bool alongRow = (from >> 4) == (to >> 4);
    for (int victim = enemy + 1; victim <= enemy + 15 && !result; ++victim) {
        const int target = m_pieceSquare[victim];
        if (target == 0) continue;
        const bool pawnAtHome =
            KindOfPiece(victim) == KIND_PAWN && (enemy == SIDE_BLACK ? target < 0x80 : target >= 0x80);
        if (pawnAtHome) continue;

        if (kind == KIND_ROOK || kind == KIND_CANNON || kind == KIND_KNIGHT) {
            const bool onMoveLine = alongRow ? (target >> 4) == (to >> 4) : (target & 15) == (to & 15);
            const MOVE capture = MakeMoveCode(to, target);
            if ((kind == KIND_KNIGHT || !onMoveLine) && IsPseudoLegalFor(mover, capture) && !ExposesKing(capture) &&
                ChaseAccepted(to, target)) {
                *actor = piece;
                result = victim;
                break;
            }
        }
        for (int id = mover + 1; id <= mover + 10; ++id) {
            const int sq = m_pieceSquare[id];
            if (sq == 0 || id == piece) continue;
            const MOVE capture = MakeMoveCode(sq, target);
            if (!IsPseudoLegalFor(mover, capture) || ExposesKing(capture)) continue;
            m_nSide = trueSide;
            UndoMove();
            const bool attackedBefore = IsPseudoLegalFor(mover, capture);
            StepForward(1);
            m_nSide = mover;
            if (!attackedBefore && ChaseAccepted(sq, target)) {
                *actor = id;
                result = victim;
                break;
            }
        }
    }
    m_nSide = trueSide;
    return result;
}

int CChessGame::JudgeLoopAsian() {
    const int plies = m_loop.nPlies;
    const int toMoveSide = m_nSide, moverSide = OpponentOf(m_nSide);

    int stepped = 0;
    for (int i = plies - 1; i >= 0 && m_nPly > 1; --i, ++stepped) {
        const int checker = static_cast<int>(m_history[m_nPly - 1] >> 24);
        if (checker) {
            m_loop.actors[i] = m_board[checker];
            m_loop.chased[i] = m_nSide;
            m_loop.szClass[i] = '1';
            ++m_loop.checks[SideIndex(OpponentOf(m_nSide))];
        }
        UndoMove();
    }
    StepForward(stepped);

    // parity 0: the side to move's plies (even indices); 1: the mover's (odd indices).
    auto keepsAtIt = [&](int parity) {
        int first = m_loop.chased[parity];
        if (first == 0) return false;
        for (int i = parity; i < plies; i += 2)
            if (m_loop.chased[i] != first) return false;
        return true;
    };
    const bool toMoveChecks = keepsAtIt(0), moverChecks = keepsAtIt(1);
    if (toMoveChecks != moverChecks) return LoserToResult(toMoveChecks ? toMoveSide : moverSide);
    if ((m_pieceBits & 0x7E007E) == 0) return 0;

    std::fill(std::begin(m_loop.chases), std::end(m_loop.chases), 0);
    std::fill(std::begin(m_loop.chaseCount), std::end(m_loop.chaseCount), 0);
    stepped = 0;
    for (int i = plies - 1; i >= 0 && m_nPly > 1; --i, ++stepped) {
        const MOVE m = static_cast<MOVE>(m_history[m_nPly - 1] & 0xFFFF);
        const int chaser = SideIndex(OpponentOf(m_nSide));
        int actor = 0;
        if (int victim = GetChasedPieceAsian(m, &actor)) {
            m_loop.chased[i] = victim;
            m_loop.szClass[i] = '2';
            ++m_loop.chases[chaser];
            ++m_loop.chaseCount[victim];
            m_loop.actors[i] = actor;
        }
        UndoMove();
    }
    StepForward(stepped);

    if (plies == 4 && ((m_loop.checks[0] && m_loop.chases[0]) || (m_loop.checks[1] && m_loop.chases[1])))
        return RESULT_DRAW;
    if (plies < 14) {
        const bool toMoveKeeps = keepsAtIt(0), moverKeeps = keepsAtIt(1);
        if (toMoveKeeps == moverKeeps) return RESULT_DRAW;
        return LoserToResult(toMoveKeeps ? toMoveSide : moverSide);
    }
    if (plies != 14 && plies != 26 && plies != 38) return 0;

    std::set<int> moverChasers;
    for (int i = 1; i < plies; i += 2)
        if (m_loop.szClass[i] == '2') moverChasers.insert(m_loop.actors[i]);
    const size_t chasers = moverChasers.size();
    const bool chasersMatch = plies == 14 ? chasers == 1 : plies == 26 ? chasers == 2 : chasers > 2;
    if (!chasersMatch) return 0;
    auto chasedThroughout = [&](int side) {
        int count = 0;
        for (int id = side; id < side + 16; ++id)
            if (m_loop.chaseCount[id] == plies / 2) ++count;
        return count;
    };
    if (chasedThroughout(toMoveSide) == 1)
        return chasedThroughout(moverSide) == 1 ? RESULT_DRAW : LoserToResult(moverSide);
    if (chasedThroughout(moverSide) == 1) return LoserToResult(toMoveSide);
    return 0;
}

std::string CChessGame::GetLoopText() const {
    const int plies = m_loop.nPlies;
    if (plies & 1) return FormatText("This is a loop, count equal %d.\r\n", plies);
    const int verdict = m_loop.nVerdict;
    if (verdict == 0) return {};
    const std::string classes(m_loop.szClass, static_cast<size_t>(std::clamp(plies, 0, LOOP_MAX_PLIES)));
    const int rules = m_nRuleSet >= 0 && m_nRuleSet <= 3 ? m_nRuleSet : 0;

    std::string text;
    if (verdict == RESULT_DRAW) {
        text = FormatText(
            "双方和棋！比赛结束。\r\n"
            "双方构成循环(%s)：",
            classes.c_str());
    } else {
        text = FormatText(
            "%s胜利！比赛结束。\r\n"
            "双方构成循环(%s)：",
            g_sideNames[verdict == RESULT_REDWIN ? 1 : 0], classes.c_str());
    }
    const int each = plies / 2;
    for (int index = 0; index < 2; ++index) {
        const int checks = m_loop.checks[index], chases = m_loop.chases[index];
        const char* name = g_sideNames[index];
        if (checks == each) {
            text += FormatText("%s长将", name);
        } else if (chases == each) {
            text += FormatText("%s长捉", name);
        } else if (checks && chases) {
            text += FormatText("%s%d将%d捉", name, checks, chases);
        } else if (checks) {
            text += FormatText("%s%d将%d闲", name, checks, each - checks);
        } else if (chases) {
            text += FormatText("%s%d捉%d闲", name, chases, each - chases);
        } else {
            text += FormatText("%s长闲", name);
        }
        text += index == 0 ? "，" : "。\r\n";  // ， / 。
    }
    if (verdict == RESULT_DRAW) {
        text += FormatText("根据%s，双方不变作和。\r\n",
                           g_ruleSetNames[rules]);  // 根据%s，双方不变作和。
    } else {
        const int loser = verdict == RESULT_REDWIN ? 0 : 1;
        text += FormatText("根据%s，%s不变作负。\r\n", g_ruleSetNames[rules],
                           g_sideNames[loser]);  // 根据%s，%s不变作负。
    }
    return text;
}
