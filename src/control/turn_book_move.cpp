// The book or cloud move of an engine turn: the open books' choice and the cloud book's first
// row, in the order the "bLocalPri" book setting gives.
#include "control/control_thread.h"

#include "base/ctrl_states.h"
#include "base/request_codes.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "book/cloud_submit.h"
#include "core/chess_types.h"
#include "engine/engine_output.h"
#include "platform/window_messages.h"

namespace control {

// The cloud book's first row when the engine may play it at once: automatic cloud moves on, no
// analysis, not a row the user marked (marked rows only limit the search), legal here. An
// endgame-table reply is left to the engine (it hears it as "egtbmove") when endgameTest is set.
int ControlThread::CloudMove(bool endgameTest) {
    const CEngineCtrl& ctrl = m_p.ctrl;
    if (!m_p.services.cloudReply) return 0;
    if (ctrl.m_bPauseNetVynMove || !ctrl.m_bookSet.use.bAutoMove || ctrl.m_bAnalysis) return 0;
    WaitForCloudAnswer();
    const CloudReply reply = m_p.services.cloudReply(m_p.game.m_key);
    const std::uint32_t first = reply.FirstRow();
    if (endgameTest && reply.endgameTable) return 0;
    if (first == 0 || (first & MF_MARKED) || !PseudoLegal(static_cast<int>(first & 0xFFFF))) return 0;
    return static_cast<int>(first & 0xFFFF);
}

// The pane asked the service after the last move and went on; the answer comes on the client's
// worker. Only an engine about to play its own side waits for it: the user's side, pondering
// and an engine that only waits for the opponent have no use for it.
void ControlThread::WaitForCloudAnswer() {
    const CEngineCtrl& ctrl = m_p.ctrl;
    if (!m_p.services.waitCloudReply || !(ctrl.m_nEngineSides & m_p.game.m_nSide)) return;
    if (g_nCtrlState == kStatePondering || g_bManualPlay || ctrl.m_bGameStopped) return;
    const int bound = SettingFile().ReadSettingInt("SetUIBook", "NetMoveTime", kNetMoveTimeDefaultMs);
    m_p.services.waitCloudReply(m_p.game.m_key, std::chrono::milliseconds(bound), [this] { return CloudWaitEnds(); });
}

// What ends the wait for the cloud at once: quitting, a stopped game, "move now" and every
// request a window or a peer leaves for this thread (a new game among them).
bool ControlThread::CloudWaitEnds() const {
    if (Quitting() || m_p.ctrl.m_bGameStopped || g_nCtrlState == kStateStopping) return true;
    if (ReadLocked(g_csMoveNow, g_bMoveNow) || ReadLocked(g_csEngineShift, g_bEngineShift) ||
        ReadLocked(g_csHumanMachine, g_bHumanMachine) || m_p.ctrl.m_access.ParkRequested()) {
        return true;
    }
    std::lock_guard lock(g_csRequest);
    // A board click the view has handled itself asks nothing of this thread.
    const int event = g_nCtrlEvent;
    if (event && !(event == kRequestBoardClick && ClickHandled(g_nClickResult))) return true;
    return g_nOnlineRequest || g_nLinkRequest || g_bNewDocument || g_nAnalysisRequest || g_nEngineSideRequest ||
           g_bDocOpened || g_bUserNavigate;
}

int ControlThread::FindBookOrCloudMove(bool endgameTest) {
    if (m_p.ctrl.m_bPauseVynMove) return 0;
    auto book = [&] {
        const int move = m_p.services.chooseBookMove ? m_p.services.chooseBookMove(m_p.game) : 0;
        return PseudoLegal(move) ? move : 0;
    };
    auto cloud = [&] { return CloudMove(endgameTest); };
    if (m_p.game.m_bookSet.bLocalPri) {
        const int move = book();
        return move ? move : cloud();
    }
    const int move = cloud();
    return move ? move : book();
}

ControlThread::TurnMove ControlThread::BookOrCloudMoveOfTurn() {
    CEngineCtrl& ctrl = m_p.ctrl;
    const CChessGame& game = m_p.game;
    TurnMove found;
    found.move = FindBookOrCloudMove(true);
    if (found.move) {
        if (g_bDrawArrow) {
            g_engineBestLine.moves[0] = found.move;
            g_engineBestLine.moves[1] = 0;
            platform::MainBus().Send(m_p.services.frame, platform::UM_ENGINEBESTLINE, 0, 0, g_engineBestLine);
        }
        found.flag = true;
    }
    // Nobody plays, or the engines only wait for the opponent, or the game stopped: nothing to stop.
    const int sides = ctrl.m_nEngineSides;
    if (sides == 0 || sides == OpponentOf(game.m_nSide) || ctrl.m_bGameStopped) found.flag = false;
    Trace("VYN: ",
          {found.move, found.flag, game.m_bookSet.bLocalPri, ctrl.m_bookSet.Work, ctrl.m_bPauseVynMove, game.m_nPly});
    return found;
}

}  // namespace control
