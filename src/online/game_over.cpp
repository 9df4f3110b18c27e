#include "online/game_over.h"

#include "base/ctrl_states.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "clock/time_ctrl.h"
#include "online/game_texts.h"
#include "online/line_text.h"
#include "online/online_timings.h"
#include "online/platform_send.h"
#include "online/server_texts.h"
#include "online/yt_session.h"
#include "platform/format_text.h"
#include "platform/window_messages.h"

namespace online {
namespace {

constexpr const char* kShutdownComment = "取消关机提示：\n开始-运行 输入shutdown -a";

void ResetClocks(const OnlineContext& context) {
    YTSession& s = g_ytSession;
    s.m_bTimeShowPending = 0;
    s.m_bTimeSyncPending = 0;
    s.m_nRedClock = s.m_nLimitTime * 60;
    s.m_nBlackClock = s.m_nLimitTime * 60;
    if (CTimeCtrl* clocks = context.clocks) {
        {
            auto lock = clocks->LockCounters();
            clocks->m_nUsed[0] = clocks->m_nUsed[1] = 0;
            clocks->m_nSpentRed = clocks->m_nSpentBlack = 0;
            clocks->m_nOnlineLeft[0] = clocks->m_nOnlineLeft[1] = s.m_nLimitTime * 60000;
            clocks->m_bOverRed = clocks->m_bOverBlack = 0;
            clocks->m_bOnlineClock = 0;
        }
        clocks->StopClock(-1);
    }
    g_bOnlineRules = 0;
}

bool GameLimitReached() {
    const YTSession& s = g_ytSession;
    return s.m_bEnableCount && s.m_nNumberCount > 0 && s.m_nGameCount >= s.m_nNumberCount;
}

void LeavePlatform(const OnlineContext& context, const GameOverHooks& hooks) {
    try {
        SendWhenWritable(kQuitLine);
    } catch (const platform::CWSocketException&) {
        // Leaving is asked for in any case.
    }
    g_ytSession.m_nConnectRequest = kDisconnectRequest;
    OnlinePause(onlineTimings().gameOverPauseMs);
    if (context.clocks) context.clocks->m_bOnlineClock = 0;
    g_bOnlineRules = 0;
    g_ytSession.Texts([](SessionTexts& t) { t.m_szStatus = kStatusGameLimit; });
    platform::MainBus().PostCommand(context.frame, platform::ID_YT_STATUS);
    const SettingFile settings;
    const bool shutDown = settings.ReadSettingInt("YTConn", "EnableCount", 0) &&
                          settings.ReadSettingInt("YTConn", "NumberCount", 0) &&
                          settings.ReadSettingInt("YTConn", "YtShutdown", 0);
    if (shutDown && hooks.shutDownComputer) hooks.shutDownComputer(kShutdownComment);
}

// A line after the game is sent whether or not the socket said it was ready: the send itself
// tells when it is not.
void SendAfterWait(const std::string& line) {
    WaitSocketWritable(onlineTimings().writableWaitMs);
    SendPlatformLine(line);
    OnlinePause(onlineTimings().answerPauseMs);
}

void LeaveOrAgree() {
    const YTSession& s = g_ytSession;
    const SessionTexts t = s.Snapshot();
    const bool watching = g_bOnlineWatch != 0;
    if (s.m_bAutoLeave && !watching) {
        SendAfterWait(platform::FormatText(kLeaveForm, t.m_szTable.str().c_str()));
        return;
    }
    if (!s.m_bAutoLeave && !s.m_bAutoJoin && !s.m_bAutoAgree && !watching) return;
    if (ContainsAny(t.m_szRoom, {kRoomJuyi, kRoomLeisure}) && s.m_bAutoAgree && !watching)
        SendAfterWait(platform::FormatText(kAgreeForm, t.m_szTable.str().c_str()));
}

}  // namespace

void OnYTGameOver(const OnlineContext& context, const GameOverHooks& hooks) {
    YTSession& s = g_ytSession;
    ResetClocks(context);
    OnlinePause(onlineTimings().gameOverPauseMs);
    g_bOnlineGame = 0;
    s.m_bGameEnded = 0;
    s.m_bReadingMoves = 0;
    s.m_nMovesReceived = 0;
    SettingFile().WriteSettingInt("YTConn", "gamestarted", 0);
    ++s.m_nGameCount;
    g_nCtrlState = kStateIdle;
    if (hooks.enginesOff) hooks.enginesOff();
    try {
        if (GameLimitReached()) {
            LeavePlatform(context, hooks);
            return;
        }
        LeaveOrAgree();
    } catch (const platform::CWSocketException&) {
        // The connection broke: the session thread reconnects, and the table is left anyway.
    }
    platform::MainBus().SendCommand(context.frame, platform::ID_YT_STATUS);
}

}  // namespace online
