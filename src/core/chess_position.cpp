#include "core/chess_position.h"

#include <bit>
#include <initializer_list>

#include "core/move_tables.h"

namespace {

int KindOf(int piece) { return g_pieceKind[piece]; }
bool InOwnHalf(int side, int sq) { return side == SIDE_RED ? sq >= 0x80 : sq < 0x80; }

}  // namespace

ChessPosition::ChessPosition() { InitMoveTables(); }

void ChessPosition::RebuildBits() {
    for (int& bits : m_rankBits) bits = 0;
    for (int& bits : m_fileBits) bits = 0;
    m_pieceBits = 0;
    for (int id = 16; id < 48; ++id) {
        int sq = m_pieceSquare[id];
        if (sq == 0) continue;
        m_rankBits[sq >> 4] |= g_colBit[sq];
        m_fileBits[sq & 15] |= g_rowBit[sq];
        m_pieceBits |= 1u << (id - 16);
    }
}

void ChessPosition::UnmovePiece(MOVE m, int captured) {
    int from = MoveFrom(m), to = MoveTo(m);
    m_nSide = OpponentOf(m_nSide);
    int piece = m_board[to];
    m_board[from] = piece;
    m_board[to] = captured;
    m_pieceSquare[piece] = from;
    m_rankBits[from >> 4] |= g_colBit[from];
    m_fileBits[from & 15] |= g_rowBit[from];
    if (captured) {
        m_pieceSquare[captured] = to;
        m_pieceBits |= 1u << (captured - 16);
    } else {
        m_rankBits[to >> 4] &= ~g_colBit[to];
        m_fileBits[to & 15] &= ~g_rowBit[to];
    }
}

// Inline: the check test of every move played calls both, and the calls cost a tenth of it.
inline bool ChessPosition::RookReaches(int from, int to, int rankOcc, int fileOcc) const {
    if ((from & 15) == (to & 15)) return (g_rookMasks[from >> 4][fileOcc] & g_rowBit[to]) != 0;
    if ((from >> 4) == (to >> 4)) return (g_rookMasks[from & 15][rankOcc] & g_colBit[to]) != 0;
    return false;
}

inline bool ChessPosition::CannonReaches(int from, int to, int rankOcc, int fileOcc) const {
    if ((from & 15) == (to & 15)) return (g_cannonMasks[from >> 4][fileOcc] & g_rowBit[to]) != 0;
    if ((from >> 4) == (to >> 4)) return (g_cannonMasks[from & 15][rankOcc] & g_colBit[to]) != 0;
    return false;
}

MOVE ChessPosition::GetKingCapture() const { return KingCaptureFor(m_nSide); }

MOVE ChessPosition::KingCaptureFor(int side) const {
    int k1 = m_pieceSquare[side], k2 = m_pieceSquare[OpponentOf(side)];
    if (k1 == 0 || k2 == 0 || (k1 & 15) != (k2 & 15)) return 0;
    if (g_rookMasks[k1 >> 4][m_fileBits[k1 & 15]] & g_rowBit[k2]) return MakeMoveCode(k1, k2);
    return 0;
}

