// FEN text: reading and writing positions.
#pragma once

#include <string>

#include "core/chess_types.h"

class CChessGame;

// Reads the placement and side of fen into board / pieceSquare / *side. Returns 1, or 0 (arrays
// cleared) when the text is not a well-formed position: wrong number of rows or columns,
// unknown characters, more pieces of a kind than a side can have, or no side field.
int FenToBoard(const char* fen, int board[256], int pieceSquare[48], int* side);
// FEN of a bare board: placement, "w" or "b", " - - 0 1".
std::string BoardToFen(const int board[256], int side);
// Sets game from text: optional "position fen " / "fen " / "setboard " prefix, FEN, and an
// optional " moves " list (played while each move obeys the movement rules). Returns 1, or 0
// leaving the game unchanged when the FEN is not well formed.
int SetPosition(const char* text, CChessGame* game);
// Piece letter → 1 king, 2 rook, 3 cannon, 4 knight, 5 bishop, 6 advisor, 7 pawn, 0 other.
int FenPieceCode(char upperLetter);
