#pragma once
// Every time-out and pause of the program in one record, with the program's values as defaults.
// Tests shorten them (the waits then keep their proportions); one test pins the defaults. Each
// subsystem reaches its own part through its accessor (platformTimings, socketTimings,
// engine::engineTimings, waitTimings).
#include <chrono>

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
    int maxRounds = 6000;           // rounds in all before an identification fails
    // Reading what an engine still has to say.
    int drainWaitMs = 100;   // before and between the drain reads
    int drainRounds = 100;   // drain reads at most
    int loadSettleMs = 100;  // before a load clears the side's old lines and before the handshake
    int lineRetryMs = 10;    // ReadEngineLineWait: pause before each retry
    int lineRetries = 11;    // ReadEngineLineWait: reads in all
    // Lines read and dropped at most when what an engine still had to say is cleared: an engine
    // that never stops printing cannot hold the reader.
    int leftoverLines = 2000;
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
};

// The screen link's recognisers: after a capture whose turn marker agreed, a pause before the
// board is read, so that one the other program is still drawing is not read half done.
struct RecognitionTimings {
    int templateSettleMs = 10;
    int classifierSettleMs = 100;
};

// The screen link's move input: the pause before the other board is read to see the move, the
// pause between further readings, and the least time between the end of a tick and an entered
// move. The input sequences' own pauses (10 to 100 ms, fixed per sequence) are scaled by
// inputPausePercent.
struct LinkInputTimings {
    int verifyFirstMs = 30;
    int verifyNextMs = 20;
    int entryGapMs = 10;
    int inputPausePercent = 100;
};

struct ProgramTimings {
    PlatformTimings platform;
    SocketTimings socket;
    EngineTimings engine;
    WaitTimings wait;
    RecognitionTimings recognition;
    LinkInputTimings linkInput;
};

ProgramTimings& programTimings();
inline PlatformTimings& platformTimings() { return programTimings().platform; }

}  // namespace platform
