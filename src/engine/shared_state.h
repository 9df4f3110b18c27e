#pragma once
// Words that the engine side shares with the control thread and the neighbouring subsystems.
// Those the play flow and the books use as well live with the rules core (core/shared_words.h);
// these are the engine side's own. They are written and read by several threads without a lock,
// hence atomics.

#include <atomic>

#include "core/shared_words.h"

// Engine sides found dead by a read (set) or alive (cleared).
extern std::atomic<int> g_bBlackEngineLost;
extern std::atomic<int> g_bRedEngineLost;
// The user paused the engine output pane.
extern std::atomic<int> g_bPauseEngineText;

// Online platform.
extern std::atomic<int> g_bOnlineRules;
extern std::atomic<int> g_nOnlineRequest;
