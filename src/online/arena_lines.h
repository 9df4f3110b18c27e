#pragma once
// The arena rooms' lines: the user's arena name, the hit points with their automatic refill, the
// defending score, and (with automatic joining) the answers to the server's directions to
// another arena room or to a challenge table.
#include <string_view>

#include "online/online_context.h"

namespace online {

// A line holding "(" and ") " + the user's name + " " names the user's arena alias before "(".
void ReadArenaName(std::string_view line);

// "剩余气血为" lines: keeps the hit points and asks for a refill when they are used up. True when
// the line held them (the dispatcher ends it).
bool HandleHitPoints(const OnlineContext& context, std::string_view line);

// Keeps the defending score and answers the server's directions while AutoJoin is on.
void HandleDefendScoreAndDirections(std::string_view line);

}  // namespace online
