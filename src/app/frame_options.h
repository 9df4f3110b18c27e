#pragma once
// The main frame's on/off options that other parts of the program read: plain words written on
// the GUI thread and read by any thread, hence atomics.
#include <atomic>

extern std::atomic<int> g_bTopMost;          // the main window stays above others ([Image] SetForeground)
extern std::atomic<int> g_bAutoSave;         // finished games are saved ([Engines] AutoSave)
extern std::atomic<int> g_bAutoRestore;      // the last game comes back at start ([Engines] AutoRestore)
extern std::atomic<int> g_bOpenAtStart;      // opened records show their first ply ([Engines] OpenFirstPly)
extern std::atomic<int> g_bBossShown;        // the boss key has not hidden the window
extern std::atomic<int> g_bPauseOnlineText;  // the online information pane's text is paused
extern std::atomic<int> g_bPauseLanText;     // the LAN game pane's text is paused
extern std::atomic<int> g_bLayoutExists;     // the layout store was there at start (not a first run)
