// Which players the two sides have when engine play is switched, and whether an engine is due.
#include "base/ctrl_states.h"
#include "base/shared_words.h"
#include "core/chess_types.h"
#include "engine/engine_ctrl.h"

int CEngineCtrl::IsEngineToMove(int side) const {
    const int state = g_nCtrlState;
    if (g_bQuit || state == kStateStopping || state == kStateQuit) return 0;
    const int sides = m_nEngineSides;
    if (sides == SIDE_BOTH) return 1;
    const bool loaded = IsEngineLoaded(0) || IsEngineLoaded(1);
    if ((state == kStateWaitOpponent && sides != 0 && loaded) || m_bAnalysis || !loaded || g_bEngineThinking ||
        state == kStatePondering) {
        return 0;
    }
    if ((g_nGameResult == 0 && (sides & side)) || state == kStateThinkOnly || state == kStateEvaluate) return 1;
    return 0;
}

void CEngineCtrl::UpdatePlayerTypes(int side) {
    const int n = side >> 5 & 1, other = 1 - n;
    const int sides = m_nEngineSides;
    const bool ownLoaded = IsEngineLoaded(n), otherLoaded = IsEngineLoaded(other);
    ChangePlayers([&](std::array<CPlayer, 2>& cur) {
        CPlayer& player = cur[n];
        auto makeHuman = [&](int index) {
            cur[index].m_nType = PLAYER_HUMAN;
            cur[index].m_hIcon = m_hIconDefault[index];
        };
        if (!(sides & side)) {
            makeHuman(n);
        } else if (ownLoaded) {
            player.m_nType = PLAYER_ENGINE;
            player.m_nPipeIndex = n;
        } else if (otherLoaded) {
            // One engine plays both sides: this side's player speaks through the other's pipe.
            player.CopyFrom(cur[other]);
            player.m_nType = PLAYER_ENGINE;
        } else {
            makeHuman(n);
        }
        if (!(sides & OpponentOf(side))) makeHuman(other);
    });
}
