#pragma once
// The players' names the board view shows beside the two clocks: whose name stands there (the
// online players, the loaded record's header, the engines or the human player) and how a long
// name is cut into lines of a width limit. Texts are GBK.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "play/game_players.h"

// Where the names come from, as the view last saw them. Indexes: [0] black, [1] red.
struct PlayerNameSources {
    bool onlineGame = false;
    std::string onlineNames[2];
    // The game was read from a record file (not a game started in the program).
    bool gameFromFile = false;
    std::string headerNames[2];
    bool engineLoaded[2] = {};
    int engineSides = 0;  // side bits played by the engine (SIDE_BOTH for both)
    std::string engineNames[2];
    // Who played the side in this game so far (the engine, the LAN peer); empty for the person.
    std::string playedNames[2];
    // A move was played for the side here (a record carried on).
    bool movedHere[2] = {};
    std::string humanName = play::kHumanPlayerName;
};

struct PlayerNames {
    std::string black;
    std::string red;
    bool operator==(const PlayerNames&) const = default;
};

// The names under the clocks (clocks below the board).
PlayerNames BottomLayoutNames(const PlayerNameSources& sources);
// The names above and below the clocks right of the board.
PlayerNames SideLayoutNames(const PlayerNameSources& sources);

// The pixel width of a run of GBK text in the name font.
using TextWidth = std::function<int(std::string_view gbk)>;

// Cuts a name into at most maxLines lines. A line is the shortest run of whole characters wider
// than limit, or the whole rest when no run is; a rest of fewer than 3 bytes joins the line
// before it. With lastTakesRest the last line holds all that is left; otherwise what does not
// fit is dropped. Empty lines are left out.
std::vector<std::string> WrapNameLines(std::string_view gbk, int limit, int maxLines, const TextWidth& width,
                                       bool lastTakesRest = false);
