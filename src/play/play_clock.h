#pragma once
// What the play flow asks of the game clock. The engine side's clock implements it; tests give
// a clock whose charges they set.

namespace play {

class PlayClock {
public:
    virtual ~PlayClock() = default;
    // Charges the time since the last switch to the mover (side index: 1 red, 0 black), applies
    // increments, makes the other side the running one and gives the charged milliseconds in
    // elapsed. True when, under a time control that can be lost, the mover overstepped it.
    virtual bool ChargeMove(int moverIndex, int& elapsed) = 0;
    // The same charge and switch without any time-loss test.
    virtual void SwitchClock(int moverIndex, int& elapsed) = 0;
    virtual void StopClock(int sideIndex) = 0;
    virtual void StartClock(int sideIndex) = 0;
};

}  // namespace play
