#pragma once
// Before a game at the user's table: the agreement answers to the other side's agreement and to
// the platform's start prompt, and the three forms of the game's start (the English start line,
// the Chinese start line naming both players, the move line numbered 0), each of which records
// the game's setup in the settings and puts the online game record back to the start.
#include <string_view>

#include "online/online_context.h"

namespace online {

// True when the line started the game in the English or the move-zero form: the move steps take
// the same line on, and it is no player's profile.
bool HandleGameStartLines(const OnlineContext& context, std::string_view line);

}  // namespace online
