#include "link/link_host.h"

#include <algorithm>

LinkBoard MainGameView::BoardCopy() const {
    LinkBoard board{};
    std::copy(position.m_board, position.m_board + 256, board.begin());
    return board;
}

std::uint32_t MainGameView::Entry(int i) const {
    return i >= 0 && i < static_cast<int>(history.size()) ? history[i] : 0;
}

MainGameView ViewOfGame(const CChessGame& game) {
    MainGameView view;
    view.position = static_cast<const ChessPosition&>(game);
    view.ply = game.m_nPly;
    view.lastPly = game.m_nLastPly;
    const int entries = std::clamp(std::max(game.m_nPly, game.m_nLastPly), 0, MAX_PLIES);
    view.history.assign(game.m_history, game.m_history + entries);
    return view;
}
