#pragma once
// The control thread: the program's play loop. It runs from start-up to shutdown and is the
// only thread that plays moves into the main game during play: it applies the move the user
// entered, gives engines their turns (position command, "go" line, the engine wait), starts
// pondering, reloads engines whose process died and carries out the requests that windows leave
// in the request words. It reaches windows only through the message bus.
#include "book/cloud_reply.h"
#include "book/cloud_submit.h"
#include "clock/search_timer.h"
#include "clock/time_ctrl.h"
#include "control/tactics_switch.h"
#include "core/chess_game.h"
#include "engine/engine_ctrl.h"
#include "platform/messages.h"
#include "play/move_handler.h"
#include "play/play_state.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "base/shared_words.h"

namespace control {

// What the thread asks of windows and of subsystems built elsewhere. An empty hook does nothing.
// The board view's go-to-ply request: the ply to show, whether the history pane selects its
// row, and whether the engine position is built anew.
struct GotoPlyRequest {
    int ply = 1;
    int selectRow = 0;
    int setEngine = 0;
};

struct ControlServices {
    platform::MessageTarget* frame = nullptr;
    platform::MessageTarget* view = nullptr;
    platform::MessageTarget* leaguePane = nullptr;
    platform::MessageTarget* engineManager = nullptr;
    platform::MessageTarget* analysisPane = nullptr;
    platform::MessageTarget* curve = nullptr;    // score curve pane
    platform::MessageTarget* history = nullptr;  // move history pane
    platform::MessageTarget* gameDb = nullptr;   // game database pane
    platform::MessageTarget* cloud = nullptr;    // cloud book pane
    platform::MessageTarget* document = nullptr;
    // The board view's click routine (request 50): its result; 0, 1 and 2 mean handled.
    std::function<int()> processBoardClick;
    // The open books' move for the position, 0 when none.
    std::function<MOVE(CChessGame&)> chooseBookMove;
    // Rebuilds the game's move list with the open books' rows; empty: the move list alone.
    std::function<void(CChessGame&)> refreshBookLists;
    // The cloud book's reply for a position (its key); empty: no cloud book.
    std::function<CloudReply(std::uint64_t position)> cloudReply;
    // Waits while the cloud book's answer for the position is on its way, at most the bound (none
    // when it is zero or less) and never once stop() holds; empty: nothing is ever awaited.
    std::function<void(std::uint64_t position, std::chrono::milliseconds bound, const std::function<bool()>& stop)>
        waitCloudReply;
    // A move's question about the position is on its way to the cloud pane (posted): the wait
    // above waits for it too. Dropped: the pane was not there to take it.
    std::function<void(std::uint64_t position)> announceCloudQuery;
    std::function<void()> dropCloudQuery;
    // The document's new game (new-document request).
    std::function<void()> newGame;
    // Reads the document's record file into the main game (document-opened request).
    std::function<void()> openDocument;
    // Shows a failure text in the main window's caption (failed engine reloads).
    std::function<void(const std::string&)> setCaption;
    // While engines are switched the main window is disabled under the busy window (shown);
    // afterwards the busy window goes and the main window is enabled and back in its place.
    std::function<void(bool shown)> showBusyWindow;
    // The frame's engine-switch combo selects an engine-list entry.
    std::function<void(int listIndex)> selectEngineCombo;
    // The board view's go-to-ply request as the view holds it (read under g_csRequest), and the
    // view stepping the main game to a ply; empty: no view, no navigation.
    std::function<GotoPlyRequest()> gotoPlyRequest;
    std::function<void(const GotoPlyRequest&)> gotoPly;
    // The record ends at the ply the view shows: the later moves and their comments go.
    std::function<void()> cutRecord;
    // The board view enters or leaves its editing mode (request 22).
    std::function<void()> toggleBoardEdit;
    // The document's next game of a screen link whose game ended (link request 6).
    std::function<void()> continueLinkGame;
    LinkServices link;
};

// The end of a LAN game as the LAN session hands it over: decided there (the peer resigned or
// left, a draw was agreed: the result, RESULT_NONE for an open one, and the verdict text), or a
// result the peer announced, which our rules must find before it stands (settle is set then).
struct LanGameEnd {
    int result = 0;
    std::string text;
    std::function<void(bool found)> settle;
};

struct ControlParts {
    CChessGame& game;
    CEngineCtrl& ctrl;
    CTimeCtrl& clocks;
    play::MoveHandler& handler;
    play::ControllerState& controller;  // the move handler's rules
    play::PlayFlags& flags;
    SearchLimitTimer& searchTimer;
    std::string& positionCmd;  // the position command sent to the engine last
    ControlServices services;
};

class ControlThread {
public:
    explicit ControlThread(ControlParts parts) : m_p(std::move(parts)) {}
    ControlThread(const ControlThread&) = delete;
    ControlThread& operator=(const ControlThread&) = delete;
    bool Ended() const { return m_ended; }
    int Result() const { return m_result; }

