#pragma once
// Words that the engine side shares with the control thread and the neighbouring subsystems
// (play flow and leagues, board view, books, screen link, online and LAN play). They are
// written and read by several threads without a lock, hence atomics.

#include <atomic>

// Control thread.
extern std::atomic<int> g_bQuit;        // the program is shutting down
extern std::atomic<int> g_nCtrlState;   // the control thread's state word (0 idle, 1 quitting)

// Engine sides found dead by a read (set) or alive (cleared).
extern std::atomic<int> g_bBlackEngineLost;
extern std::atomic<int> g_bRedEngineLost;
// The user paused the engine output pane.
extern std::atomic<int> g_bPauseEngineText;

// Play flow and leagues.
extern std::atomic<int> g_bLeagueRunning;  // a tournament game runs
extern std::atomic<int> g_nGameResult;     // (defined with the records) RESULT_ code of the current game, 0 while it goes on
extern std::atomic<int> g_nDrawResign;     // side bits of pending draw offers and resignations
extern std::atomic<int> g_nBestMoveSide;   // side whose answer the engine wait expects

// Screen link.
extern std::atomic<int> g_bLinkActive;
extern std::atomic<int> g_bLinkWatch;
extern std::atomic<int> g_nLinkSide;
extern std::atomic<int> g_bRelayMoves;
extern std::atomic<int> g_nSyncPly;

// Online platform.
extern std::atomic<int> g_bOnlineGame;
extern std::atomic<int> g_bOnlineWatch;
extern std::atomic<int> g_nOnlineSide;
extern std::atomic<int> g_bOnlineRules;
extern std::atomic<int> g_nOnlineRequest;
