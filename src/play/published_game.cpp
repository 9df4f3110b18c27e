#include "play/published_game.h"

#include <algorithm>

namespace play {

void PublishedGame::Publish(const CChessGame& game) {
    const int entries = std::clamp(std::max(game.m_nPly, game.m_nLastPly), 0, MAX_PLIES);
    std::lock_guard lock(m_mutex);
    m_copy.position = static_cast<const ChessPosition&>(game);
    m_copy.ply = game.m_nPly;
    m_copy.lastPly = game.m_nLastPly;
    m_copy.history.assign(game.m_history, game.m_history + entries);
}

GameCopy PublishedGame::Get() const {
    std::lock_guard lock(m_mutex);
    return m_copy;
}

}  // namespace play
