#pragma once
// The interval of the search-limit timer when an engine side is switched on or off: whose engine
// is limited (the screen link's own side, the online game's own side, or an engine to move in a
// local game) decides which clock values count. The arithmetic is the move handler's.
#include "clock/search_ctrl.h"

#include <optional>

// The link and online words the choice reads.
struct EngineSideTimerWords {
    int toggledSide = 32;  // the side switched (16 black, 32 red)
    int sideToMove = 32;
    int engineSides = 0;  // after the switch
    bool linkActive = false;
    bool linkWatch = false;
    int linkSide = 2;      // 1 red, 0 black, 2 none
    int linkMoveTime = 0;  // the link's fixed move time, 0 none
    bool onlineGame = false;
    bool onlineWatch = false;
    int onlineSide = 2;  // 0 the program plays red, 1 black, 2 none
    int onlineStepMinutes = 0;
    int onlineByoSeconds = 0;
};

// The interval to arm the timer with; none when no engine of these cases is limited.
std::optional<int> EngineSideTimerInterval(const EngineSideTimerWords& words, const CSearchCtrl& limits);
