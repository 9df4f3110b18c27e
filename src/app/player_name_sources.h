#pragma once
// What the board view names the players from: the platform's table, the loaded record's header,
// the engines in play; and the online game's count of plies without a capture. Read on the GUI thread while the control
// thread does not change them (it waits in a send, or the window itself loaded the engines).
#include <optional>

#include "view/player_names.h"

class CChessDoc;

PlayerNameSources ReadPlayerNameSources(CChessDoc& document);

// The plies without capture of an online game as the board shows them once they come within 20
// plies of the move limit; none otherwise.
std::optional<int> NonCaptureCountToShow(CChessDoc& document);
