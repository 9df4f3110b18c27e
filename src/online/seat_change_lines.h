#pragma once
// Seats changing hands at the user's table: a player leaves a seat for the watchers, a watcher
// (the user included) takes a seat, and the user leaves a seat or the table. The table's record,
// the names and the panes follow; a departure of the user ends the game at the table on this
// side, the options AutoLeave and AutoJoin apply, and after leaving the table the control thread
// is sent back to idle (request 3). Between the departure test and the seat changes stand the
// arrivals at the user's table (table_arrivals.h); the first test that holds ends the group.
#include <string_view>

#include "online/online_context.h"

namespace online {

void HandleSeatChangeLines(const OnlineContext& context, std::string_view line);

}  // namespace online
