#include "play/engine_adapters.h"

#include "core/engine_lines.h"

namespace play {

bool TimeCtrlClock::ChargeMove(int moverIndex, int& elapsed) {
    return m_clocks.ChargeMove(moverIndex, &elapsed) != 0;
}

void TimeCtrlClock::SwitchClock(int moverIndex, int& elapsed) { m_clocks.SwitchClock(moverIndex, &elapsed); }

ClockValues TimeCtrlClock::Values() const {
    const CTimeCtrl& c = m_clocks;
    ClockValues v;
    v.timeMode = c.m_nTimeMode;
    v.timePerMove = c.m_nMoveTime;
    v.periodMoves1 = c.m_nPeriodMoves1;
    v.periodTime1 = c.m_nPeriodTime1;
    v.baseTime = c.m_nBaseTime;
    v.stepTime = c.m_nStepTime;
    v.byoYomi = c.m_nByoTime;
    v.increment = c.m_nIncrement;
    for (int s = 0; s < 2; ++s) {
        v.baseLimit[s] = c.m_nBase[s];
        v.spent[s] = c.Spent(s);
        v.used[s] = c.m_nUsed[s];
        v.inByoYomi[s] = c.Over(s) != 0;
    }
    v.delayCompensation = c.m_nDelayTime;
    v.extraTime = c.m_nOverTime;
    v.minMoveTime = c.m_nMinTime;
    v.minStepTime = c.m_nMinTime;
    return v;
}

void TimeCtrlClock::AddUsedTime(int sideIndex, int milliseconds) { m_clocks.m_nUsed[sideIndex & 1] += milliseconds; }

void TimeCtrlClock::ResetSpentTotals() { m_clocks.m_nSpentRed = m_clocks.m_nSpentBlack = 0; }

void TimeCtrlClock::ResetTotals() {
    ResetSpentTotals();
    m_clocks.m_nUsed[0] = m_clocks.m_nUsed[1] = 0;
    m_clocks.m_bOverRed = m_clocks.m_bOverBlack = 0;
}

void TimeCtrlClock::StopDisplays() {
    if (m_clocks.IsClockRunning()) m_clocks.StopClock(-1);
    m_clocks.UpdateDisplays();
}

// The move is already made on the game; the command grows by it (a capture restarts it).
void CtrlEngines::AppendPositionMove(MOVE move, int cmdSide) {
    const CPlayer& player = m_ctrl.m_cur[cmdSide >> 5 & 1];
    ::AppendPositionMove(m_positionCmd, &m_game, move, false, player.m_strPositionCmd.c_str());
}

void CtrlEngines::ClearPendingMove() {
    m_ctrl.m_nPendingMove = 0;
    m_ctrl.m_bPendingFlag = 0;
}

}  // namespace play
