// Switching engine play for one side on or off, with the players, the thread's state and the
// search-limit timer that follow from it.
#include "control/control_thread.h"

#include "base/ctrl_states.h"
#include "base/shared_words.h"
#include "clock/search_timer_interval.h"
#include "core/chess_types.h"

namespace control {

namespace {

bool OneSide(int sides) { return sides == SIDE_BLACK || sides == SIDE_RED; }

}  // namespace

bool ControlThread::EnginesWork() const { return m_p.ctrl.m_bookSet.Work != 0; }

// The side the program's engine plays in a screen link or an online game, 0 when it has none.
// The online seat counts red as 0, the link side red as 1.
int ControlThread::OwnEngineSide() const {
    if (g_bLinkActive) {
        const int side = g_nLinkSide;
        return side == 1 ? SIDE_RED : side == 0 ? SIDE_BLACK : 0;
    }
    const int seat = g_nOnlineSide;
    return seat == 0 ? SIDE_RED : seat == 1 ? SIDE_BLACK : 0;
}

void ControlThread::ToggleEngineSide(int side) {
    CEngineCtrl& ctrl = m_p.ctrl;
    CChessGame& game = m_p.game;
    // Only the program's own side can be given to the engine in a link or an online game.
    if (g_bOnlineGame && g_bOnlineWatch) return;
    if (g_bLinkActive && SideIndex(OpponentOf(side)) == g_nLinkSide) return;
    if (g_bOnlineGame && SideIndex(side) == g_nOnlineSide) return;

    const int previous = ctrl.m_nEngineSides;
    ctrl.m_bAnalysis = 0;
    ctrl.m_nEngineSides ^= side;
    if (ctrl.m_nEngineSides == SIDE_BOTH) {
        ctrl.m_bPonder = 0;
        ctrl.m_bThreadPaused = 0;
        g_nCtrlState = kStateIdle;
    }
    ctrl.UpdatePlayerTypes(side);
    // Play takes over from the analysis of a linked or online game.
    if ((g_bLinkActive || g_bOnlineGame) && g_bManualPlay) {
        g_bRelayMoves = 1;
        g_bManualPlay = 0;
        if (ctrl.m_nEngineSides == 0) ctrl.m_nEngineSides = side;
    }
    const int sides = ctrl.m_nEngineSides;
    if (!ctrl.IsEngineToMove(game.m_nSide) && !((previous == 0 || previous == SIDE_BOTH) && OneSide(sides))) return;

    ChooseCommandSide();
    RebuildPositionCommand();
    if (!m_p.clocks.IsClockRunning() && !g_bOnlineGame && !g_bLinkActive && m_p.flags.lanConnected == 0)
        m_p.clocks.StartClock(SideIndex(game.m_nSide));
    // An engine that now waits for the opponent searches meanwhile when "Work" is on.
    const bool waits = OneSide(sides) && sides == OpponentOf(game.m_nSide);
    g_nCtrlState = (previous == 0 || previous == SIDE_BOTH) && waits && EnginesWork() ? kStateWaitOpponent : kStateIdle;

    m_p.searchTimer.Stop();
    EngineSideTimerWords words;
    words.toggledSide = side;
    words.sideToMove = game.m_nSide;
    words.engineSides = sides;
    words.linkActive = g_bLinkActive != 0;
    words.linkWatch = g_bLinkWatch != 0;
    words.linkSide = g_nLinkSide;
    words.linkMoveTime = m_p.flags.linkMoveTime;
    words.onlineGame = g_bOnlineGame != 0;
    words.onlineWatch = g_bOnlineWatch != 0;
    words.onlineSide = g_nOnlineSide;
    words.onlineStepMinutes = m_p.flags.ytStepMinutes;
    words.onlineByoSeconds = m_p.flags.ytByoSeconds;
    if (const auto interval = EngineSideTimerInterval(words, m_p.clocks)) m_p.searchTimer.Start(*interval, m_p.clocks);
}

}  // namespace control
