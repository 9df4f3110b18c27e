#include "play/published_game.h"

#include <algorithm>

namespace play {

void PublishedGame::Publish(const CChessGame& game) {
    const int entries = std::clamp(std::max(game.m_nPly, game.m_nLastPly), 0, MAX_PLIES);
    std::lock_guard lock(mutex_);
    copy_.position = static_cast<const ChessPosition&>(game);
    copy_.ply = game.m_nPly;
    copy_.lastPly = game.m_nLastPly;
    copy_.history.assign(game.m_history, game.m_history + entries);
}

GameCopy PublishedGame::Get() const {
    std::lock_guard lock(mutex_);
    return copy_;
}

}  // namespace play