bool ChessPosition::IsPseudoLegalFor(int side, MOVE m) const {
    int from = MoveFrom(m), to = MoveTo(m);
    int piece = m_board[from];
    if (!(piece & side) || (m_board[to] & side)) return false;
    if (!OnBoard(from) || !OnBoard(to)) return false;
    switch (KindOf(piece)) {
        case KIND_KING: {
            MOVE kingCapture = KingCaptureFor(side);
            if (kingCapture != 0 && kingCapture == m) return true;
            return (g_squareFlags[to] & SQ_PALACE) && DeltaRelation(from, to) == 1;
        }
        case KIND_ROOK:
            return RookReaches(from, to, m_rankBits[from >> 4], m_fileBits[from & 15]);
        case KIND_CANNON:
            return CannonReaches(from, to, m_rankBits[from >> 4], m_fileBits[from & 15]);
        case KIND_KNIGHT:
            // For a delta that is no knight move the leg is the from-square itself, which is occupied.
            return m_board[from + KnightLeg(from, to)] == 0;
        case KIND_BISHOP:
            return (from ^ to) < 0x80 && DeltaRelation(from, to) == 22 && m_board[(from + to) >> 1] == 0;
        case KIND_ADVISOR:
            return (g_squareFlags[to] & SQ_PALACE) && DeltaRelation(from, to) == 11;
        default: {  // pawn
            if (DeltaRelation(from, to) != 1) return false;
            int step = to - from;
            if (side == SIDE_BLACK) return from < 0x80 ? step == 16 : step != -16;
            return from >= 0x80 ? step == -16 : step != 16;
        }
    }
}

int ChessPosition::GenQuietMoves(uint32_t* list) const {
    const int side = m_nSide;
    int n = 0;
    auto add = [&](int from, int to) { list[n++] = MakeMoveCode(from, to); };

    if (int sq = m_pieceSquare[side]) {
        for (const uint8_t* t = g_kingMoves[sq]; *t; ++t)
            if (!m_board[*t]) add(sq, *t);
    }
    for (int id = side + 1; id <= side + 4; ++id) {
        int sq = m_pieceSquare[id];
        if (!sq) continue;
        int row = sq >> 4, col = sq & 15;
        for (const uint8_t* t = g_slideMoves[col][m_rankBits[row] | 0x200]; *t; ++t) add(sq, row << 4 | *t);
        for (const uint8_t* t = g_slideMoves[row][m_fileBits[col]]; *t; ++t) add(sq, *t << 4 | col);
    }
    for (int id = side + 5; id <= side + 6; ++id) {
        int sq = m_pieceSquare[id];
        if (!sq) continue;
        int legs = (m_board[sq - 1] ? 1 : 0) | (m_board[sq - 16] ? 2 : 0) | (m_board[sq + 1] ? 4 : 0) |
                   (m_board[sq + 16] ? 8 : 0);
        for (const uint8_t* t = g_knightMoves[sq][legs]; *t; ++t)
            if (!m_board[*t]) add(sq, *t);
    }
    for (int id = side + 7; id <= side + 8; ++id) {
        int sq = m_pieceSquare[id];
        if (!sq) continue;
        for (const uint8_t* t = g_bishopMoves[sq]; *t; ++t)
            if (!m_board[*t] && !m_board[(sq + *t) >> 1]) add(sq, *t);
    }
    for (int id = side + 9; id <= side + 10; ++id) {
        int sq = m_pieceSquare[id];
        if (!sq) continue;
        for (const uint8_t* t = g_advisorMoves[sq]; *t; ++t)
            if (!m_board[*t]) add(sq, *t);
    }
    const int colour = side >> 5;
    for (int id = side + 11; id <= side + 15; ++id) {
        int sq = m_pieceSquare[id];
        if (!sq) continue;
        for (const uint8_t* t = g_pawnMoves[colour][sq]; *t; ++t)
            if (!m_board[*t]) add(sq, *t);
    }
    return n;
}

