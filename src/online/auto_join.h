#pragma once
// Finding games by itself (option AutoJoin): when a table of the room changed hands or the
// user's game ended, the user's table is left or confirmed as the options say, then used-up hit
// points are refilled or a table is joined by the room's rules and the options JoinFast and
// Arena. Runs on the session thread, inside the dispatcher's call.
#include "online/online_context.h"

namespace online {

void OnlineAutoJoin(const OnlineContext& context, int table);

}  // namespace online
