#pragma once
// The room's table list: the server sends a header and then one line per table. The records are
// kept in the session; the frame hears of a complete list through ID_YT_MATCHTABLE.
#include <optional>
#include <string_view>

#include "online/online_context.h"
#include "online/yt_session.h"

namespace online {

// One header or table line of the list (the dispatcher runs every line through it).
void CollectTableList(const OnlineContext& context, std::string_view line);

// A table line of the list, or nothing when the line is not one: a blank first, "[" and "]"
// or " NO " after it, and a table number above 0.
std::optional<YTTableInfo> ParseTableRow(std::string_view line);

}  // namespace online
