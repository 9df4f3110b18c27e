#pragma once
// The program's shared words are process-wide: a test that plays moves starts from the values a
// freshly started program has, whatever the test before left in them.
#include <atomic>

#include "core/shared_words.h"

inline void ResetSharedWords() {
    for (std::atomic<int>* word : {&g_bQuit, &g_nCtrlState, &g_bUserNavigate, &g_nBestMoveSide, &g_nGameResult,
                                   &g_nDrawResign, &g_bLeagueRunning, &g_bDrawArrow, &g_bLinkActive, &g_bLinkWatch,
                                   &g_bRelayMoves, &g_bOnlineGame, &g_bOnlineWatch}) {
        *word = 0;
    }
    g_nLinkSide = 2;
    g_nOnlineSide = 2;
    g_nSyncPly = 1;
}
