#pragma once
// How the poll and the move input read the other program's board: the recogniser the current
// scheme's name chooses, at the scheme's origin in the target window.
#include <functional>

#include "link/link_host.h"
#include "link/recognition_context.h"

// Reads into `board` and the bottom side into `side` (1 red, 0 black, 2 neither; preset by the
// caller). A board read with black at the bottom comes out turned, red at the bottom.
using LinkBoardReader = std::function<ReadStatus(LinkBoard& board, int& side)>;

// The reader of the running link: the current scheme as it is at each reading, the link's
// target window, and the main game's turn as the host gives it.
LinkBoardReader SchemeBoardReader(platform::WindowSystem& windows, const RecognitionData& data, LinkHost& host);

// Whether the target window shows the scheme's board on the screen: nothing in front of its
// corners and centre, none of them off the screen. A capture of a board out of sight reads what
// covers it, or nothing.
bool BoardInSight(platform::WindowSystem& windows, platform::WindowHandle target, const ConnScheme& scheme);
