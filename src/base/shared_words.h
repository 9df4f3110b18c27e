#pragma once
// The words the program's threads share: the control thread and the engine side, the move
// handler, the windows, and the screen link and online session that feed them. Each word exists
// once, here, so a write by one thread is what every other one reads next. Most are written and
// read without a lock, hence atomics; the request words are read and cleared by the control
// thread under the lock named beside them. Start values live in shared_words.cpp, beside the one
// reset that tests use to start from a freshly started program.
#include "platform/sync.h"

#include <atomic>
#include <mutex>

// Control thread.
extern std::atomic<int> g_bQuit;             // the program is shutting down
extern std::atomic<int> g_nCtrlState;        // the control thread's state word (base/ctrl_states.h)
extern std::atomic<int> g_bCtrlBusy;         // 1 outside the engine loop, 0 from the start of each engine turn
extern std::atomic<int> g_nBestMoveSide;     // side whose answer the engine wait expects
extern std::atomic<int> g_bPlayFlaggedMove;  // the move about to be played is the flagged pending move
extern std::atomic<int> g_bOnlyVynMove;      // engines may only choose moves the main book list allows
extern std::atomic<int> g_bAppReady;         // start-up has finished; the control thread may begin

// Requests to the control thread, under g_csRequest.
extern std::recursive_mutex g_csRequest;
extern std::atomic<int> g_nCtrlEvent;  // request code: 1 shut down, 50 board click, ...
extern std::atomic<int> g_nLinkRequest;
extern std::atomic<int> g_bNewDocument;
extern std::atomic<int> g_nAnalysisRequest;    // 1 analysis mode, 2 analyse the chosen move
extern std::atomic<int> g_nEngineSideRequest;  // 16 engine plays black, 32 red
extern std::atomic<int> g_bDocOpened;
extern std::atomic<int> g_nSettingsRequest;
extern std::atomic<int> g_bUserNavigate;  // the user moved through the record
// Requests each under a lock of its own.
extern std::recursive_mutex g_csMoveNow;
extern std::atomic<int> g_bMoveNow;
extern std::recursive_mutex g_csHumanMachine;
extern std::atomic<int> g_bHumanMachine;
extern std::recursive_mutex g_csEngineShift;
extern std::atomic<int> g_bEngineShift;
extern std::atomic<int> g_nEngineShiftIndex;  // the engine-list entry to shift to, set with g_bEngineShift
// Taken by the control thread alone, around applying the pending move.
extern std::recursive_mutex g_csPendingMove;
// Set beside a request the user waits on (a board click, a move handed over, a step through the
// record, the shutdown): it ends the control thread's pause between passes, so the request is
// served at once instead of at the thread's next look a period later.
extern platform::Event g_ctrlWake;

// The engine wait, without a lock.
extern std::atomic<int> g_bTimeUp;          // the engine must move now (search-limit timer, clocks)
extern std::atomic<int> g_bWaitIdle;        // someone waits for the control thread to be idle
extern std::atomic<int> g_bPonderGoSent;    // the last "go" line was the ponder search's
extern std::atomic<int> g_bEngineThinking;  // the engine wait has started reading answers
extern std::atomic<int> g_nEngineScore;     // score of the last engine answer, red's side
extern std::atomic<int> g_nClickResult;     // result of the last board click handled
// Human-machine mode of linked and online games ("ManualPlay", command ID_LINK_MANUAL_PLAY): the engine only
// analyses and takes no side, the user enters the moves. (g_bHumanMachine is the request the
// command leaves for the control thread.)
extern std::atomic<int> g_bManualPlay;
extern std::atomic<int> g_bBlackEngineLost;  // black's engine was found dead by a read
extern std::atomic<int> g_bRedEngineLost;    // red's engine was found dead by a read
extern std::atomic<int> g_bPauseEngineText;  // the user paused the engine output pane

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
// Set by the link's poll just before it hands a move over, cleared by the control thread once it
// has dealt with the pending move (and by every return of the move handler); no new game is seen
// on the linked board while it is set.
extern std::atomic<int> g_bLinkMovePending;
extern std::atomic<int> g_nLinkPollRate;     // polls per second (3, 5, 10 or 20)
extern std::atomic<int> g_bNewChessAsk;      // ask before the next linked game starts
extern std::atomic<int> g_bLinkBlockOffers;  // the link refuses the other side's draw offers and take-backs

// Online platform.
extern std::atomic<int> g_bOnlineGame;   // a platform game runs
extern std::atomic<int> g_bOnlineWatch;  // the platform game is only watched
extern std::atomic<int> g_nOnlineSide;   // the program's seat: 0 red, 1 black, 2 none
extern std::atomic<int> g_bOnlineRules;
extern std::atomic<int> g_nOnlineRequest;
extern std::atomic<int> g_nOnlineResult;     // last platform game: 0 red lost, 1 draw, 2 red won, 3 none
extern std::atomic<int> g_nCountdownReason;  // why the countdown overlay shows: 1 the opponent offers a draw
extern std::atomic<int> g_bCountdownShown;   // the countdown overlay is shown

// Every word above back to its start value, as a freshly started program has them. Tests call it
// because the words are process-wide and outlive each test.
void ResetSharedWords();

// Reads a word under its lock.
inline int ReadLocked(std::recursive_mutex& lock, const std::atomic<int>& word) {
    std::lock_guard guard(lock);
    return word;
}

// Clears a request word the control thread has served, under its lock, unless a new request was
// stored meanwhile: that one stays for the next pass instead of being lost.
inline void ClearServedRequest(std::recursive_mutex& lock, std::atomic<int>& word, int served) {
    std::lock_guard guard(lock);
    word.compare_exchange_strong(served, 0);
}
