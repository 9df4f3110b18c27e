#include "view/view_copy.h"

#include "core/chess_game.h"

void ViewCopy::Load(const CChessGame& game, bool turned) {
    board.fill(0);
    pieceSquare.fill(0);
    for (int id = 16; id < 48; ++id) {
        const int square = game.m_pieceSquare[id];
        if (square == 0) continue;
        const int shown = turned ? 254 - square : square;
        pieceSquare[id] = shown;
        board[shown] = id;
    }
    ply = game.m_nPly;
    lastPly = game.m_nLastPly;
    side = game.m_nStartSide;
}

int PieceImageIndex(int pieceId) {
    static constexpr int kKinds[16] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 6, 6, 6};
    if (pieceId < 16 || pieceId > 47) return -1;
    const int kind = kKinds[(pieceId - 16) & 15];
    return pieceId < 32 ? kind : kind + 7;
}
