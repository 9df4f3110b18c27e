#include "control/tactics_switch.h"

#include "base/ctrl_states.h"
#include "base/shared_words.h"
#include "control/control_thread.h"
#include "core/chess_types.h"

namespace control {

int TacticsRowToSwitch(const TacticsTable& table, TacticsChoice& choice, const TacticsClock& clock) {
    const int t = clock.gameSeconds;
    const bool started = (clock.redBase >= 0 && t >= clock.redBase) || (clock.blackBase >= 0 && t >= clock.blackBase);
    if (!started) return -1;
    const bool ownSide = clock.onlineSide == 0 || clock.onlineSide == 1;
    // The time the own side has used so far.
    const int elapsed = !ownSide ? 0 : t - (clock.onlineSide == 0 ? clock.redBase : clock.blackBase);

    int taken = -1;
    for (int row = 0; row < TacticsTable::kRows && taken < 0; ++row) {
        const int engine = table.engine[row];
        if (engine == -1 || elapsed < table.startMinute[row] * 60 || elapsed >= table.endMinute[row] * 60) continue;
        if (choice.manualMark && engine != choice.chosenEngine) choice.manualMark = false;
        if (choice.lastRow < 0 || engine != table.engine[choice.lastRow]) taken = row;
    }
    if (taken < 0 || choice.manualMark || !ownSide) return -1;
    return taken;
}

// ---- The control thread's switch ----

void ControlThread::TacticsCheck(bool turnStart) {
    CEngineCtrl& ctrl = m_p.ctrl;
    CChessGame& game = m_p.game;
    if (turnStart) m_tacticsTurnState = g_nCtrlState;
    if (!g_bOnlineGame || g_bOnlineWatch || g_bManualPlay || !m_p.clocks.m_bOnlineClock || ctrl.m_tactics.enabled != 1)
        return;
    TacticsClock clock;
    clock.gameSeconds = m_p.clocks.m_nOnlineGameMinutes * 60;
    clock.redBase = m_p.clocks.m_onlineBase[0];
    clock.blackBase = m_p.clocks.m_onlineBase[1];
    clock.onlineSide = g_nOnlineSide;
    const int row = TacticsRowToSwitch(ctrl.m_tactics, m_tacticsChoice, clock);
    if (row < 0) return;

    // Quitting and loading clear who plays; the game goes on as it was with the new engine.
    const int state = m_tacticsTurnState == kStatePondering ? kStateIdle : m_tacticsTurnState;
    const int ponder = ctrl.m_bPonder, sides = ctrl.m_nEngineSides, analysis = ctrl.m_bAnalysis;
    ShowBusyWindow(true);
    ctrl.QuitEngines({SIDE_BLACK, SIDE_RED});
    const CPlayer entry = ctrl.EngineEntry(ctrl.m_tactics.engine[row]);
    if (ctrl.LoadEngine(SIDE_RED, entry.m_nProtocol, entry.m_strPath, nullptr) <= 0 && m_p.services.setCaption)
        m_p.services.setCaption("引擎自动切换中重载失败!");
    g_nCtrlState = state;
    ctrl.m_bPonder = ponder;
    ctrl.m_nEngineSides = sides;
    ctrl.m_bAnalysis = analysis;
    if ((sides == SIDE_BLACK || sides == SIDE_RED) && sides == OpponentOf(game.m_nSide) && EnginesWork())
        g_nCtrlState = kStateWaitOpponent;
    m_p.clocks.StartClock(game.m_nSide >> 5 & 1);
    ShowBusyWindow(false);
    m_tacticsChoice.lastRow = row;
}

}  // namespace control
