// Letting the engine think on the position without playing (analysis and evaluation).
#include "control/control_thread.h"

#include "base/ctrl_states.h"
#include "base/shared_words.h"
#include "core/fen.h"
#include "engine/option_command.h"

namespace control {

void ControlThread::BeginThinking(int mode) {
    CEngineCtrl& ctrl = m_p.ctrl;
    CChessGame& game = m_p.game;
    ctrl.m_nEngineSides = 0;
    ctrl.m_bPonder = 0;
    ctrl.m_bAnalysis = 1;
    if (g_bEngineThinking) {
        g_nCtrlState = kStateThinkOnly;
        return;
    }
    g_nCtrlState = mode == 256 ? kStateEvaluate : kStateThinkOnly;
    ChooseCommandSide();
    if (ctrl.m_cur[ctrl.m_nCmdSide >> 5 & 1].m_nProtocol == PROTOCOL_WINBOARD) {
        // The third protocol takes the placement and the side letter, without the counters.
        std::string fen = BoardToFen(game.m_board, game.m_nSide);
        if (const auto tail = fen.find(" - - 0 1"); tail != std::string::npos) fen.resize(tail);
        ctrl.SendCommand("setboard " + fen);
        ctrl.SendCommand("FEN " + fen);
    }
    if (g_bLinkActive || g_bOnlineGame) g_bManualPlay = 1;
    RebuildPositionCommand();
    if (!m_p.clocks.IsClockRunning() && !g_bOnlineGame && !g_bLinkActive && m_p.flags.lanConnected == 0)
        m_p.clocks.StartClock(m_p.game.m_nSide >> 5 & 1);
}

}  // namespace control
