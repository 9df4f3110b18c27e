#include "clock/time_ctrl_play_clock.h"

#include "base/shared_words.h"

play::ClockValues TimeCtrlPlayClock::Values() const { return ClockValuesOf(m_clock); }

play::ClockValues ClockValuesOf(const CSearchCtrl& c) {
    play::ClockValues v;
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
        v.periodOverBy[s] = c.m_nPeriodOverBy[s];
    }
    v.delayCompensation = c.m_nDelayTime;
    v.extraTime = c.m_nOverTime;
    v.minMoveTime = c.m_nPauseTime;
    v.minStepTime = c.m_nMinTime;
    v.timeLossJudged = c.m_bAskForTimeOut != 0 || g_bLeagueRunning != 0;
    return v;
}

// The clock timer reads the used times on its own thread while the move handler adds to them.
void TimeCtrlPlayClock::AddUsedTime(int sideIndex, int milliseconds) {
    const auto lock = m_clock.LockCounters();
    if (sideIndex == 0 || sideIndex == 1) m_clock.m_nUsed[sideIndex] += milliseconds;
}

void TimeCtrlPlayClock::ResetSpentTotals() { m_clock.m_nSpentRed = m_clock.m_nSpentBlack = 0; }

void TimeCtrlPlayClock::ResetTotals() {
    const auto lock = m_clock.LockCounters();
    ResetSpentTotals();
    m_clock.m_nUsed[0] = m_clock.m_nUsed[1] = 0;
    m_clock.m_bOverRed = m_clock.m_bOverBlack = 0;
}
