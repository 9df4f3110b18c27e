#pragma once
// What the panes hand the mini board: an engine's principal variation, replayed from the position
// the game stands at.
#include <string>

#include "view/mini_board_line.h"

class CChessGame;

// line: the analysis pane's text, Chinese notation (GBK), each move 8 bytes and a blank; moves
// that cannot be read or made are left out. The game is not changed.
MiniBoardData AnalysisLineData(const CChessGame& from, const std::string& line);
