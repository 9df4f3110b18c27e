#pragma once
// The search-limit timer: a periodic timer that tells the control thread, through g_bTimeUp, that
// the engine must move now. It is armed only when a step time or a guard time is set.
#include "clock/search_ctrl.h"
#include "platform/timer_thread.h"

class SearchLimitTimer {
public:
    explicit SearchLimitTimer(platform::TimerThread& timers = platform::ProgramTimers()) : m_timers(timers) {}
    SearchLimitTimer(const SearchLimitTimer&) = delete;
    SearchLimitTimer& operator=(const SearchLimitTimer&) = delete;
    ~SearchLimitTimer() { Stop(); }

    // Fires every max(ms, the least thinking time) milliseconds, replacing a running timer.
    void Start(int ms, const CSearchCtrl& limits);
    void Stop();
    // A running timer starts its period afresh, as the engine starts its search: what was waited
    // before (for the cloud book) is no part of the search's time.
    void Restart(const CSearchCtrl& limits) {
        if (m_id != 0) Start(m_interval, limits);
    }
    bool IsRunning() const { return m_id != 0; }
    int Interval() const { return m_interval; }

    // The timer's tick: time is up, except while the control thread waits for the opponent.
    static void OnTick();

private:
    platform::TimerThread& m_timers;
    platform::TimerThread::TimerId m_id = 0;
    int m_interval = 0;
};
