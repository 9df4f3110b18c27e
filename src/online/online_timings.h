#pragma once
// Every time-out and pause of the platform session in one record, with the program's values as
// defaults. Tests shorten them, and may take the pauses over (sleep) to see which were taken.
#include <functional>

namespace online {

struct OnlineTimings {
    int waitPassMs = 10;             // each pass of the thread while it waits for a log-in
    int closeSettleMs = 10;          // after closing the socket before a connection attempt
    int connectTimeoutMs = 5000;     // a connection attempt
    int readableWaitMs = 5000;       // each wait for the server's text
    int writableWaitMs = 5000;       // each wait before a line is sent
    int attemptRetryMs = 1000;       // after a failed connection attempt
    int receiveErrorPauseMs = 500;   // after a receive error or an overflow, before reconnecting
    int loginFailurePauseMs = 1000;  // after a refused name or the third wrong password
    int idleFirstPauseMs = 100;      // after the first silent pass
    int idlePauseMs = 200;           // after each further silent pass
    int answerPauseMs = 1000;        // after a join or refill answer, and after the keep-alive command
    int firstLivePauseMs = 100;      // after the clocks stopped at the first live move after a move list
    int moveZeroPauseMs = 1000;      // after a game's move line numbered 0
    int autoSendPollMs = 100;        // each look of the automatic move sender at the platform's move number
    int autoSendRepeatMs = 1000;     // between two sends of the same move
    int gameOverPauseMs = 1000;
    int autoJoinLeavePauseMs = 2000;  // after the auto-join's leave or agree line
    int autoJoinPauseMs = 1000;       // before the auto-join's join line, and after its refill
    int autoJoinWritableMs = 10000;   // the wait before the auto-join's join line
    int joinPauseMs = 500;  // after the join line      // after the clocks were reset at a game's end, and after "quit"
    int quitPollMs = 100;   // each look at the session thread after the toolbar's "quit"
    int quitWaitMs = 2000;  // the longest wait for it before the socket is closed
    int extraTimeStatePauseMs = 500;  // after the extra-time request's "state"
    int extraTimeWaitMs = 7500;       // each wait before its "addmytime"
    int observeLeavePauseMs = 500;    // after the leave line that comes before observing a table
    // Takes every pause of the session (milliseconds); empty: the thread sleeps.
    std::function<void(int)> sleep;
};

OnlineTimings& onlineTimings();

// A pause of the session, through onlineTimings().sleep.
void OnlinePause(int milliseconds);

}  // namespace online
