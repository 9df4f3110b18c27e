#pragma once
// The last-position log ("lastpos.log"): the game left at exit, replayed at the next start.
// Line 1 is the ply to show, line 2 the start position as a FEN header, then one line of Chinese
// notation per move, then a line [Move <ply> <score> <time ms>] for each move that has a score or
// a time, then one line per comment of the game: [Comment <ply> "<text>"], the text
// with backslash, quote, CR and LF escaped as \\, \", \r and \n. Neither kind is a move, so a
// reader that knows only the moves stops before them and still has the whole game.
#include <string>
#include <string_view>

class CChessGame;

// The log's text for a game (lines end in CR CR LF, as the program has always written them).
std::string LastPositionLogText(const CChessGame& game);

// Replays a log into a game that a new game has just reset: the start position of line 2, the
// moves while they are pseudo-legal, the scores, times and comments of the plies replayed, then back to the ply of
// line 1 (never before ply 1). A log whose second line has no FEN in quotes leaves the game as it
// is.
void ReplayLastPositionLog(CChessGame& game, std::string_view text);

// Whether the record file still holds the game as it stands: the same start position, moves and
// comments. A game carried on or annotated since it was read or saved is no longer its file's.
bool RecordFileHoldsGame(const std::string& path, const CChessGame& game);
