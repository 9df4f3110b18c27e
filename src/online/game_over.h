#pragma once
// The end of a platform game at the user's table, once the control thread has heard of it: the
// clocks and the game's words go back to their rest, the game is counted, and then either the
// platform is left for good (the set number of games is reached) or the user leaves the table
// or agrees to the next game, as the options say. Runs on the interface thread.
#include <functional>
#include <string>

#include "online/online_context.h"

namespace online {

struct GameOverHooks {
    // Takes every engine off play: no analysis, no pondering, no side played.
    std::function<void()> enginesOff;
    // Starts the computer's shutdown with a comment for the user (GBK).
    std::function<void(const std::string& comment)> shutDownComputer;
};

void OnYTGameOver(const OnlineContext& context, const GameOverHooks& hooks);

}  // namespace online