int ChessPosition::GenCaptures(uint32_t* list) const {
    const int side = m_nSide;
    const int enemy = OpponentOf(side);
    int n = 0;
    auto addIfEnemy = [&](int from, int to) {
        if (m_board[to] & enemy) list[n++] = MakeMoveCode(from, to);
    };

    const int colour = side >> 5;
    for (int id = side + 15; id >= side + 11; --id) {
        int sq = m_pieceSquare[id];
        if (!sq) continue;
        for (const uint8_t* t = g_pawnMoves[colour][sq]; *t; ++t) addIfEnemy(sq, *t);
    }
    for (int id = side + 10; id >= side + 9; --id) {
        int sq = m_pieceSquare[id];
        if (!sq) continue;
        for (const uint8_t* t = g_advisorMoves[sq]; *t; ++t) addIfEnemy(sq, *t);
    }
    for (int id = side + 8; id >= side + 7; --id) {
        int sq = m_pieceSquare[id];
        if (!sq) continue;
        for (const uint8_t* t = g_bishopMoves[sq]; *t; ++t)
            if (!m_board[(sq + *t) >> 1]) addIfEnemy(sq, *t);
    }
    for (int id = side + 6; id >= side + 5; --id) {
        int sq = m_pieceSquare[id];
        if (!sq) continue;
        int legs = (m_board[sq - 1] ? 1 : 0) | (m_board[sq - 16] ? 2 : 0) | (m_board[sq + 1] ? 4 : 0) |
                   (m_board[sq + 16] ? 8 : 0);
        for (const uint8_t* t = g_knightMoves[sq][legs]; *t; ++t) addIfEnemy(sq, *t);
    }
    for (int id = side + 4; id >= side + 1; --id) {
        int sq = m_pieceSquare[id];
        if (!sq) continue;
        int row = sq >> 4, col = sq & 15;
        const auto& captures = id >= side + 3 ? g_cannonCaptures : g_rookCaptures;
        for (const uint8_t* t = captures[col][m_rankBits[row]]; *t; ++t) addIfEnemy(sq, row << 4 | *t);
        for (const uint8_t* t = captures[row][m_fileBits[col]]; *t; ++t) addIfEnemy(sq, *t << 4 | col);
    }
    if (int sq = m_pieceSquare[side]) {
        for (const uint8_t* t = g_kingMoves[sq]; *t; ++t) addIfEnemy(sq, *t);
    }
    return n;
}

int ChessPosition::GetChecker(int side) const {
    const int king = m_pieceSquare[side];
    if (king == 0) return 0;
    const int enemy = OpponentOf(side);
    const int* const enemySquares = m_pieceSquare + enemy;
    const int row = king >> 4, col = king & 15;
    // What the king would reach as a rook or a cannon: rows along its file in bits 0-15, columns
    // along its rank in bits 16-31. A piece of that kind attacks it exactly from those squares.
    const unsigned fileOcc = m_fileBits[col], rankOcc = m_rankBits[row];
    const unsigned rookLines = g_rookMasks[row][fileOcc] | unsigned{g_rookMasks[col][rankOcc]} << 16;
    const unsigned cannonLines = g_cannonMasks[row][fileOcc] | unsigned{g_cannonMasks[col][rankOcc]} << 16;
    // Every test below is free of branches, and a piece off the board (square 0) fails it. Nearly
    // every position of a game has no check, and a branch per attacker was mispredicted often
    // enough to make this function a quarter of the time of reading a record; the order of the
    // attackers only matters once one is found.
    auto lineBit = [&](int sq) -> unsigned {  // the bit of sq in those line sets, 0 off the lines
        const int apart = sq ^ king;
        return ((apart & 15) == 0 ? unsigned{g_rowBit[sq]} : 0u) | (apart < 16 ? unsigned{g_colBit[sq]} << 16 : 0u);
    };
    auto knightHits = [&](int sq) -> unsigned {
        const int leg = KnightLeg(sq, king);
        return (leg != 0) & (m_board[sq + leg] == 0);
    };
    auto enemyPawnOn = [&](int sq) -> unsigned {  // pawns are ids side + 11 to side + 15
        return static_cast<unsigned>(m_board[sq] - enemy - 11) <= 4;
    };
    const int front = side == SIDE_RED ? king - 16 : king + 16;
    const int enemyKing = enemySquares[0];
    // Bit i set when the i-th square of the list below holds an attacker; the enemy king attacks
    // along the file only.
    const unsigned hits =
        ((lineBit(enemyKing) & rookLines & 0xFFFF) != 0) | ((lineBit(enemySquares[1]) & rookLines) != 0) << 1 |
        ((lineBit(enemySquares[2]) & rookLines) != 0) << 2 | ((lineBit(enemySquares[3]) & cannonLines) != 0) << 3 |
        ((lineBit(enemySquares[4]) & cannonLines) != 0) << 4 | knightHits(enemySquares[5]) << 5 |
        knightHits(enemySquares[6]) << 6 | enemyPawnOn(front) << 7 | enemyPawnOn(king - 1) << 8 |
        enemyPawnOn(king + 1) << 9;
    if (hits == 0) return 0;
    const int squares[] = {enemyKing,       enemySquares[1], enemySquares[2], enemySquares[3], enemySquares[4],
                           enemySquares[5], enemySquares[6], front,           king - 1,        king + 1};
    return squares[std::countr_zero(hits)];
}

