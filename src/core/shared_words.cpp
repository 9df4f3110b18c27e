#include "core/shared_words.h"

std::atomic<int> g_bQuit{0};
std::atomic<int> g_nCtrlState{0};
std::atomic<int> g_bUserNavigate{0};
std::atomic<int> g_nBestMoveSide{0};
std::atomic<int> g_nGameResult{0};
std::atomic<int> g_nDrawResign{0};
std::atomic<int> g_bLeagueRunning{0};
std::atomic<int> g_bDrawArrow{0};
std::atomic<int> g_bLinkActive{0};
std::atomic<int> g_bLinkWatch{0};
std::atomic<int> g_nLinkSide{2};
std::atomic<int> g_bRelayMoves{0};
std::atomic<int> g_nSyncPly{1};
std::atomic<int> g_bOnlineGame{0};
std::atomic<int> g_bOnlineWatch{0};
std::atomic<int> g_nOnlineSide{2};
