#pragma once
// What the server tells about the players of the user's table beyond their names: a player's
// profile (several lines; its defending score goes to the red or the black player at its last
// line) and the table's player list (a header and a row per seat, with names, levels, ratings
// and defending scores for the table's record, the player names and the information pane).
#include <string_view>

#include "online/online_context.h"

namespace online {

// The profile lines; the start lines that hand over to the move steps skip them.
void HandleProfileLines(const OnlineContext& context, std::string_view line);

// The player-list lines while the user is at a table. True when the line ends here (a row
// without a name field).
bool HandlePlayerListLines(const OnlineContext& context, std::string_view line);

}  // namespace online
