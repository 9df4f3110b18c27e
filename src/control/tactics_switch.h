#pragma once
// Which row of the tactics table (tactics.ini) names the engine for the current stage of an
// unattended online game. The rows give engine-list entries for spans of the game's elapsed
// minutes; an engine the user shifted to by hand keeps playing through the rows that name it.
#include "engine/tactics_file.h"

namespace control {

struct TacticsChoice {
    int chosenEngine = -1;    // the engine the user chose (engine-list index), -1 none
    bool manualMark = false;  // the user shifted to chosenEngine by hand: the table waits
    int lastRow = -1;         // the row switched to last, -1 none yet
};

// The platform's clock as the table needs it, in seconds.
struct TacticsClock {
    int gameSeconds = 0;  // the platform game's whole time
    int redBase = -1;     // the platform's base time left of red, black (negative: unknown)
    int blackBase = -1;
    int onlineSide = 2;  // 0 the program plays red, 1 black, 2 none
};

// The row whose engine is to be loaded now, or -1 for no switch. Updates the manual mark as
// the scan passes rows (a row of another engine ends the hand-made choice).
int TacticsRowToSwitch(const TacticsTable& table, TacticsChoice& choice, const TacticsClock& clock);

}  // namespace control
