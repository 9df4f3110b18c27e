#include "view/mini_board_openers.h"

#include <algorithm>
#include <memory>

#include "core/chess_game.h"
#include "core/fen.h"
#include "engine/analysis_cells.h"

MiniBoardData AnalysisLineData(const CChessGame& from, const std::string& line) {
    auto game = std::make_unique<CChessGame>();
    SetPosition(from.GetFen(from.m_nPly).c_str(), game.get());
    int board[256];
    std::copy(std::begin(game->m_board), std::end(game->m_board), board);
    const int side = game->m_nSide;
    const std::vector<unsigned short> moves = ReplayAnalysisLine(*game, line);
    return MakeMiniBoardData(board, side, std::vector<MOVE>(moves.begin(), moves.end()));
}

std::optional<MiniBoardData> FenLineData(const std::string& fen, const std::vector<MOVE>& moves) {
    auto game = std::make_unique<CChessGame>();
    if (!SetPosition(fen.c_str(), game.get())) return std::nullopt;
    return MakeMiniBoardData(game->m_board, game->m_nSide, moves);
}
