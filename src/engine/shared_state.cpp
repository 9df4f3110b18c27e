#include "engine/shared_state.h"

std::atomic<int> g_bBlackEngineLost{0};
std::atomic<int> g_bRedEngineLost{0};
std::atomic<int> g_bPauseEngineText{0};
std::atomic<int> g_bOnlineRules{0};
std::atomic<int> g_nOnlineRequest{0};
