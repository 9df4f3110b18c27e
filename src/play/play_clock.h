#pragma once
// What the play flow asks of the game clock. The engine side's clock implements it; tests give
// a clock whose charges they set.

namespace play {

// The clock's settings and totals the play flow reads (milliseconds; index 0 black, 1 red).
struct ClockValues {
    int timeMode = 64;
    int timePerMove = 0;
    int periodMoves1 = 0;
    int periodTime1 = 0;
    int baseTime = 0;
    int stepTime = 0;
    int byoYomi = 0;
    int increment = 0;
    int baseLimit[2] = {0, 0};
    int spent[2] = {0, 0};
    int used[2] = {0, 0};
    bool inByoYomi[2] = {false, false};
    // Periods: by how much each side's used time passed its period's time at its last charged
    // move (negative: what was left).
    int periodOverBy[2] = {-1000000000, -1000000000};
    int delayCompensation = 0;
    int extraTime = 0;
    int minMoveTime = 0;
    int minStepTime = 0;
    bool timeLossJudged = true;  // an overstepped time control loses the game
};

class PlayClock {
public:
    virtual ~PlayClock() = default;
    // Charges the time since the last switch to the mover (side index: 1 red, 0 black), applies
    // increments, makes the other side the running one and gives the charged milliseconds in
    // elapsed. True when, under a time control that can be lost, the mover overstepped it.
    virtual bool ChargeMove(int moverIndex, int& elapsed) = 0;
    // The same charge and switch without any time-loss test.
    virtual void SwitchClock(int moverIndex, int& elapsed) = 0;
    // After a move's charge, with the game at lastPly (recorded moves + 1): under periods the next
    // move may open a new period, which then begins for both sides.
    virtual void BeginPeriodAt(int lastPly) = 0;
    virtual void StopClock(int sideIndex) = 0;
    virtual void StartClock(int sideIndex) = 0;
    // Whether a side's clock runs (the one-second display timer is on).
    virtual bool Running() const = 0;

    virtual ClockValues Values() const = 0;
    // Adds to (or, negative, takes from) a side's used time.
    virtual void AddUsedTime(int sideIndex, int milliseconds) = 0;
    // Red's and black's spent totals back to 0 (a new game's first move).
    virtual void ResetSpentTotals() = 0;
    // Spent totals, used times and byo-yomi flags of both sides back to 0 (after a game).
    virtual void ResetTotals() = 0;
    // Stops the one-second display timer when it runs and shows both clocks.
    virtual void StopDisplays() = 0;
    // The displays keep what they show until the next game's clocks, whatever the totals hold.
    virtual void HoldDisplays() = 0;
    // In a LAN game: the mover's move leaves now on the connection, where the peer's copy stops
    // its clock; ours stops there too (see CTimeCtrl::MoveCrossedConnection).
    virtual void MoveSentToPeer(int moverIndex) = 0;
};

}  // namespace play
