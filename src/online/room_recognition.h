#pragma once
// The room the user is in, known only from the server's prompt: the room's name followed by "%"
// (or "!%"). The prompt has no line end, so it arrives at the front of the next line.
#include <string_view>

namespace online {

// Sets the session's room and arena flag from a prompt in the line.
void RecognizeRoom(std::string_view line);

}  // namespace online
