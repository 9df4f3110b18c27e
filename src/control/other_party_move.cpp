// The other party's move in a linked or online game: the move the other board or the platform
// made, which the control thread takes over even while the engine still has the previous move
// in hand.
#include "control/control_thread.h"

#include "base/ctrl_states.h"
#include "base/shared_words.h"
#include "control/ctrl_traces.h"

namespace control {

int ControlThread::MoverIndex(int move) const { return m_p.game.m_board[move >> 8 & 0xFF] >> 5; }

bool ControlThread::OtherPartysMove(int move) const {
    if (g_bLinkActive) return MoverIndex(move) == g_nLinkSide;
    if (g_bOnlineGame) return MoverIndex(move) == 1 - g_nOnlineSide;
    return false;
}

void ControlThread::OtherPartyMove(int move, int flag, bool idle) {
    CEngineCtrl& ctrl = m_p.ctrl;
    if (idle) {
        PlayMove(static_cast<unsigned>(move), 0, flag != 0);
        if (flag && g_bOnlineGame) g_nSyncPly = m_p.game.m_nLastPly;
        AfterIdleMove();
        return;
    }
    // The engine searches: give the thread a moment to reach its wait before it is stopped.
    Sleep(20);
    const int onlineMove = ctrl.m_nOnlineMove;
    const int onlineMover = MoverIndex(onlineMove);
    if (MoverIndex(move) != onlineMover) {
        WriteTrace(ctrl, TraceText("um2 ", {g_nCtrlState, g_bLinkActive, g_nLinkSide, onlineMover, onlineMove}));
        return;
    }
    const int piece = m_p.game.m_board[move >> 8 & 0xFF];
    WriteTrace(
        ctrl, TraceText("um2 ", {g_nCtrlState, g_bLinkActive, g_nLinkSide, MoverIndex(move), onlineMove, move, piece}));
    g_nCtrlState = kStateUserMove;
    ctrl.m_nUserMove = move;
    ctrl.StopSearch();
    ctrl.m_bStopSent = 1;
    MoveTrace("um2 ");
}

}  // namespace control
