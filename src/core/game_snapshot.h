#pragma once
// A copy of the game as it stood after a move, for the panes that show it. The control thread
// posts it with its messages and goes on with the live game at once; the window thread reads the
// copy whenever it gets to the message, however far the game has gone on meanwhile.
#include "core/chess_game.h"

#include <any>
#include <memory>

using GameSnapshot = std::shared_ptr<const CChessGame>;

// The game a message carries as its data; null when it carries none (the windows' own messages
// name the live game, or nothing).
inline GameSnapshot SnapshotIn(const std::any& payload) {
    const GameSnapshot* snapshot = std::any_cast<GameSnapshot>(&payload);
    return snapshot ? *snapshot : nullptr;
}