bool ChessPosition::LineExposes(int king, int from, int to, bool alongRow) const {
    const int piece = m_board[from];
    const int enemy = OpponentOf(SideOf(piece));
    auto lineOf = [&](int sq) { return alongRow ? sq >> 4 : sq & 15; };
    auto posOf = [&](int sq) { return alongRow ? sq & 15 : sq >> 4; };
    auto bitOf = [&](int sq) { return alongRow ? g_colBit[sq] : g_rowBit[sq]; };
    const int line = lineOf(king);
    const bool fromOn = lineOf(from) == line, toOn = lineOf(to) == line;
    if (!fromOn && !toOn) return false;

    int occ = alongRow ? m_rankBits[line] : m_fileBits[line];
    if (fromOn) occ &= ~bitOf(from);
    const bool testRooks = fromOn && (!toOn || (m_board[to] && KindOf(piece) == KIND_CANNON));
    auto sliderHits = [&](int id, const uint16_t(*masks)[1024]) {
        int sq = m_pieceSquare[id];
        return sq && sq != to && lineOf(sq) == line && (masks[posOf(king)][occ] & bitOf(sq));
    };
    if (testRooks) {
        for (int id = enemy + 1; id <= enemy + 2; ++id)
            if (sliderHits(id, g_rookMasks)) return true;
        // Along a column the enemy king attacks like a rook (the kings may not face each other).
        if (!alongRow && sliderHits(enemy, g_rookMasks)) return true;
    }
    if (toOn) occ |= bitOf(to);
    for (int id = enemy + 3; id <= enemy + 4; ++id)
        if (sliderHits(id, g_cannonMasks)) return true;
    return false;
}

bool ChessPosition::ExposesKing(MOVE m) const {
    const int from = MoveFrom(m), to = MoveTo(m);
    const int piece = m_board[from];
    if (piece == 0 || !OnBoard(to)) return false;
    const int side = SideOf(piece), enemy = OpponentOf(side);
    const int king = m_pieceSquare[side];
    if (king == 0) return false;

    if (DeltaRelation(from, king) == 11) {
        for (int id = enemy + 5; id <= enemy + 6; ++id) {
            int sq = m_pieceSquare[id];
            if (sq && sq != to && sq + KnightLeg(sq, king) == from) return true;
        }
    }
    if (from == king) {
        int enemyKing = m_pieceSquare[enemy];
        if (enemyKing && (to & 15) == (enemyKing & 15) &&
            (g_rookMasks[enemyKing >> 4][m_fileBits[enemyKing & 15]] & g_rowBit[to]))
            return true;
        return IsProtected(enemy, from, to);
    }
    return LineExposes(king, from, to, true) || LineExposes(king, from, to, false);
}

