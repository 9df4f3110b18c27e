// The lines that carry a position and its moves to an engine, and the moves engines answer with.
#pragma once

#include <string>

#include "core/chess_types.h"

class CChessGame;

// prefix (lower-cased, trimmed), a blank, the FEN of the position after the last capture, then
// " moves" and the moves since, each after a blank (no " moves" when there are none). The game
// is stepped back and forward and ends where it started. Returns the length of out.
int BuildPositionCommand(const char* prefix, CChessGame* game, std::string& out);
// Brings the position command cmd up to date after m has been played on game; with bAppendOnly
// the move is only appended, otherwise a capture restarts the line from the new FEN.
void AppendPositionMove(std::string& cmd, CChessGame* game, MOVE m, bool bAppendOnly, const char* prefix);
// Lines for a move chosen in a book pane: the first MF_MARKED entry of the game's list loses its
// mark and its move goes to *out (left alone when none is marked); position gets prefix and the
// FEN of the game's position, analysis prefix and the FEN after the marked move with the other
// side to move. The engine controller sends them in its engine's protocol. Returns 1.
int BuildMarkedMovePosition(CChessGame* game, MOVE* out, const char* prefix, std::string& position,
                            std::string& analysis);

// The four coordinate characters at text as a MOVE; 0 unless they are files a-i and ranks 0-9.
// Engines' move text is accepted only in this form, so a garbled answer never names a square
// off the board.
int DecodeEngineMove(const std::string& text, std::size_t at);
