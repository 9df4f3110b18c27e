#pragma once
// WaitEngineMove: the control thread's wait for one engine answer. It reads the engine's lines,
// turns "info" lines into the status block and analysis records, turns the "bestmove" line into
// the answer (and starts pondering), and between reads serves the requests of the windows, the
// clocks of linked and online games, move now, the pending move, a forced draw and king captures.
// Whenever the engine must stop it sends "stop" and drains the output until "bestmove", giving
// up after a long silence.
#include "clock/time_ctrl.h"
#include "core/chess_game.h"
#include "engine/engine_ctrl.h"
#include "engine/engine_output.h"
#include "platform/messages.h"
#include "platform/timings.h"

#include <functional>
#include <string>

class CloudSubmitter;

namespace control {

// The wait's part of the program's one timing record.
using WaitTimings = platform::WaitTimings;
inline WaitTimings& waitTimings() { return platform::programTimings().wait; }

// A wait-and-dispatch step that lets the windows breathe. Only the GUI thread has messages to
// dispatch; on the control thread the step would be a bare 1 ms sleep in the path of the game.
void Breathe();

// What the wait needs of the windows and the other subsystems. An empty hook does nothing.
struct WaitServices {
    platform::MessageTarget* mainFrame = nullptr;
    platform::MessageTarget* analysisPane = nullptr;  // null while the pane has no window
    std::function<int()> processBoardClick;           // the view's click routine: its result
    std::function<void(int ply)> gotoPly;             // the view goes back to a ply
    std::function<void()> truncateGame;               // the game is cut at the current ply
    std::function<void(MOVE move, int score)> playMove;
    std::function<void()> applyPendingMove;  // may send "stop" and set m_bStopSent
    std::function<bool()> isClockMode;
    CloudSubmitter* cloud = nullptr;
};

// The controller's thread-parameter block, with what the wait reaches through it.
struct WaitContext {
    CChessGame* game = nullptr;
    CEngineCtrl* ctrl = nullptr;
    std::string* positionCmd = nullptr;  // the position command sent last
    CTimeCtrl* clocks = nullptr;
    WaitServices* services = nullptr;
    int lastPositionSide = 0;       // side to move of the last position sent (pondering)
    bool unreadableAnswer = false;  // the last answer line named no move in any form
};

// Returns the answer's score from red's side. answer and ponder receive MOVE values (0 none,
// kNoMove no move); marked is the move whose position the engine searches when the game's
// only-marked flag is set.
int WaitEngineMove(WaitContext& context, const int board[256], int sideIndex, int* answer, int* ponder, int* marked);

class EngineWait {
public:
    EngineWait(WaitContext& context, const int board[256], int sideIndex, int* answer, int* ponder, int* marked);
    int Run();
    // One engine line through the interpreter and the answer logic, as the loop hands it on;
    // true when the line ended the wait.
    bool HandleLine(const std::string& line);

private:
    enum class DrainTarget { Answer, DropAnswer, PonderEnd };
    struct Drain {
        const char* startTrace = nullptr;  // written when set
        const char* trace1 = nullptr;
        const char* trace2 = nullptr;
        bool setWaitState = false;  // state 22 before "stop"
        bool sendStop = true;
        bool longSettle = false;     // the request and move-now drains wait after "stop"
        bool whileWaitIdle = false;  // stops when g_bWaitIdle is cleared
        bool slowRestop = false;     // the move-now drain's repeated "stop" after many lines
        DrainTarget target = DrainTarget::Answer;
        int kingMove = 0;  // king drains: the capture played when the wait ends without answer
        int startTraceExtra = -1;
    };

    // The wait loop.
    void Start();
    void Pass();
    bool RequestDrains();
    void BoardClickAndSending();
    void ClockTest();
    void KingCaptures();
    void MainRead();
    void RunDrain(const Drain& drain);
    void GiveUpDrain(const Drain& drain);
    void EndWait() { m_ended = true; }
    void Finish();
    void DropLinesAfterTheWait();

    // Engine output.
    void InterpretLine(const std::string& line);
    bool InterpretInfo(const std::string& line);  // false: the line is dropped
    void RecordVariation(const std::string& line, std::size_t pvStart);
    std::string NotationOfLine() const;
    void PostBestLine();
    void PostStatus();
    void PostInfoUpdate();

    // The answer.
    void HandleAnswer(const std::string& line);
    bool TakeMarkedMove(bool moveNow);
    void ReadAnswerMove(const std::string& line, bool markedTaken, int stateAtAnswer);
    void SetAsideAnswer(int state);
    void ReadPonderMove(const std::string& line);
    void OverrideAnswerByState(int state);
    bool TakeLinkedKingCapture();
    void DropOrStartPondering(int state, bool pondering);
    bool AnswerSpecial(const std::string& line, bool& skipToLog);
    void StartPondering();
    bool RequestEndsWait(bool clearClick);
    bool AnyRequestWord() const;
    void LogAnswer();

    // Helpers.
    void Trace(const char* label, int firstOverride = -1, bool withoutState = false, int extra = -1);
    bool CommandPipeAlive() const;
    const CPlayer& ReadPlayer() const;
    int Protocol() const;
    bool PlayerSideToMove() const;
    void Sleep(int ms) const;
    static void Pump(int n);

    WaitContext& m_ctx;
    CChessGame& m_game;
    CEngineCtrl& m_ctrl;
    WaitServices m_none;
    WaitServices& m_services;
    const int* m_board;
    int m_sideIndex;
    int* m_answer;
    int* m_ponder;
    int* m_marked;

    bool m_ended = false;
    // The engine's own answer ended the wait, read in the main read, with no "stop" sent to it
    // since the wait began (m_stopsAtStart).
    bool m_answeredUnasked = false;
    int m_stopsAtStart = 0;
    bool m_noLegalMove = false;  // the side to move had no legal move when the wait began
    int m_fieldsSeen = 0;
    int m_depth = 0;
    int m_bound = 0;
    int m_bestLineCount = 0;
    std::string m_line;      // the line being handled
    std::string m_lastLine;  // the last line read
};

}  // namespace control
