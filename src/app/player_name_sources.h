#pragma once
// What the board view names the players from: the platform's table, the loaded record's header,
// the engines in play. Read on the GUI thread while the control thread does not change them (it
// waits in a send, or the window itself loaded the engines).
#include "view/player_names.h"

class CChessDoc;

PlayerNameSources ReadPlayerNameSources(CChessDoc& document);
