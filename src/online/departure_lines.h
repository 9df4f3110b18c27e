#pragma once
// The user leaves a seat for the watchers or leaves the table: the game at the table ends on this
// side, the table's record and the panes follow, the options AutoLeave and AutoJoin apply, and
// after leaving the table the control thread is sent back to idle (request 3).
#include <string_view>

#include "online/online_context.h"

namespace online {

// True when the line was the user's departure.
bool HandleDepartureLines(const OnlineContext& context, std::string_view line);

}  // namespace online
