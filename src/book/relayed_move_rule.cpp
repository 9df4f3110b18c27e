#include "book/relayed_move_rule.h"

#include "base/shared_words.h"

const char* const kRelayedMoveRefusal = "人机模式下不允许修改已走棋步!";

bool ChangesRelayedMove(int ply, int recordedMove, int move) {
    const bool playsForOthers = (g_bLinkActive && !g_bLinkWatch) || (g_bOnlineGame && !g_bOnlineWatch);
    return playsForOthers && g_bManualPlay && ply < g_nSyncPly && (recordedMove & 0xFFFF) != (move & 0xFFFF);
}
