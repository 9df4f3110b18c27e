#pragma once
// The values windows, the screen link and the online session leave in the request words for the
// control thread (base/shared_words.h), and the board click routine's results.

// g_nCtrlEvent.
enum CtrlRequest : int {
    kRequestNone = 0,
    kRequestQuit = 1,
    kRequestLoadEngine = 7,
    kRequestUnloadEngine = 8,
    kRequestLeagueNew = 9,
    kRequestLeaguePause = 10,
    kRequestLeagueOpen = 11,
    kRequestManagerRemove = 12,
    kRequestManagerLoadRed = 13,
    kRequestManagerLoadBlack = 14,
    kRequestLeagueEngines = 15,
    kRequestTakeBack = 19,
    kRequestAnalyzeGame = 20,
    kRequestEvaluate = 21,     // the loaded engine evaluates the position; its score is kept
    kRequestBoardEdit = 22,    // enter or leave the board editing mode
    kRequestLanGameEnd = 23,   // the LAN ended the game or the peer announced its end
    kRequestClockRunOut = 24,  // the clock of the person to move has run out
    kRequestBoardClick = 50,
    kRequestRelayMove = 60,  // the linked or online game waits for our move to be relayed
};

// g_nLinkRequest.
enum LinkRequest : int {
    kLinkPlayRed = 1,    // link start, red to move
    kLinkPlayBlack = 2,  // link start, black to move
    kLinkStart = 3,      // the universal link start, as the link-side combo chose
    kLinkGeneric = 4,    // link through the settings dialog
    kLinkEnd = 5,        // end the link
    kLinkNextGame = 6,   // the other board shows a new game: continue with it
};

// g_nOnlineRequest.
enum OnlineRequest : int {
    kOnlineTakeOver = 1,  // a game that runs on the platform
    kOnlineGameOver = 2,  // the platform game ended and its ratings came
    kOnlineReset = 3,
    kOnlineLogIn = 4,
};

// g_nAnalysisRequest.
enum AnalysisRequest : int {
    kAnalysisToggle = 1,      // analysis mode on or off
    kAnalysisChosenMove = 2,  // analyse the position after the move the user marked
};

// g_nSettingsRequest.
enum SettingsRequest : int {
    kSettingsReload = 1,   // the settings sheet was closed with OK
    kSettingsThreads = 2,  // the thread count changed
};

// What the board view's click routine returns: 0 to 2 mean the click was handled; 4 asks for
// the marked move to be analysed.
inline constexpr int kClickAnalyseMarked = 4;
inline bool ClickHandled(int result) { return result >= 0 && result <= 2; }
