#include "clock/search_timer.h"

#include "base/ctrl_states.h"
#include "base/shared_words.h"

#include <algorithm>
#include <chrono>

void SearchLimitTimer::OnTick() {
    if (g_nCtrlState != kStateWaitOpponent) g_bTimeUp = 1;
}

void SearchLimitTimer::Start(int ms, const CSearchCtrl& limits) {
    Stop();
    m_interval = std::max(ms, limits.m_nMinTime);
    if (limits.m_nStepTime <= 0 && limits.m_nOverTime <= 0) return;
    m_id = m_timers.StartPeriodic(std::chrono::milliseconds(m_interval), &SearchLimitTimer::OnTick);
}

void SearchLimitTimer::Stop() {
    if (m_id != 0) m_timers.Kill(m_id);
    m_id = 0;
}
