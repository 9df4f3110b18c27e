#pragma once
// The view's own copy of the position it shows, in view coordinates. The view paints only from
// this copy, taken from the game on the GUI thread when a message says the game changed, so
// painting never reads a game the control thread is changing.

#include <array>

class CChessGame;

struct ViewCopy {
    std::array<int, 256> board{};       // view square to piece id, 0 empty
    std::array<int, 48> pieceSquare{};  // piece id to view square, 0 off the board
    int ply = 1;
    int lastPly = 1;
    int side = 0;

    // Copies the game's board, plies and start side; a turned view gets every square as 254 - s.
    void Load(const CChessGame& game, bool turned);
};

// The picture slot of a piece id 16..47 (0..6 black king, rook, cannon, knight, bishop, advisor,
// pawn; 7..13 red), -1 for other ids.
int PieceImageIndex(int pieceId);