bool ChessPosition::IsProtected(int side, int exclude, int target) const {
    if (!OnBoard(target) || !OnBoard(exclude)) return false;
    auto confirmed = [&](int sq) { return sq && sq != exclude && CanRecapture(sq, exclude, target); };
    auto pieceOfSideOn = [&](int sq, int kind) {
        int piece = m_board[sq];
        return (piece & side) && KindOf(piece) == kind;
    };

    if (InOwnHalf(side, target)) {
        const int flags = g_squareFlags[target];
        if (flags & SQ_PALACE) {
            int king = m_pieceSquare[side];
            if (king && DeltaRelation(king, target) == 1 && confirmed(king)) return true;
        }
        if (flags & SQ_ADVISOR) {
            for (int id = side + 9; id <= side + 10; ++id) {
                int sq = m_pieceSquare[id];
                if (sq && DeltaRelation(sq, target) == 11 && confirmed(sq)) return true;
            }
        }
        if (flags & SQ_BISHOP) {
            for (int id = side + 7; id <= side + 8; ++id) {
                int sq = m_pieceSquare[id];
                if (sq && DeltaRelation(sq, target) == 22 && m_board[(sq + target) >> 1] == 0 && confirmed(sq))
                    return true;
            }
        }
    } else {
        for (int sq : {target - 1, target + 1})
            if (pieceOfSideOn(sq, KIND_PAWN) && confirmed(sq)) return true;
    }
    int behind = side == SIDE_RED ? target + 16 : target - 16;
    if (pieceOfSideOn(behind, KIND_PAWN) && confirmed(behind)) return true;

    int rankOcc = m_rankBits[target >> 4], fileOcc = m_fileBits[target & 15];
    if ((exclude >> 4) == (target >> 4)) rankOcc &= ~g_colBit[exclude];
    if ((exclude & 15) == (target & 15)) fileOcc &= ~g_rowBit[exclude];
    for (int id = side + 1; id <= side + 2; ++id) {
        int sq = m_pieceSquare[id];
        if (sq && RookReaches(target, sq, rankOcc, fileOcc) && confirmed(sq)) return true;
    }
    for (int id = side + 3; id <= side + 4; ++id) {
        int sq = m_pieceSquare[id];
        if (sq && CannonReaches(target, sq, rankOcc, fileOcc) && confirmed(sq)) return true;
    }
    for (int id = side + 5; id <= side + 6; ++id) {
        int sq = m_pieceSquare[id];
        if (!sq) continue;
        int leg = KnightLeg(sq, target);
        if (leg && (m_board[sq + leg] == 0 || sq + leg == exclude) && confirmed(sq)) return true;
    }
    return false;
}

bool ChessPosition::CanRecapture(int attacker, int exclude, int target) const {
    if (!OnBoard(attacker)) return false;
    const int recapturingSide = SideOf(m_board[attacker]);
    ChessPosition trial = *this;
    MOVE capture = MakeMoveCode(exclude, target);
    if (trial.IsPseudoLegal(capture)) trial.MovePiece(capture);
    MOVE recapture = MakeMoveCode(attacker, target);
    if (trial.IsPseudoLegal(recapture)) trial.MovePiece(recapture);
    return trial.GetChecker(recapturingSide) == 0;
}

int ChessPosition::GenLegalMoveCodes(uint32_t* list) {
    int n = GenCaptures(list);
    n += GenQuietMoves(list + n);
    const int mover = m_nSide;
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        MOVE m = static_cast<MOVE>(list[i]);
        int captured = MovePiece(m);
        bool legal = GetChecker(mover) == 0;
        UnmovePiece(m, captured);
        if (legal) list[kept++] = m;
    }
    return kept;
}

uint64_t ChessPosition::Perft(int depth) {
    if (depth <= 0) return 1;
    uint32_t list[128];
    int n = GenLegalMoveCodes(list);
    if (depth == 1) return static_cast<uint64_t>(n);
    uint64_t nodes = 0;
    for (int i = 0; i < n; ++i) {
        MOVE m = static_cast<MOVE>(list[i]);
        int captured = MovePiece(m);
        nodes += Perft(depth - 1);
        UnmovePiece(m, captured);
    }
    return nodes;
}
