#pragma once
// The countdown overlay's number. The frame counts it down while the overlay shows the other
// side's draw offer (g_nCountdownReason 1, set by the online parser).
#include <atomic>

// Seconds the user has to answer the other side's draw offer: the number the overlay starts
// from, counted down once a second.
constexpr int kDrawOfferAnswerSeconds = 20;

extern std::atomic<int> g_nCountdown;

// The digit cells of the strip ("0" to "9") for a number; numbers outside 0..99 show their
// nearest end.
struct CountdownDigits {
    int tens;
    int ones;
};
CountdownDigits CountdownCells(int number);
