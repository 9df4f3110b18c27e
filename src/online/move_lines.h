#pragma once
// The game at the user's table as the server reports it: the move list of a game already under
// way, the live move lines with both clocks, the results, the arena promotions and the final
// ratings. Keeps the online game record, the clocks and the player rows, and tells the control
// thread when to take the game over (request 1) and when it is over (request 2).
#include <string_view>

#include "online/online_context.h"

namespace online {

void HandleMoveLines(const OnlineContext& context, std::string_view line);

}  // namespace online
