#pragma once
// Every time-out and pause of the program in one record, with the program's values as defaults.
// Tests shorten them (the waits then keep their proportions); one test pins the defaults. Each
// subsystem reaches its own part through its accessor (platformTimings, socketTimings,
// engine::engineTimings, waitTimings).
#include <chrono>
#include <functional>

namespace platform {

struct PlatformTimings {
    // How long a child process may take to end after SIGTERM before it is killed.
    std::chrono::milliseconds childTerminateGrace{200};
};

struct SocketTimings {
    // How long Receive waits for data before it throws "Receive timeout".
    std::chrono::milliseconds receiveTimeout{300000};
    // How long Connect waits for the peer to answer before it throws "Connect".
    std::chrono::milliseconds connectTimeout{10000};
};

// The engine side: identification, reading what engines say, and their priority.
struct EngineTimings {
    // Identification (adding and loading an engine).
    int startSettleMs = 100;        // after the process has started
    int bannerWaitMs = 500;         // before the banner lines are read
    int initProgressWaitMs = 500;   // per start-up progress line of a slow engine
    int initProgressRounds = 120;   // banner phase: waits for "init ok" (60 s in all)
    int handshakeGapMs = 10;        // between the handshake and what follows
    int idlePollMs = 100;           // each silent poll of the answer loop
    int roundMs = 10;               // each round of the answer loop
    int handshakeRepeatPoll = 100;  // silent polls in a row before the handshake is repeated
    int addIdleFailPolls = 151;     // silent polls in a row that end an addition
    int loadIdleFailPolls = 301;    // ... that end a load
    // An identification ends after this long in all, however much the engine says meanwhile: as
    // long as the silent polls that end a load take.
    int identifyLimitMs = 33000;
    // A pause after each line written to an engine (a search's position and banned moves
    // excepted) and after each line an identification writes.
    int linePaceMs = 1;
    // Reading what an engine still has to say.
    int drainWaitMs = 100;   // before and between the drain reads
    int drainRounds = 100;   // drain reads at most
    int loadSettleMs = 100;  // before a load clears the side's old lines and before the handshake
    int lineRetryMs = 10;    // ReadEngineLineWait: pause before each retry
    int lineRetries = 11;    // ReadEngineLineWait: reads in all
    // Lines read and dropped at most when what an engine still had to say is cleared: an engine
    // that never stops printing cannot hold the reader.
    int leftoverLines = 2000;
    // A new game's first search waits this long at most for the "readyok" of the "isready" sent
    // with it (an engine may clear a large hash first).
    int readyWaitMs = 10000;
    // After "quit", an engine has this long to end by itself (or say "bye") before it is ended.
    int quitWaitMs = 1000;
    // Engines search at the lowest priority, so that the windows stay responsive.
    bool lowPriority = true;
};

// The waits of the loop and its drains, with the program's values as defaults; tests shorten
// them, the loop keeps their proportions.
struct WaitTimings {
    int stopSettleMs = 5;      // before "stop" is sent by a drain
    int requestSettleMs = 20;  // after "stop" in the request and move-now drains
    int moveNowRestopMs = 50;  // before a repeated "stop" of the move-now drain
    int pollSleepMs = 10;      // each empty poll of a drain
    int giveUpSleepMs = 100;   // before a drain gives up
    int linesBeforeRestop = 10000;
    int pollsBeforeRestop = 6000;
    int pollsBeforeGiveUp = 12000;  // empty polls in a row
    // A drain also gives up when the engine has not answered within this time, however many
    // lines it prints meanwhile: as long as the empty polls take at the program's values.
    int drainGiveUpMs = 120000;
    int quitDrainMs = 200;  // while the program quits, a drain waits this long at most
    // A hit on the ponder move: when no line of the engine has been read in the control thread's
    // pass, "ponderhit" waits this long at most for one.
    int ponderHitWaitMs = 1010;
    // The control thread's pause between two passes; a request the user waits on ends it early.
    int passPeriodMs = 10;
};

// The screen link's recognisers: after a capture whose turn marker agreed, a pause before the
// board is read, so that one the other program is still drawing is not read half done.
struct RecognitionTimings {
    int templateSettleMs = 10;
    int classifierSettleMs = 100;
};

// The screen link's move input: the pause before the other board is read to see the move, the
// pause between further readings, and the least time between the end of a tick and an entered
// move. The input sequences' own pauses (10 to 300 ms, fixed per sequence: clicks, presses,
// answers to the other program's dialogs) are scaled by inputPausePercent.
struct LinkInputTimings {
    int verifyFirstMs = 30;
    int verifyNextMs = 20;
    int entryGapMs = 10;
    int inputPausePercent = 100;
    // How long the poll may go without seeing the other board (covered, minimised) before the
    // user is told: long enough for a window dragged across it or a redraw.
    int outOfSightMs = 3000;
    // Clients that mark a finished move while it may still be under way: how long the board must
    // then stay still before the move is taken.
    int stillBoardMs = 200;
};

// The platform session: connecting, waiting for the server, and the pauses between its lines.
struct OnlineTimings {
    int waitPassMs = 10;              // each pass of the thread while it waits for a log-in
    int closeSettleMs = 10;           // after closing the socket before a connection attempt
    int connectTimeoutMs = 5000;      // a connection attempt
    int readableWaitMs = 5000;        // each wait for the server's text
    int writableWaitMs = 5000;        // each wait before a line is sent
    int attemptRetryMs = 1000;        // after a failed connection attempt
    int receiveErrorPauseMs = 500;    // after a receive error or an overflow, before reconnecting
    int loginFailurePauseMs = 1000;   // after a refused name or the third wrong password
    int idleFirstPauseMs = 100;       // after the first silent pass
    int idlePauseMs = 200;            // after each further silent pass
    int answerPauseMs = 1000;         // after a join or refill answer, and after the keep-alive command
    int firstLivePauseMs = 100;       // after the clocks stopped at the first live move after a move list
    int moveZeroPauseMs = 1000;       // after a game's move line numbered 0
    int autoSendPollMs = 100;         // each look of the automatic move sender at the platform's move number
    int autoSendRepeatMs = 1000;      // between two sends of the same move
    int gameOverPauseMs = 1000;       // after the clocks were reset at a game's end, and after "quit"
    int autoJoinLeavePauseMs = 2000;  // after the auto-join's leave or agree line
    int autoJoinPauseMs = 1000;       // before the auto-join's join line, and after its refill
    int autoJoinWritableMs = 10000;   // the wait before the auto-join's join line
    int joinPauseMs = 500;            // after the join line
    int quitPollMs = 100;             // each look at the session thread after the toolbar's "quit"
    int quitWaitMs = 2000;            // the longest wait for it before the socket is closed
    int extraTimeStatePauseMs = 500;  // after the extra-time request's "state"
    int extraTimeWaitMs = 7500;       // each wait before its "addmytime"
    int observeLeavePauseMs = 500;    // after the leave line that comes before observing a table
    // Takes every pause of the session (milliseconds); empty: the thread sleeps.
    std::function<void(int)> sleep;
};

// LAN play.
struct LanTimings {
    int startPauseMs = 100;      // between a game's start and the engine taking its side
    int sendTimeoutS = 300;      // the room to send a line may take
    int chatSendTimeoutS = 256;  // the same for the pane's chat lines
    int goodbyeWaitMs = 200;     // the longest wait for the other copy to leave after our goodbye
    int addressLookupMs = 5000;  // the lookup of this computer's public address for the pane
};

// SQLite databases: how long a statement waits for another user's lock before it fails.
struct DatabaseTimings {
    int busyTimeoutMs = 60000;
    // The game database's split reader: a writer holding the file is not waited for long.
    int splitReaderBusyMs = 200;
};

// Requests over HTTP besides the downloads.
struct WebTimings {
    // A text answer's whole request takes at most this long (a version, a cloud book's moves): a
    // host that trickles its answer must not hold the asker.
    int textAnswerLimitMs = 60000;
    // Each step of a cloud book submission when the settings give no time ("NetMoveTime").
    int cloudSubmitStepMs = 10000;
};

// The windows and the screen link's start.
struct WindowTimings {
    // How long a window restored maximised waits for the window manager to give it its size:
    // the panes' kept sizes are put back until then.
    int maximiseWaitMs = 10000;
    // While the linked program sets up its board and our clock starts: after the board is shown
    // from its position, and after a new linked game.
    int linkBoardSettleMs = 100;
    int linkNewGameSettleMs = 150;
    // The desktop's cache tools run this long at most after a file association is written.
    int cacheRefreshLimitMs = 60000;
};

// The game library's downloads.
struct DownloadTimings {
    int prepareMs = 1000;       // before the games folder is made
    int requestPauseMs = 1000;  // before each game request
    int pagePauseMs = 2000;     // before each page request
    int writableWaitMs = 5000;  // before each request
    int replyWaitMs = 5000;     // for the saved game's signal
    int lateStepMs = 1000;      // each further wait for a late game
    int lateSteps = 30;         // of those, before the game counts as failed
    int pageOpenTries = 10;     // looks for a page's log, lateStepMs apart
};

struct ProgramTimings {
    PlatformTimings platform;
    SocketTimings socket;
    EngineTimings engine;
    WaitTimings wait;
    RecognitionTimings recognition;
    LinkInputTimings linkInput;
    OnlineTimings online;
    LanTimings lan;
    DownloadTimings download;
    DatabaseTimings database;
    WebTimings web;
    WindowTimings windows;
};

ProgramTimings& programTimings();
inline PlatformTimings& platformTimings() { return programTimings().platform; }

}  // namespace platform
