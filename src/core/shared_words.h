#pragma once
// Words of the running program that several subsystems read and write: the control thread and
// the engine side, the move handler, the book lists, and the screen link and online session that
// feed them. Each word exists once, here, so a write by one thread (the link's poll, the online
// session, the interface) is what every other one reads next; they are written and read without
// a lock, hence atomics.
#include <atomic>

// Control thread.
extern std::atomic<int> g_bQuit;          // the program is shutting down
extern std::atomic<int> g_nCtrlState;     // the control thread's state word (0 idle, 1 quitting)
extern std::atomic<int> g_bUserNavigate;  // the user moved through the record; under the control thread's request lock
extern std::atomic<int> g_nBestMoveSide;  // side whose answer the engine wait expects

// The running game.
extern std::atomic<int> g_nGameResult;     // RESULT_ code of the current game, 0 while it goes on
extern std::atomic<int> g_nDrawResign;     // side bits of pending draw offers and resignations
extern std::atomic<int> g_bLeagueRunning;  // a tournament game runs
extern std::atomic<int> g_bDrawArrow;      // the board shows the engine's line as arrows

// Screen link.
extern std::atomic<int> g_bLinkActive;  // a link to another program's board runs
extern std::atomic<int> g_bLinkWatch;   // the link only observes
extern std::atomic<int> g_nLinkSide;    // side index played on the link: 1 red, 0 black, 2 none
extern std::atomic<int> g_bRelayMoves;  // own moves are relayed to the linked board or the platform
extern std::atomic<int> g_nSyncPly;     // ply up to which the linked or online game has been relayed

// Online platform.
extern std::atomic<int> g_bOnlineGame;   // a platform game runs
extern std::atomic<int> g_bOnlineWatch;  // the platform game is only watched
extern std::atomic<int> g_nOnlineSide;   // the program's seat: 0 red, 1 black, 2 none