    // ---- control_thread.cpp ----
    // The thread must have been asked to quit; waits for it when it has not ended yet.
    ~ControlThread();
    void Start();
    // Dispatches the calling thread's messages until the thread has ended, then joins it. The
    // caller has set the quit words: every wait of the thread looks at them, so it ends promptly.
    void Join();
    // Plays a move through the move handler.
    int PlayMove(unsigned move, int score, bool flagged);
    // The move handler ends a game: a search that has not answered yet (the engine pondered on
    // the move that ended it) is told to stop before the end is told. Control thread only.
    void StopSearchAtGameEnd();
    // The stored position command follows the game as it stands; true when it changed. Control
    // thread only (navigation rebuilds it after a step).
    bool RebuildPositionCommand();

    // ---- control_requests.cpp ----
    // Records a move for the thread to play (board click, screen link, LAN); no lock.
    int SetPendingMove(int move, int flag);
    // Plays or hands on the pending move; run by the thread under the pending-move lock, with
    // duringWait set while an engine searches.
    void ApplyPendingMove(bool duringWait);

    // ---- lan_game_end.cpp ----
    // Hands a LAN game's end to the thread: any search stops and the request phase ends the game
    // (waiting while another request holds the request word). A claim is checked against our
    // rules once the peer's moves before it are played; only one that stands ends the game.
    // Any thread.
    void RequestLanGameEnd(LanGameEnd end);

    // ---- engine_side_toggle.cpp ----
    // Switches engine play on or off for side (16 or 32).
    void ToggleEngineSide(int side);

    // ---- begin_thinking.cpp ----
    static constexpr int kThinkEvaluate = 256;
    // Lets the loaded engine think on the position without playing; mode 256 evaluates it (the
    // score is stored for the ply), other modes analyse.
    void BeginThinking(int mode);

    // ---- whole_game_analysis.cpp ----
    // Evaluates every ply of the game for the score curve and returns to the ply it stood at.
    // Runs on the GUI thread while the control thread waits for the command to return.
    void AnalyzeWholeGame();

    // ---- engine_idle_wait.cpp ----
    // Waits until the control thread has left its engine turn and takes the engines off their
    // sides so that no further turn starts. Returns 1.
    int WaitEngineThreadIdle();

private:
    enum class TurnEnd { NextTurn, RequestPhase, Quit };
    // A book or cloud move found for the turn; flag: an engine plays it (told "stop" first
    // when it searches meanwhile).
    struct TurnMove {
        int move = 0;
        bool flag = false;
    };
    // What a turn hands on after its wait.
    struct TurnAnswer {
        int best = 0;
        int ponder = 0;
        bool bookMove = false;      // the turn found a book or cloud move
        bool newMove = false;       // the engine's answer was replaced by the stop move
        bool engineAnswer = false;  // best is the engine's own answer
    };
    // What the state after the wait does with the turn: the move and whether it is played.
    struct StateAction {
        int move = 0;
        bool play = false;
    };
    // What the engines do once the request phase is over.
    struct ResumeValues {
        int analysis = 0, sides = 0, ponder = 0, state = 0;
    };
    // The pending move as the pass took it: flag set for a flagged move; idle while no engine
    // turn runs; duringWait while an engine searches.
    struct PendingMove {
        int move = 0;
        bool flag = false;
        bool idle = false;
        bool duringWait = false;
    };

