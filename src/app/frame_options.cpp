#include "app/frame_options.h"

std::atomic<int> g_bTopMost{0};
std::atomic<int> g_bAutoSave{0};
std::atomic<int> g_bAutoRestore{0};
std::atomic<int> g_bOpenAtStart{0};
std::atomic<int> g_bBossShown{1};
std::atomic<int> g_bPauseOnlineText{0};
std::atomic<int> g_bPauseLanText{0};
std::atomic<int> g_bLayoutExists{0};
