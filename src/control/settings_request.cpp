// The control thread's settings request: after the engine settings sheet was closed with OK the
// controller, the clocks, the main game and the move handler take the settings as the sheet left
// them, and the loaded engines hear them.
#include "control/control_thread.h"

#include "base/setting_file.h"
#include "base/shared_words.h"
#include "clock/rule_settings.h"
#include "online/online_clocks.h"
#include "online/yt_session.h"
#include "platform/prompter.h"
#include "platform/window_messages.h"

namespace control {
namespace {

constexpr const char* kTimeControlRestarted = "时间设置已改变：双方时钟按新的时间设置重新计时。";

}  // namespace

void ControlThread::ReloadSettings() {
    CEngineCtrl& ctrl = m_p.ctrl;
    CTimeCtrl& clocks = m_p.clocks;
    platform::MessageBus& bus = platform::MainBus();

    // Search mode and clocks. Settings that keep the time control leave both clocks as they
    // stand; a game under another time control goes on under the new one from here, and the user
    // hears that both clocks start it afresh.
    const SearchModeSettings searchMode = clocks.StoredSearchMode();
    if (clocks.SameTimeControl(searchMode)) {
        clocks.LoadSearchLimits(searchMode);
    } else {
        const bool clockGameUnderWay = g_nGameResult == RESULT_NONE && !g_bOnlineGame &&
                                       (clocks.IsClockRunning() || clocks.m_nUsed[0] > 0 || clocks.m_nUsed[1] > 0);
        clocks.LoadSearchMode(searchMode);
        clocks.RestartTimeControl(g_bOnlineGame != 0);
        if (clockGameUnderWay && (clocks.m_nTimeMode == TM_PERIODS || clocks.m_nTimeMode == TM_BASE))
            platform::AskUser(kTimeControlRestarted, {}, platform::Buttons::Ok, platform::Icon::Information);
    }
    // A platform game keeps the table's time control when the user's rule wants it now; otherwise
    // the next status refresh tries again.
    if (g_bOnlineGame) {
        if (online::TimeControlDue(clocks)) {
            online::SyncOnlineTimeControl(clocks, m_p.game.m_nSide >> 5 & 1);
        } else {
            online::g_ytSession.m_bTimeSyncPending = 1;
            online::g_ytSession.m_bTimeShowPending = 1;
        }
    }
    ctrl.ReadEngineSettings();
    // The book settings, for the controller's turns and the game's book lists.
    ctrl.m_bookSet = ReadCtrlBookSettings(SettingFile());
    m_p.game.m_bookSet = ctrl.m_bookSet.use;
    for (int side = 0; side < 2; ++side) {
        if (!ctrl.IsEngineLoaded(side)) continue;
        ctrl.m_nCmdSide = side ? SIDE_RED : SIDE_BLACK;
        ctrl.SendBookOptions(side);
    }
    // The game database and cloud panes look the position up again under the new settings.
    const auto gameParam = reinterpret_cast<platform::WParam>(&m_p.game);
    bus.Send(m_p.services.gameDb, platform::UM_DJK_QUERY, gameParam, 0);
    bus.Send(m_p.services.cloud, platform::UM_CLOUD_QUERY, gameParam, 0);

    ApplyRuleSettings(RuleSettings::Load(), clocks, m_p.game, m_p.controller);
    for (int side = 0; side < 2; ++side)
        if (ctrl.IsEngineLoaded(side)) ctrl.SendRuleOptions(side);
    if (ctrl.m_bLog) ctrl.m_bLog = ctrl.OpenLog(ctrl.m_strLogFile, 1);
    for (int side = 0; side < 2; ++side)
        if (ctrl.IsEngineLoaded(side)) ctrl.SendEngineOptions(side);
    bus.PostCommand(m_p.services.frame, platform::ID_THREADS_HASH_CHANGED);
}

}  // namespace control
