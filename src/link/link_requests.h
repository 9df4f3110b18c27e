#pragma once
// Link requests: the commands that start or stop a link only store a request word, and the
// control thread serves it on its next pass (it sends the link start back to the interface and
// waits for it, stops the link, or goes on with a new linked game).
#include <optional>

#include "base/request_codes.h"
#include "platform/command_ids.h"
#include "platform/window_messages.h"

// Commands that store a link request.
using platform::ID_LINK_BLACK_REQUEST;    // "轮到黑走", also a hot key
using platform::ID_LINK_GENERIC_REQUEST;  // "通用图形连线"
using platform::ID_LINK_NEWGAME;          // posted by the poll
using platform::ID_LINK_RED_REQUEST;      // "轮到红走", also a hot key
using platform::ID_LINK_SIDE_COMBO;       // the link-side combo
using platform::ID_LINK_STOP_REQUEST;     // "断开图形连线", also posted by the poll and a hot key
// Posted by the poll (window_messages.h tells when).
using platform::ID_LINK_BOARD_IN_SIGHT;
using platform::ID_LINK_BOARD_OUT_OF_SIGHT;
using platform::ID_LINK_WINDOW_LOST;

// The request a command stores, nothing for other commands.
std::optional<LinkRequest> LinkRequestOfCommand(unsigned command);

// Stores the request for the control thread: one store, no lock and no wait. A request stored
// before the control thread took the last one replaces it.
void StoreLinkRequest(LinkRequest request);
// The command's request, when it stores one; true when it did.
bool OnLinkRequestCommand(unsigned command);

// Enabling of the link commands: the generic link only while no link runs, the stop and the
// timing adjustment only while one does.
bool LinkGenericEnabled();
bool LinkActiveCommandsEnabled();
