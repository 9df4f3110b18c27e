#pragma once
// What the board view names the players from: the platform's table, the loaded record's header,
// the engines in play; and the online game's count of plies without a capture. Read on the GUI
// thread; the engines' names are taken under the players' lock.
#include <optional>

#include "view/player_names.h"

class CChessDoc;
class CChessGame;

PlayerNameSources ReadPlayerNameSources(CChessDoc& document);

// The plies without capture of an online game, in the game the board shows, once they come within
// 20 plies of the move limit; none otherwise.
std::optional<int> NonCaptureCountToShow(CChessDoc& document, const CChessGame& shown);
