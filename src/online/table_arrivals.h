#pragma once
// News about the user's table that changes who is there but not the user's own seat: the user
// arrives as a watcher, the players exchange sides, the table's type changes, a watcher comes or
// goes, a player sits down. The table's record in the room's list and the information pane's two
// player rows follow, and the frame is told.
#include <string_view>

#include "online/online_context.h"

namespace online {

// True when the line held one of these events (the seat-change tests that follow are skipped).
bool HandleTableArrivals(const OnlineContext& context, std::string_view line);

}  // namespace online
