#pragma once
// The stand-in players of the LAN and platform tests answer with their side's first legal move
// in the position they hold, in board order.
#include "core/chess_game.h"

namespace control_test {

// 0 when the side has no move.
inline MOVE FirstLegalMove(CChessGame& board, int side) {
    const int toMove = board.m_nSide;
    board.m_nSide = side;
    MOVE found = 0;
    for (int from = 0; from < 256 && found == 0; ++from) {
        if ((board.m_board[from] & side) == 0) continue;
        for (int to = 0; to < 256; ++to) {
            const MOVE move = static_cast<MOVE>(from << 8 | to);
            if (board.IsPseudoLegal(move) && (board.GetMoveFlags(move) & (MF_ILLEGAL | MF_SUICIDE)) == 0) {
                found = move;
                break;
            }
        }
    }
    board.m_nSide = toMove;
    return found;
}

}  // namespace control_test
