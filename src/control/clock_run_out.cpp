// A person's clock that runs out: the game is lost there and then, not at the person's next move,
// which may never come.
#include "control/control_thread.h"

#include "base/ctrl_states.h"
#include "base/request_codes.h"
#include "base/shared_words.h"
#include "platform/format_text.h"
#include "play/verdict_texts.h"

namespace control {

// An engine's clock is judged at its move: its search ends in time and its answer is charged. The
// platform, the linked program and the LAN peer's copy keep the clocks of the sides they play,
// and a game continued from a record is never judged on time.
bool ControlThread::PersonsClockRanOut() {
    const CEngineCtrl& ctrl = m_p.ctrl;
    const play::PlayFlags& f = m_p.flags;
    if (g_nGameResult != RESULT_NONE || (ctrl.m_nEngineSides & m_p.game.m_nSide) || ctrl.m_bAnalysis ||
        m_p.controller.analyzing || ctrl.m_bGameStopped) {
        return false;
    }
    const int state = g_nCtrlState;
    if (state == kStateEditing || state == kStateReplay) return false;
    if (g_bOnlineGame || g_bLinkActive || g_bLeagueRunning || f.OnlineEngaged() || f.gameFromFile) return false;
    if (f.lanConnected && !f.lanIdle) return false;
    return m_p.clocks.RanOutOfTime(SideIndex(m_p.game.m_nSide));
}

// Asked where the thread takes the person's moves, in its passes and in the engine's wait; a
// request word another window holds is waited out.
void ControlThread::AskToJudgeRunOutClock() {
    if (!PersonsClockRanOut()) return;
    std::lock_guard lock(g_csRequest);
    if (g_nCtrlEvent == kRequestNone) g_nCtrlEvent = kRequestClockRunOut;
}

void ControlThread::JudgeRunOutClock() {
    // The search that ran in the person's time was stopped for this request; a move the person
    // made meanwhile is played first, and judged on its own time.
    if (g_nCtrlState == kStateStopping) g_nCtrlState = kStateIdle;
    {
        std::lock_guard lock(g_csPendingMove);
        ApplyPendingMove(false);
    }
    if (!PersonsClockRanOut()) return;
    const int loser = SideIndex(m_p.game.m_nSide);
    const int result = loser == 1 ? RESULT_BLACKWIN : RESULT_REDWIN;
    m_p.handler.EndGameWith(
        result, platform::FormatText(play::kLostOnTime, play::kSideNames[1 - loser], play::kSideNames[loser]));
    g_nGameResult = result;
    EndGame();
}

}  // namespace control
