#pragma once
// What the platform's two panes are given: their captions (the information pane names the
// platform, the table pane the room and in the arena rooms the stage whose tables it lists) and
// the information pane's update.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "online/yt_session.h"

namespace online {

// UM_INFOTEXT's data: a server line for the pane's log (may be empty) and the two player rows at
// the moment of the status refresh.
struct InfoPaneUpdate {
    std::string text;
    std::array<YTPlayerInfo, 2> rows;
};

// "弈天信息", or "云天信息" for the second server (GBK).
std::string InfoPaneTitle(int serverId);

// The table pane's caption for the room; nothing (the caption stays) for a room the pane has no
// caption for, or a 聚义堂 list that starts at another table than 1, 101 or 201.
std::optional<std::string> MatchTableTitle(std::string_view room, int firstTable, int serverId, int stage);

}  // namespace online
