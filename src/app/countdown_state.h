#pragma once
// The countdown overlay's words: the number it shows and its caption kind (1 shows the other
// side's draw offer). The frame counts the number down; the online parser sets the kind.
#include <atomic>

extern std::atomic<int> g_nCountdown;
extern std::atomic<int> g_nCountdownCaption;

// The digit cells of the strip ("0" to "9") for a number; numbers outside 0..99 show their
// nearest end.
struct CountdownDigits {
    int tens;
    int ones;
};
CountdownDigits CountdownCells(int number);
