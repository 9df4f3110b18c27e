#pragma once
// What the board view's paste commands make of clipboard text: DhtmlXQ text from web boards
// (start position and move list), a FEN in its several wrappings (engine line, PGN tag, bare),
// and move lists in coordinate, dashed coordinate or Chinese notation. The callers start the new
// game; these functions fill it.
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/chess_types.h"

class CChessGame;
struct ViewCopy;

// "粘贴数据有误,请重新复制并粘贴局面fen串!"
extern const char* const kPasteErrorText;

// "网页棋谱的开局局面不完整！": a DhtmlXQ text whose start field cannot be read.
extern const char* const kDhtmlXQStartBrokenText;

// What a paste made of its text: taken, or refused with the message the user is shown.
struct PasteOutcome {
    const char* refusal = nullptr;
    explicit operator bool() const { return refusal == nullptr; }
};

// A DhtmlXQ text read and checked: where each piece id stands (0 absent) and the move groups.
struct DhtmlXQGame {
    int pieceSquare[48] = {};
    std::vector<MOVE> moves;
};

// True when the text is DhtmlXQ (it holds the start-position field).
bool IsDhtmlXQText(std::string_view text);
// The start position and moves of a DhtmlXQ text; none when the start field is not 64 digits,
// a file or row is out of range or two pieces share a square. The moves are the groups of four
// in-range digits up to the first that is not one (a page cut in the middle of its move list
// keeps the moves before the cut).
std::optional<DhtmlXQGame> ReadDhtmlXQ(std::string_view text);
// Sets the game from the start position and plays the moves that obey the movement rules; the
// side to move is the colour of the piece that makes the first move (red when there is none).
void SetGameFromDhtmlXQ(const DhtmlXQGame& dhtml, CChessGame& game);

// Long texts are taken only when they start with an engine or FEN prefix (any case): a long text
// that does not is most likely not a position at all.
bool PasteTextAccepted(std::string_view text);

// Sets a freshly started game from the FEN part of the text (a PGN FEN tag, an engine line or a
// bare FEN, or a FEN ended by " -"); the game stays as it is when none is found. Returns where a
// move list may start in the text.
std::size_t SetGameFromFenText(std::string_view text, CChessGame& game);
// Reads a FEN into the edit board; false (board unchanged) when the text is not a FEN.
bool SetEditBoardFromFen(std::string_view text, ViewCopy& edit);
// Sets the edit board to the game's position and side to move.
void SetEditBoardFromGame(const CChessGame& game, ViewCopy& edit);

// A position whose kings are not both in their own palaces (black above, red below) is turned
// top to bottom; true when it was.
bool TurnUpsideDownPosition(int board[256], int pieceSquare[48]);
// The same for the game's position, which is then set up afresh with its side to move.
bool TurnUpsideDownGame(CChessGame& game);
bool TurnUpsideDownEditBoard(ViewCopy& edit);

// Plays the moves of a pasted move list on a freshly set game, from scanStart: lower-case
// coordinates (h2e2), else dashed upper-case ones (H2-E2), else Chinese notation; a coordinate
// move ends at a blank, a line end or the text's end. Moves that break the movement rules are
// skipped.
// Returns the number of moves played.
int PasteMoveList(std::string_view text, std::size_t scanStart, CChessGame& game);

// The position paste as a whole. startNewGame clears the main game and starts the new one; it
// runs only once the text is taken. A refused text changes nothing, and the caller shows the
// refusal: kDhtmlXQStartBrokenText for DhtmlXQ text, kPasteErrorText for any other, among them a
// text that sets up no position.
PasteOutcome PastePositionText(std::string_view text, CChessGame& game, const std::function<void()>& startNewGame);
// The same while the board is edited: the edit board takes the position.
PasteOutcome PastePositionIntoEditBoard(std::string_view text, ViewCopy& edit);
// The move paste as a whole: a new game, its FEN part, then the moves, each played once (an
// engine line's " moves " list included); `played` (when given) is the number played. A text whose
// FEN part is meant as a position (it holds a "/", or the text begins with "position fen ", "fen "
// or "setboard ") but cannot be read is refused with kPasteErrorText before anything changes: its
// moves belong to that position, not to the start.
PasteOutcome PasteMovesText(std::string_view text, CChessGame& game, const std::function<void()>& startNewGame,
                            int* played = nullptr);
