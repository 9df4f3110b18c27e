#pragma once
// The last-position log ("lastpos.log"): the game left at exit, replayed at the next start.
// Line 1 is the ply to show, line 2 the start position as a FEN header, then one line of Chinese
// notation per move.
#include <string>
#include <string_view>

class CChessGame;

// The log's text for a game (lines end in CR CR LF, as the program has always written them).
std::string LastPositionLogText(const CChessGame& game);

// Replays a log into a game that a new game has just reset: the start position of line 2, the
// moves while they are pseudo-legal, then back to the ply of line 1 (never before ply 1). A log
// whose second line has no FEN in quotes leaves the game as it is.
void ReplayLastPositionLog(CChessGame& game, std::string_view text);
