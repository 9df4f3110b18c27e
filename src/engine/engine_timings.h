#pragma once
// Every wait and time limit of the engine side in one record, with the program's values as
// defaults, and the priority that decides how much time an engine gets. Tests shorten the waits;
// they then keep their proportions.

namespace engine {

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

EngineTimings& engineTimings();

}  // namespace engine
