#pragma once
// What the panes hand the mini board: an engine's principal variation, replayed from the position
// the game stands at, and a line that starts from a FEN (a stored game, the cloud book's line).
#include <optional>
#include <string>
#include <vector>

#include "view/mini_board_line.h"

class CChessGame;

// line: the analysis pane's text, Chinese notation (GBK), each move 8 bytes and a blank; moves
// that cannot be read or made are left out. The game is not changed.
MiniBoardData AnalysisLineData(const CChessGame& from, const std::string& line);

// The moves are taken as they are stored, without a rule test; nothing when the FEN cannot be read.
std::optional<MiniBoardData> FenLineData(const std::string& fen, const std::vector<MOVE>& moves);
