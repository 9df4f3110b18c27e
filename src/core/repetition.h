// State of one repetition ruling: the loop found at the current position and how each of its
// plies was classified. Each game keeps its own, so rulings on different games never mix.
#pragma once

#include <cstdint>

// A repetition can span at most the whole history.
constexpr int LOOP_MAX_PLIES = 2048;

struct LoopInfo {
    int nPlies = 0;                         // length of the repetition found (0 none)
    int nVerdict = 0;                       // RESULT_* of the last ruling (0 none)
    int checks[2] = {};                     // checks given in the loop, by side index (0 black, 1 red)
    int chases[2] = {};                     // chases made in the loop, by side index
    int chased[LOOP_MAX_PLIES] = {};        // per ply (0 oldest): chased piece id or king in check; 0 idle
    char szClass[LOOP_MAX_PLIES + 1] = {};  // per ply: '0' idle, '1' check, '2' chase
    int actors[LOOP_MAX_PLIES] = {};        // per ply: piece that checked or chased (Asian rules)
    int chaseCount[48] = {};                // per piece id: how often it was chased (Asian rules)
};

// Shortest loop length examined, by rule set (Chinese, Asian, cloud-library Asian, custom).
extern const int g_loopMinPlies[4];
// Rule-set and side names as the verdict texts write them (GBK).
extern const char* const g_ruleSetNames[4];
extern const char* const g_sideNames[2];
