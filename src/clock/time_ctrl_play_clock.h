#pragma once
// The engine side's clocks as the play flow sees them: the move handler charges, switches and
// reads the controller's CTimeCtrl through this adapter.
#include "clock/time_ctrl.h"
#include "play/play_clock.h"

// The clock's settings and totals as the play flow reads them.
play::ClockValues ClockValuesOf(const CSearchCtrl& clock);

class TimeCtrlPlayClock : public play::PlayClock {
public:
    explicit TimeCtrlPlayClock(CTimeCtrl& clock) : m_clock(clock) {}

    bool ChargeMove(int moverIndex, int& elapsed) override { return m_clock.ChargeMove(moverIndex, &elapsed) != 0; }
    void SwitchClock(int moverIndex, int& elapsed) override { m_clock.SwitchClock(moverIndex, &elapsed); }
    void BeginPeriodAt(int lastPly) override { m_clock.BeginPeriodAt(GoPosition{lastPly, 0}); }
    void StopClock(int sideIndex) override { m_clock.StopClock(sideIndex); }
    void StartClock(int sideIndex) override { m_clock.StartClock(sideIndex); }
    bool Running() const override { return m_clock.IsClockRunning(); }
    play::ClockValues Values() const override;
    void AddUsedTime(int sideIndex, int milliseconds) override;
    void ResetSpentTotals() override;
    void ResetTotals() override;
    // Stopping without charging anybody shows both clocks as they stand.
    void StopDisplays() override { m_clock.StopClock(-1); }
    void HoldDisplays() override { m_clock.HoldDisplays(); }
    void MoveSentToPeer(int moverIndex) override { m_clock.MoveCrossedConnection(moverIndex, m_clock.Now()); }

private:
    CTimeCtrl& m_clock;
};
