#pragma once
// Helpers of the record tool tests: texts written in UTF-8 here and compared as the tools' GBK,
// fresh games, and the recorded moves of a game as coordinate text.
#include <memory>
#include <string>
#include <vector>

#include "common/gbk_text.h"
#include "core/chess_game.h"
#include "core/records/record_play.h"
#include "platform/codepage.h"

namespace tool_test {

inline std::unique_ptr<CChessGame> NewGame() { return std::make_unique<CChessGame>(); }

inline std::vector<std::string> RecordedMoves(const CChessGame& game) {
    std::vector<std::string> moves;
    for (int ply = 1; ply < game.m_nLastPly; ++ply)
        moves.push_back(records::CoordinateText(static_cast<MOVE>(game.m_history[ply] & 0xFFFF)));
    return moves;
}

}  // namespace tool_test
