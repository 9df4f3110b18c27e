#pragma once
// Setting up a position by hand and turning the board, as plain operations on the view's copy of
// the position (the edit board while editing) and on the main game, with the orientation word:
// 0 normal, 1 mirrored left-right, 2 turned top to bottom, 3 turned by 180 degrees. A left-right
// mirror is never the view's: the game itself is rebuilt mirrored; bit 1 means that the view shows
// every square turned by 180 degrees.
#include <optional>

#include "core/chess_types.h"

class CChessGame;
struct ViewCopy;

namespace board_edit {

constexpr int MirrorSquare(int square) { return (square ^ 0x0F) - 1; }
constexpr int FlipSquare(int square) { return square ^ 0xF0; }
constexpr int TurnSquare(int square) { return 254 - square; }
constexpr MOVE MirrorMove(unsigned move) { return static_cast<MOVE>(((move ^ 0x0F0F) & 0xFFFF) - 0x0101); }
constexpr bool ViewTurned(int flip) { return (flip & 2) != 0; }

// ---- The edit board ----
void ClearEditBoard(ViewCopy& edit);
void SetInitialEditBoard(ViewCopy& edit);
// Every piece changes colour (keeping kind and number) and the board turns top to bottom; the
// other side is to move.
void SwapColours(ViewCopy& edit);
// Moves every piece of the edit board to transform(square).
void MoveEditPieces(ViewCopy& edit, int (*transform)(int));
// The edit board's square of a piece back in the game's orientation.
int GameSquareOfEditSquare(int square, int flip);

// Sets the game from the edit board (put back into the game's orientation) with its side to
// move. False when the position cannot be written as a position: the game is then left empty.
bool SetGameFromEditBoard(CChessGame& game, const ViewCopy& edit, int flip);

// ---- The main game ----
// Rebuilds the game mirrored left-right: every move and its notation mirrored, the game standing
// at the same ply again. A start position of its own is mirrored with it.
void MirrorGame(CChessGame& game);
// Cuts the record after the current ply: the later history entries are emptied and the last ply
// becomes the current one.
void CutRecordAtCurrentPly(CChessGame& game);

// Analysing one piece: the moves of the game's list that start on the square (game orientation)
// are marked and every other move loses its mark; the game searches the marked moves only. The
// number of moves marked.
int MarkPieceMoves(CChessGame& game, int square);

// The view's copy of the game in the orientation shown, with its last-move mark (turned too).
void LoadViewCopy(ViewCopy& copy, const CChessGame& game, int flip);
int LastMoveMark(const CChessGame& game, int flip);

// ---- Editing mode and its window ----
struct WindowRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    bool operator==(const WindowRect&) const = default;
};
// The main window while editing: 130 pixels wider when it is 590 pixels wide or less, to make
// room for the piece palette right of the board.
WindowRect EditingRect(WindowRect stored);

// ---- Replay and take-back ----
struct GotoPly {
    int ply = 1, selectRow = 1, setEngine = 1;
    bool operator==(const GotoPly&) const = default;
};
// Starting the replay: from the first ply again when the shown ply is the last one.
std::optional<GotoPly> ReplayStart(int shownPly, int lastPly);
// A replay tick steps one ply on; `ends` when the shown ply is the last.
struct ReplayStep {
    GotoPly request;
    bool ends = false;
};
ReplayStep ReplayTick(int shownPly, int lastPly);
// Taking back needs a ply to go back to: at ply 1 nothing can be taken back (cutting there would
// empty the record).
inline bool TakeBackEnabled(int shownPly) { return shownPly > 1; }
// Auto replay needs moves to show and no engine thinking.
inline bool AutoReplayEnabled(int lastPly, bool engineThinking) { return lastPly > 1 && !engineThinking; }
// The side-to-move commands: while editing, or before the first move.
inline bool SideCommandsEnabled(bool editing, int lastPly) { return editing || lastPly <= 1; }

}  // namespace board_edit

namespace board_edit {

// What the editing and orientation commands' menu items show, from the state they depend on.
struct CommandState {
    bool editing = false, replaying = false, engineThinking = false;
    int flip = 0, shownPly = 1, lastPly = 1, side = 32;
    bool moveNowAllowed = false;  // an engine plays the side to move, or analyses
    // Analysing one piece: a piece is selected, no league runs and the control thread is idle.
    bool pieceSelected = false, leagueRunning = false, idle = true;
};
struct CommandLook {
    bool enabled = true;
    std::optional<bool> checked;  // none: not a checked item
    const char* text = nullptr;   // GBK; null: the menu's own text
};
// None for a command that is not one of these.
std::optional<CommandLook> LookOf(unsigned commandId, const CommandState& state);

}  // namespace board_edit
