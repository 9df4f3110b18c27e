#pragma once
// The platform controls of the "Connect" toolbar: the command list (join, leave, agree, draw,
// arbitration, side change, extra time, defending scores, resign, quit the platform), the room
// list and the command input box. Each turns the user's choice into platform lines and sends
// them; the platform's answers come back through the session thread. They run on the interface
// thread and block it during their waits, as the platform's own client does.
#include <string_view>

#include "online/online_context.h"

namespace online {

// ID_YT_COMMAND_COMBO: an entry of the command list (GBK) chosen.
void OnYTCommandCombo(const OnlineContext& context, std::string_view entry);
// ID_YT_ROOM_COMBO: an entry of the room list chosen; the platform's answer confirms the room.
void OnYTRoomCombo(std::string_view entry);
// ID_YT_INPUT_COMBO: the typed text goes out as one platform line (at most 49 bytes of it).
void OnYTCommandInput(std::string_view typed);

}  // namespace online
