#pragma once
// The user's place at a table: the join and re-join confirmations with the texts the table's
// later lines are known by, the opponent's draw offer, the side reset that exchanges the colours, the table's
// player-list line with both names and the time control, and the answers to the arena invitations.
#include <string_view>

#include "online/online_context.h"

namespace online {

// Runs each of the seat handlers on one server line; none of them ends the line.
void HandleSeatLines(const OnlineContext& context, std::string_view line);

}  // namespace online
