#pragma once
// The main game as the control thread left it last, for the threads that watch it without playing
// into it (the screen link's poll on its timer thread): they read this copy, never the game the
// control thread changes meanwhile.
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/chess_game.h"
#include "core/chess_position.h"

namespace play {

struct GameCopy {
    ChessPosition position;              // board and side to move
    int ply = 1;                         // moves played + 1
    int lastPly = 1;                     // recorded moves + 1
    std::vector<std::uint32_t> history;  // entries 0 .. max(ply, lastPly) - 1
};

class PublishedGame {
public:
    // The thread that plays into the game calls it after every change it made.
    void Publish(const CChessGame& game);
    GameCopy Get() const;

private:
    mutable std::mutex m_mutex;
    GameCopy m_copy;
};

}  // namespace play
