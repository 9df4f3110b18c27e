// The board of a position and the rule questions about it: movement rules, move generation,
// checks, facing kings, exposure of the own king and protection of squares. A small value type
// (no history, no keys) so that rule tests and perft can copy and play it freely.
#pragma once

#include <cstdint>

#include "core/chess_types.h"

// Occupancy bits by square, from core/move_tables.h (which this header does not bring in with all
// its names), for MovePiece below.
extern uint16_t g_rowBit[256];
extern uint16_t g_colBit[256];

class ChessPosition {
public:
    ChessPosition();

    // Side to move (SIDE_RED or SIDE_BLACK).
    int m_nSide = SIDE_RED;
    // Square → piece id (0 empty).
    int m_board[256] = {};
    // Piece id → square (0 = not on the board); entries 16..47 used.
    int m_pieceSquare[48] = {};
    // Per row: bit (column - 3) set for each occupied square; per column: bit (row - 3).
    int m_rankBits[16] = {};
    int m_fileBits[16] = {};
    // Bit (id - 16) set while the piece is on the board.
    uint32_t m_pieceBits = 0;

    // Rebuilds the bit sets from m_board and m_pieceSquare (which the caller filled consistently).
    void RebuildBits();

    // Moves a piece and switches the side to move, without keys or history; returns the
    // captured id. UnmovePiece takes it back exactly.
    int MovePiece(MOVE m);
    void UnmovePiece(MOVE m, int captured);

    // True when m obeys the movement rules for the side to move (own king safety not tested).
    bool IsPseudoLegal(MOVE m) const { return IsPseudoLegalFor(m_nSide, m); }
    // The same for the pieces of side, whoever is to move.
    bool IsPseudoLegalFor(int side, MOVE m) const;
    // Capturing moves (least valuable attacker first) and quiet moves of the side to move, as
    // plain MOVE values; each returns the count written (at most 128 for a real position).
    int GenCaptures(uint32_t* list) const;
    int GenQuietMoves(uint32_t* list) const;
    // Square of an enemy piece attacking side's king (0 when none or no king). Facing kings count.
    int GetChecker(int side) const;
    // The king-takes-king move when the kings face each other on an open column, else 0.
    MOVE GetKingCapture() const;
    // True when m would open an attack on the mover's king or put its king on an attacked square.
    // An attack that already exists and stays in place is not reported.
    bool ExposesKing(MOVE m) const;
    // True when a piece of side other than the one on exclude can take back on target after the
    // piece on exclude has captured there.
    bool IsProtected(int side, int exclude, int target) const;
    bool CanRecapture(int attacker, int exclude, int target) const;

    // Legal moves only (captures first, then quiet moves) as plain MOVE values; the count.
    int GenLegalMoveCodes(uint32_t* list);
    // Number of leaf positions depth plies ahead (legal moves only).
    uint64_t Perft(int depth);

private:
    MOVE KingCaptureFor(int side) const;
    bool RookReaches(int from, int to, int rankOcc, int fileOcc) const;
    bool CannonReaches(int from, int to, int rankOcc, int fileOcc) const;
    bool LineExposes(int king, int from, int to, bool alongRow) const;
};

// Inline: every move played calls it, and reading a record plays a hundred moves a game.
inline int ChessPosition::MovePiece(MOVE m) {
    int from = MoveFrom(m), to = MoveTo(m);
    int piece = m_board[from];
    int captured = m_board[to];
    m_board[from] = 0;
    m_board[to] = piece;
    m_pieceSquare[piece] = to;
    m_rankBits[from >> 4] &= ~g_colBit[from];
    m_fileBits[from & 15] &= ~g_rowBit[from];
    if (captured) {
        m_pieceSquare[captured] = 0;
        m_pieceBits &= ~(1u << (captured - 16));
    } else {
        m_rankBits[to >> 4] |= g_colBit[to];
        m_fileBits[to & 15] |= g_rowBit[to];
    }
    m_nSide = OpponentOf(m_nSide);
    return captured;
}
