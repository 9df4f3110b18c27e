#pragma once
// The texts the board view's copy commands put on the clipboard: the position as FEN, the game up
// to the shown ply as a move list, the engine position line from the shown ply, and the whole
// record as DhtmlXQ text for web boards. All GBK.
#include <optional>
#include <string>

class CChessGame;

// Shown instead of a copy when no move has been played yet: "还没走棋?".
extern const char* const kNoMoveYetText;

// The 32 piece ids in the order of the DhtmlXQ start field: red rook, knight, bishop, advisor,
// king, advisor, bishop, knight, rook, two cannons, five pawns; then black in the same order.
inline constexpr int kDhtmlXQPieceOrder[32] = {33, 37, 39, 41, 32, 42, 40, 38, 34, 35, 36, 43, 44, 45, 46, 47,
                                               17, 21, 23, 25, 16, 26, 24, 22, 18, 19, 20, 27, 28, 29, 30, 31};

// The FEN of a bare board (the edit board) with its side to move.
std::string EditBoardFenText(const int board[256], int side);
// The game's FEN at its current ply.
std::string PositionFenText(const CChessGame& game);
// "[FEN "start"]" and the moves up to the current ply, one per line; none while shownPly < 2.
std::optional<std::string> MoveListText(const CChessGame& game, int shownPly);
// "position fen FEN" of the current ply and the moves that follow it, each with a blank behind.
std::string EnginePositionLineText(const CChessGame& game);
// The whole record (whatever ply is shown) with its result code; none while shownPly < 2.
std::optional<std::string> DhtmlXQText(const CChessGame& game, int result, int shownPly);
// The 64 digits of a start position: file and row of each piece in the order above, "99" for a
// piece that is not on the board.
std::string DhtmlXQStartDigits(const int pieceSquare[48]);