    // ---- control_thread.cpp ----
    void Run();
    // What the thread did when an exception ended its work: logged, and the user told.
    void ReportFailure(const char* what);
    static bool Quitting();
    bool ParkForOtherThreads();
    void Pass();
    void EngineLoop();
    bool TurnBlocked();
    bool RequestWaiting();
    static void ClearMoveNow();
    TurnEnd Turn();
    void PrepareTurn();
    bool NothingToSearch(const TurnMove& found) const;
    TurnEnd PlayWithoutSearch(const TurnMove& found);
    TurnEnd NoMoveToSearch(const TurnMove& found);
    void FollowGameInPositionCommand();
    void StartSearch(const TurnMove& found, int& marked);
    void GoOnPondering();
    void StopForBookMove(const TurnMove& found);
    TurnAnswer WaitForAnswer(int& marked);
    void TakeStopOrFlaggedMove(TurnAnswer& answer, bool bookFlag, bool moveNow, int after);
    TurnEnd AfterWait(TurnAnswer answer);
    TurnEnd QuitLostEngines();
    std::optional<TurnEnd> TakeStateAction(TurnAnswer& answer, StateAction& action);
    void SettleStateAfterTurn(int ponderMove);
    std::optional<TurnEnd> PlayAnswer(int move, int& ponder);
    TurnEnd EndGame();
    void ClearOpponentTimeLines();
    TurnEnd EndTurn(const TurnAnswer& answer);
    // After an engine's move: the no-move verdict for the user's side when it has no move left.
    int JudgeUserWithoutMove();
    void StartLinkClocks();
    void EnsureMoveList();
    TurnEnd LeaveTurn();
    void Drain();
    void ChooseCommandSide();
    bool StartPonderSearch();
    void SendBanMoves();
    void SendGo(bool ponder, bool infinite, const std::string& suffix = {});
    void SendGoLine(std::string go, bool startsEngineMove = false);
    void StartEngineClock();
    bool KingMissing() const;
    // The engine's side is to move and can take the opponent's king: the capture is played.
    // linkFacing: on a linked board the king that faces the other king takes it first.
    // The move handler's result of the capture played, none when nothing was taken.
    std::optional<int> OwnKingCapture(bool linkFacing);
    bool LinkKingCapture();
    bool EnginesPlayOnlyOpponent() const;
    bool PseudoLegal(int move) const;
    void PostStatus();
    void Sleep(int ms) const;

    // ---- turn_book_move.cpp ----
    TurnMove BookOrCloudMoveOfTurn();
    int FindBookOrCloudMove(bool endgameTest);
    int CloudMove(bool endgameTest);
    // At an engine's own turn with automatic cloud moves on, the answer for the position may still
    // be on its way: it is waited for, at most "NetMoveTime", and no longer than play allows.
    void WaitForCloudAnswer();
    bool CloudWaitEnds() const;

    // ---- turn_search.cpp ----
    void SendSearch(const TurnMove& found, bool infinite, int& marked);
    void SendBookOnlySearch(int protocol, bool infinite);
    void SendMarkedSearch(int protocol, int& marked);
    std::string CloudSuffix();

    // ---- whole_game_analysis.cpp ----
    bool EvaluatePosition();

    // ---- ctrl_traces.cpp ----
    // The turn traces: the state, the link and online words, pondering, engine sides and
    // command side, then the trace's own values.
    void Trace(std::string_view tag, std::initializer_list<int> tail);
    // The trace of a move handed to the thread: the user's move, ponder move and paused flag.
    void MoveTrace(std::string_view tag);

