#pragma once
// The last-position log ("lastpos.log"): the game left at exit, replayed at the next start.
// Line 1 is the ply to show, line 2 the start position as a FEN header, then one line of Chinese
// notation per move, then a line [Move <ply> <score> <time ms>] for each move that has a score or
// a time, then one line per comment of the game: [Comment <ply> "<text>"], then who played each
// side, [Red "<name>"] and [Black "<name>"], and how the game ended, [Result <code> <moves>] (the
// count of moves it ended after). Quoted texts
// have backslash, quote, CR and LF escaped as \\, \", \r and \n. None of these lines is a move,
// so a reader that knows only the moves stops before them and still has the whole game.
#include <string>
#include <string_view>

class CChessGame;

// What the log keeps of a game beside its moves: how it ended and who played it. A game played
// on after a restart is the same game: its players stay, and its result until a move goes on.
struct LastGameHeader {
    int result = 0;  // RESULT_ code, 0 while the game goes on
    // Who played the side so far (an engine, a record's player, the LAN peer); empty for the person
    // at the board.
    std::string red;
    std::string black;
    bool operator==(const LastGameHeader&) const = default;
};

// The log's text for a game (lines end in CR CR LF, as the program has always written them).
std::string LastPositionLogText(const CChessGame& game, const LastGameHeader& header = {});

// Replays a log into a game that a new game has just reset: the start position of line 2, the
// moves while they are pseudo-legal, the scores, times and comments of the plies replayed, then
// back to the ply of line 1 (never before ply 1). A log whose second line has no FEN in quotes
// leaves the game as it is. The answer is the header the log kept (an empty one for a log written
// before it kept one).
LastGameHeader ReplayLastPositionLog(CChessGame& game, std::string_view text);

// Whether the record file still holds the game as it stands: the same start position, moves and
// comments. A game carried on or annotated since it was read or saved is no longer its file's.
// number: the game of a file of many, from 1.
bool RecordFileHoldsGame(const std::string& path, const CChessGame& game, int number = 1);
// Whether the record file holds the game's moves from its start position, whatever the comments:
// a platform's record keeps none of ours (an MXQ record keeps no move comments at all).
bool RecordFileHoldsMoves(const std::string& path, const CChessGame& game);

// Whether the game holds anything a user would lose with it: a move, a note before the first
// move, or a position set up other than the opening one.
bool GameHoldsWork(const CChessGame& game);
