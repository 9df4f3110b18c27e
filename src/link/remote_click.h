#pragma once
// Another copy of this program as the linked program: it takes a press on its board as a line on
// the channel its copies listen on, found by the program folder of the window's process. The
// channel refuses other users' lines, so a click only reaches the same user's copy.
#include <optional>
#include <string>

#include "link/move_input.h"
#include "platform/window_system.h"

// The folder of a running process's program file (GBK, ending in "/"); nothing when it cannot be
// read (another user's process, or none).
std::optional<std::string> ProgramFolderOfProcess(int processId);

// The line the other copy takes as a press at a point of its main window.
std::string RemoteClickLine(platform::ScreenPoint at);

// Presses at points of the link's target window, sent to the copy that owns it.
RemoteClick ClickInOtherCopy(platform::WindowSystem& windows);
