#pragma once
// The request words through which windows and other threads ask the control thread for work,
// and the flags the control thread's engine wait shares with them. Writers store without a lock;
// the control thread reads and clears each word under the lock named beside it.
#include <atomic>
#include <mutex>

#include "core/shared_words.h"  // g_bUserNavigate (under g_csRequest) and g_bDrawArrow

// Under g_csRequest.
extern std::recursive_mutex g_csRequest;
extern std::atomic<int> g_nCtrlEvent;  // request code: 1 shut down, 50 board click, ...
extern std::atomic<int> g_nLinkRequest;
extern std::atomic<int> g_bNewDocument;
extern std::atomic<int> g_nAnalysisRequest;    // 1 analysis mode, 2 analyse the chosen move
extern std::atomic<int> g_nEngineSideRequest;  // 16 engine plays black, 32 red
extern std::atomic<int> g_bDocOpened;
extern std::atomic<int> g_nSettingsRequest;
// Each under its own lock.
extern std::recursive_mutex g_csMoveNow;
extern std::atomic<int> g_bMoveNow;
extern std::recursive_mutex g_csHumanMachine;
extern std::atomic<int> g_bHumanMachine;
extern std::recursive_mutex g_csEngineShift;
extern std::atomic<int> g_bEngineShift;
extern std::atomic<int> g_nEngineShiftIndex;  // the engine-list entry to shift to, set with g_bEngineShift
// Taken by the control thread alone, around applying the pending move.
extern std::recursive_mutex g_csPendingMove;

// Without a lock.
extern std::atomic<int> g_bTimeUp;          // the engine must move now (search-limit timer, clocks)
extern std::atomic<int> g_bWaitIdle;        // someone waits for the control thread to be idle
extern std::atomic<int> g_bEngineThinking;  // the engine wait has started reading answers
extern std::atomic<int> g_nEngineScore;     // score of the last engine answer, red's side
extern std::atomic<int> g_nClickResult;     // result of the last board click handled
extern std::atomic<int> g_bAnalyzing;       // analysis flag of the link and online code

// Reads a word under its lock.
inline int ReadLocked(std::recursive_mutex& lock, const std::atomic<int>& word) {
    std::lock_guard guard(lock);
    return word;
}
