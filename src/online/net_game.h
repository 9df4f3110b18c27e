#pragma once
// The game at the user's platform table as the server reports it: reset at a game's start,
// filled from a move list and extended by each move line on the session thread; read by the
// control thread when it takes the game over and whenever it follows the opponent's moves. Every
// access goes through the lock, as the two threads work on it at the same time.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/chess_game.h"

namespace online {

// The platform's move text ("7C-4C": file digit, rank letter, a separator, file digit, rank
// letter) as a move; 0 for a text that is no such move.
MOVE PlatformTextToMove(std::string_view text);

class NetGame {
public:
    NetGame();

    // Back to the start position with no moves.
    void Reset();
    // Plays a platform move text when it fits the movement rules of the position; its Chinese
    // notation is recorded with it and the record ends after it. The notation (8 bytes), or
    // nothing for a text that is no move or does not fit.
    std::optional<std::string> Play(std::string_view moveText);
    // The move that was played at ply (1 is the first move); 0 when the record is not that long.
    MOVE MoveAt(int ply) const;
    int Ply() const;

    // A copy of the record (the control thread's take-over).
    std::unique_ptr<CChessGame> Copy() const;

private:
    mutable std::mutex m_mutex;
    std::unique_ptr<CChessGame> m_game;
};

extern NetGame g_netGame;

}  // namespace online