    // ---- control_requests.cpp ----
    void RequestPhase();
    void EventRequest(int code);
    void LinkRequest(int code);
    void ReloadLostEngines(int& resumeState);
    void TakeBack();
    void OtherRequests(ResumeValues& resume);
    void Resume(const ResumeValues& resume);
    // The user moved through the record (g_bUserNavigate).
    void NavigationRequest(ResumeValues& resume);
    bool TakePendingMove(const PendingMove& pending);
    void PlayWithoutEngines(const PendingMove& pending);
    void HandOnPendingMove(const PendingMove& pending);
    void PlayPendingNow(const PendingMove& pending);
    // The pending move ended the game while the engine searched.
    void SettleGameEndedInSearch();
    void StopSearchFor(const PendingMove& pending, int newState, std::string_view trace = {});
    void MoveWhileThinking(const PendingMove& pending);
    void MoveWithoutPondering(const PendingMove& pending);
    void PonderMiss(const PendingMove& pending);
    void PonderHit(const PendingMove& pending);
    void MoveWithoutPonderMove(const PendingMove& pending);
    void AfterIdleMove();
    // The linked board or the platform went on from the ply both sides last agreed on.
    void BackToSyncedPly();
    void SynchroniseBoards();

    // ---- online_play.cpp ----
    void OnlineRequest(int code);
    void TakeOverOnlineGame();
    void ReloadChosenEngine();
    void ReplayOnlineRecord();
    void OnlineCatchUp();

    // ---- lan_game_end.cpp ----
    // True when the request word now asks for the LAN game's end.
    bool PostLanGameEnds();
    void CheckLanClaims();
    void CheckLanClaim(LanGameEnd& claim);
    void ServeLanGameEnds();
    void ServeLanGameEnd(const LanGameEnd& end);

    // ---- clock_run_out.cpp ----
    // The clock of a person to move that has run out: the thread is asked (an engine pondering
    // in the person's time stops), and the person has lost unless a move made in time came
    // meanwhile.
    bool PersonsClockRanOut();
    void AskToJudgeRunOutClock();
    void JudgeRunOutClock();

    // ---- settings_request.cpp ----
    // The settings sheet was closed with OK: the settings are read again and the engines hear
    // them.
    void ReloadSettings();

    // ---- engine_shift.cpp ----
    void AnalysisRequest(int request, ResumeValues& resume);
    void RestartLinkOrOnlinePlay(ResumeValues& resume);
    void EngineShift(ResumeValues& resume);
    void HumanMachine(ResumeValues& resume);
    void ShowBusyWindow(bool shown);

    // ---- tactics_switch.cpp ----
    // The tactics table's engine switch in unattended online play; at a turn's start the state
    // to come back to is taken, at its end the switch restores it.
    void TacticsCheck(bool turnStart);

    // ---- engine_side_toggle.cpp ----
    // "Work": an engine that waits for the opponent searches meanwhile.
    bool EnginesWork() const;
    int OwnEngineSide() const;

    // ---- other_party_move.cpp ----
    int MoverIndex(int move) const;
    bool OtherPartysMove(int move) const;
    void OtherPartyMove(int move, int flag, bool idle);

    ControlParts m_p;
    std::thread m_thread;
    // Long, deep engine answers go to the cloud book when the user studies with it.
    CloudSubmitter m_cloud{ProgramCloudSettings()};
    std::atomic<bool> m_started{false};  // read by other threads, unlike m_thread
    std::atomic<bool> m_ended{false};
    std::atomic<int> m_result{0};
    std::string m_searchCmd;  // " searchmoves" of a forced different move
    // The answer word of the engine wait under way (0 until the engine answers); null outside it.
    const int* m_waitAnswer = nullptr;
    TacticsChoice m_tacticsChoice;
    // Where each side's engine (0 black, 1 red) was last loaded again after it died: an engine
    // that dies there again, before the game has moved on, would die at every start.
    struct ReloadMark {
        bool set = false;
        int ply = 0;
        std::uint64_t key = 0;
    };
    ReloadMark m_lastReload[2];
    int m_tacticsTurnState = 0;  // the state when the turn began
    std::mutex m_lanEndLock;     // the LAN thread queues, this thread serves
    std::deque<LanGameEnd> m_lanEnds;
    std::deque<LanGameEnd> m_lanClaims;
};

}  // namespace control
