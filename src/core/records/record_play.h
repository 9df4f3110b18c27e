#pragma once
// What every record reader does with a game: set a start position and play the moves it reads.
#include <memory>
#include <string>

#include "core/chess_game.h"
#include "core/fen.h"
#include "core/notation.h"

namespace records {

// The history holds 2048 entries: entry 0 is the start, so at most 2047 moves.
inline constexpr int kMaxPly = 2048;
inline constexpr char kStandardStartFen[] = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1";

// Square of file x (0-8 from red's left) and rank y (0-9 from red's side), as the binary formats
// count them; -1 when either is out of range.
int SquareOfFileRank(int x, int y);
// Coordinate text of a move ("h2e2"), without any shared buffer.
std::string CoordinateText(MOVE m);
// FEN of a bare board: placement, the side letter and " - - 0 1" (the written start-FEN form).
std::string BoardFenText(const int board[256], int side);

// The game's start FEN; worked out from the recorded moves when the game was set up without one.
std::string StartFenOf(const CChessGame& game);

// Empties the game and puts no piece on the board.
void ClearBoard(CChessGame& game);
// Places piece `id` on `square`; false when the square is off the board or taken, or the piece
// is placed already.
bool PlacePiece(CChessGame& game, int id, int square);
// Starts the history at the pieces now on the board with `side` to move and records its FEN.
void StartFromBoard(CChessGame& game, int side);
void SetStandardStart(CChessGame& game);

// True while another move fits in the history.
inline bool HasRoomForMove(const CChessGame& game) { return game.m_nPly < kMaxPly; }
// Plays a move read from a file: it must obey the movement rules for the side to move. Stores
// its Chinese notation, plays it and makes it the end of the recorded line.
bool PlayRecordMove(CChessGame& game, MOVE m);
// The same for a move read from Chinese notation that is the notation's own form: its eight bytes
// are stored as they stand.
bool PlayRecordMoveWritten(CChessGame& game, MOVE m, const char notation[8]);

}  // namespace records
