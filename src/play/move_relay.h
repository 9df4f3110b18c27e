#pragma once
// Passing the program's own moves on to the other party of a game: the online platform (a move
// text and "judge" claims), the LAN peer ("4" lines) and another program's linked board (mouse
// clicks on its grid). Moves that came from that party are only acknowledged, never sent back.
// The texts and decisions are here; the move handler does the sending.
#include <optional>
#include <string>

#include "core/chess_types.h"

class CChessGame;

namespace platform {
class BlockingSocket;
}

namespace play {

// The platform's move text: file letters become digits, rank digits letters, then a blank and
// the session's suffix: h2e2 gives "7c-4c " + suffix.
std::string PlatformMoveText(MOVE move, const std::string& suffix);

enum class JudgeClaim { DrawByRule, OpponentBreaksRule };
// "judge %s 6 bpi" (a draw by the move limit or by repetition) or "judge %s 4 opa" (the
// opponent's move breaks a repetition rule), cut to 49 characters as the platform's buffer is.
std::string JudgeLine(JudgeClaim claim, const std::string& suffix);

// The plies without capture the relay has seen up to linkPly, checks not counted; the board
// shows it as the non-capture counter of an online game.
int RelayedQuietPlies(const CChessGame& game, int linkPly);
// What the user's side may claim against the opponent's move about to be made: quietPlies and
// checks are counted back from linkPly, where the relay stands (see the .cpp for the count).
// Looks the move up in the side to move's list for its repetition flags.
std::optional<JudgeClaim> ClaimAgainstMove(const CChessGame& game, MOVE move, int linkPly, int naturalLimitPlies);

// The LAN lines: a move ("4 h2e2\r\n") and the end of a game ("gameover 0 1\r\n").
std::string LanMoveLine(MOVE move);
std::string LanGameOverLine(int result);

// Sends one line to the LAN peer (the LAN timings' send time-out). A failure is caught here: the move
// stays played, and the caller reports the text in *error to the LAN log. False on failure.
bool SendLanLine(platform::BlockingSocket& socket, const std::string& line, std::string* error);

// The linked board's grid, in pixels of its board window: origin (vx, vy) and square pitch vw.
struct LinkGrid {
    int vx = 0;
    int vy = 0;
    int vw = 0;
};

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// The click point of a square (row 3..12, column 3..11) on the linked board. Points run row by
// row from black's back rank, file a first; when the program plays black on the link
// (linkSide 0) the other program shows the board turned, so the list is read backwards.
Point LinkSquarePoint(int square, const LinkGrid& grid, int linkSide);

// A move is relayed only while the relay is in step: linkPly one ply behind the game after
// the move. A relay that fell behind sends nothing until the link or the session resets it.
bool RelayInStep(int linkPly, int plyAfterMove);

}  // namespace play
