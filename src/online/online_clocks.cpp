#include "online/online_clocks.h"

#include "base/setting_file.h"
#include "base/shared_words.h"
#include "clock/time_ctrl.h"
#include "online/yt_session.h"

namespace online {

bool TimeControlDue(const CTimeCtrl& clocks) {
    if (!clocks.m_bOnlineClock) return false;
    if (clocks.m_bAutoYTMode) return true;
    const int seat = g_nOnlineSide;
    if (!clocks.m_bAutoTime || (seat != 0 && seat != 1)) return false;
    return clocks.m_nOnlineLeft[seat] < clocks.m_nAutoTime;
}

void SyncOnlineTimeControl(CTimeCtrl& clocks, int sideToMove) {
    YTSession& s = g_ytSession;
    const SettingFile settings;
    settings.WriteSettingInt("YTConn", "limittime", s.m_nLimitTime);
    settings.WriteSettingInt("YTConn", "steptime", s.m_nStepTime);
    settings.WriteSettingInt("YTConn", "byotime", s.m_nByoTime);
    {
        auto lock = clocks.LockCounters();
        clocks.m_nTimeMode = TM_BASE;
        clocks.m_nBaseTime = s.m_nLimitTime * 60000;
        clocks.m_nLeft[0] = s.m_nBlackClock * 1000;
        clocks.m_nLeft[1] = s.m_nRedClock * 1000;
    }
    if (clocks.IsClockRunning() && (sideToMove == 0 || sideToMove == 1)) {
        const int spent = static_cast<int>(clocks.Now() - clocks.m_dwMoveStart);
        clocks.StopClock(-1);
        {
            auto lock = clocks.LockCounters();
            clocks.m_nLeft[sideToMove] -= spent;
        }
        (sideToMove == 1 ? s.m_nRedClock : s.m_nBlackClock) -= spent / 1000;
        clocks.StartClock(sideToMove);
    }
    auto lock = clocks.LockCounters();
    clocks.m_nIncrement = 0;
    clocks.m_nStepTime = s.m_nStepTime * 60000;
    clocks.m_nByoTime = s.m_nByoTime * 1000;
}

bool RefreshOnlineClocks(CTimeCtrl& clocks, int sideToMove) {
    YTSession& s = g_ytSession;
    clocks.m_bOnlineClock = 1;
    g_bOnlineRules = 1;
    clocks.m_nOnlineLeft[0] = s.m_nRedClock * 1000;
    clocks.m_nOnlineLeft[1] = s.m_nBlackClock * 1000;
    if (!g_bOnlineGame) return false;
    bool show = false;
    if (s.m_bTimeSyncPending && TimeControlDue(clocks)) {
        SyncOnlineTimeControl(clocks, sideToMove);
        s.m_bTimeSyncPending = 0;
        show = true;
    }
    if (s.m_bTimeShowPending) {
        if (TimeControlDue(clocks)) SyncOnlineTimeControl(clocks, sideToMove);
        s.m_bTimeShowPending = 0;
        show = true;
    }
    return show;
}

}  // namespace online
