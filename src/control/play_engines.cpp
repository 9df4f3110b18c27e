#include "control/play_engines.h"

#include "core/engine_lines.h"

namespace control {

// The move is already made on the game; the command grows by it (a capture restarts it).
void CtrlEngines::AppendPositionMove(MOVE move, int cmdSide) {
    const CPlayer& player = m_ctrl.m_cur[cmdSide >> 5 & 1];
    ::AppendPositionMove(m_positionCmd, &m_game, move, false, player.m_strPositionCmd.c_str());
}

void CtrlEngines::ClearPendingMove() {
    m_ctrl.m_nPendingMove = 0;
    m_ctrl.m_bPendingFlag = 0;
}

}  // namespace control
