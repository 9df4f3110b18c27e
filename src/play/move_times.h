#pragma once
// Move times outside adjudicating play, and the interval of the engine's search-limit timer.
// Plain arithmetic over the clock's values: the move handler reads them from the clock, calls
// these functions, then sleeps, records and arms what they say. All times are milliseconds.
#include <optional>

#include "play/play_clock.h"

namespace play {

// The time modes that matter here (the clock's time-mode word).
constexpr int kModeMoveTime = 2;      // seconds per move
constexpr int kModeDepthAndTime = 4;  // depth plus seconds per move
constexpr int kModePeriods = 32;      // a time for each period of moves
constexpr int kModeSuddenDeath = 64;  // base time with step time, byo-yomi and increment

// Who is playing whom while a screen link or an online game is not in charge of the clock.
struct RelayClockInput {
    int moverIndex = 1;  // 1 red, 0 black
    bool linkActive = false;
    bool onlineGame = false;
    int engineSides = 0;  // side bits played by the engine (SIDE_BOTH for both)
    int timeMode = kModeSuddenDeath;
    int elapsed = 0;       // what the clock charged the mover since the last switch
    int plyAfterMove = 2;  // the game's ply after the move
    // The move-time entries the online minimum counts: this move's previous entry (0 in a record
    // extended at its end) and the move before it.
    int previousEntryOfMove = 0;
    int entryOfMoveBefore = 0;
    int minMoveTime = 0;
    int delayCompensation = 0;
    int lastSleep = 0;  // what the engine's last held-back move slept
};

struct RelayClockResult {
    int sleep = 0;           // hold the engine's move back this long before it goes out
    int lastSleep = 0;       // the new value of the last-sleep record
    int moveTime = 0;        // the move's recorded time
    int usedTimeChange = 0;  // added to the mover's used time (negative: taken off)
    int elapsed = 0;         // the move's elapsed time after the hold
};

// Charges a move in relay mode: the minimum move time of engines in link and online play, the
// recorded move time and the compensation of the opponent's delays.
RelayClockResult RelayMoveTime(const RelayClockInput& in);

// Which engine moves next, and the clock values that limit its search.
struct SearchTimerInput {
    bool analyzing = false;
    bool manualPlay = false;
    int sideToMove = 32;  // side code after the move
    int moverIndex = 1;

    bool linkActive = false;
    bool linkObserve = false;
    int linkSide = 2;  // 1 red, 0 black, 2 none
    bool onlineGame = false;
    bool onlineObserve = false;
    int ytSeat = 2;  // 0 red, 1 black, 2 none
    int ytStepMinutes = 0;
    int ytByoSeconds = 0;
    int engineSides = 0;
    int linkMoveTime = 0;  // fixed search time of link play, 0 none

    ClockValues clock;  // the clock's settings and totals that limit the search
};

struct SearchTimerPlan {
    bool stopTimer = false;       // stop the running timer first
    std::optional<int> interval;  // then ask for a timer of this length
};

// What to do with the search-limit timer after a move of a game that goes on.
SearchTimerPlan PlanSearchTimer(const SearchTimerInput& in);

}  // namespace play
