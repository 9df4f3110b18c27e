// The control thread's passes, engine loop and engine turns.
#include "control/control_thread.h"

#include "base/setting_file.h"

#include "base/ctrl_states.h"
#include "base/request_codes.h"
#include "base/shared_words.h"
#include "control/ctrl_traces.h"
#include "control/engine_wait.h"
#include "core/chess_types.h"
#include "core/engine_lines.h"
#include "engine/engine_log.h"
#include "engine/engine_names.h"
#include "engine/engine_output.h"
#include "engine/offered_options.h"
#include "engine/option_command.h"
#include "platform/format_text.h"
#include "platform/prompter.h"
#include "platform/ticks.h"
#include "platform/window_messages.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace control {

namespace {

// "The play control stopped after an error: %s" (GBK).
constexpr const char* kControlThreadFailed = "对局控制因错误中止: %s";

// A line recorded while the engine searched in the opponent's time (pondering, or working on
// after a book move): the records carry the control state of their search.
bool InOpponentsTime(const ENGINE_INFO& record) {
    return record.kind == kStatePondering || record.kind == kStateWaitOpponent;
}

}  // namespace

ControlThread::~ControlThread() {
    if (m_thread.joinable()) m_thread.join();
}

void ControlThread::Start() {
    m_ended = false;
    m_started = true;
    m_thread = std::thread([this] { Run(); });
}

void ControlThread::Join() {
    if (!m_thread.joinable()) return;
    // The thread may be waiting for this one (a message sent to a window, a question to the
    // user): its messages are served until the thread has ended.
    while (!m_ended) platform::PumpMessagesWait(1);
    m_thread.join();
}

void ControlThread::Sleep(int ms) const {
    if (ms > 0) platform::SleepMs(static_cast<unsigned>(ms));
}

void ControlThread::Run() {
    m_p.ctrl.m_access.TakeOwnership();
    try {
        m_tacticsChoice = {SettingFile().ReadSettingInt("Engines", "ChooseIndex", -1), false, -1};
        Sleep(10);
        platform::PumpMessagesWait(0);
        while (!g_bQuit && g_nCtrlState != kStateQuit) Pass();
    } catch (const std::exception& error) {
        ReportFailure(error.what());
    } catch (...) {
        ReportFailure("unknown exception");
    }
    m_p.ctrl.m_access.GiveUpOwnership();
    m_result = g_nGameResult.load();
    m_ended = true;
}

// The play loop cannot go on: nothing more is played, the engines stop searching and the user
// learns why. The program itself stays usable and shuts down as usual.
void ControlThread::ReportFailure(const char* what) {
    std::fprintf(stderr, "control thread failed: %s\n", what);
    try {
        CEngineCtrl& ctrl = m_p.ctrl;
        if (ctrl.m_bLog) ctrl.WriteLog(std::string("\r\ncontrol thread failed: ") + what + "\r\n", LOG_TRACE);
        ctrl.m_nEngineSides = 0;
        ctrl.m_bAnalysis = 0;
        ctrl.StopSearch();
        platform::AskUser(platform::FormatText(kControlThreadFailed, what), {}, platform::Buttons::Ok,
                          platform::Icon::Error);
    } catch (...) {
        std::fprintf(stderr, "control thread failure could not be reported\n");
    }
}

// ---- The pass ----

bool ControlThread::Quitting() { return g_bQuit || g_nCtrlState == kStateQuit; }

// A safe point: no search runs and nothing is half done, so another thread may have the engines
// and the game until it lets go. False when the thread must end instead.
bool ControlThread::ParkForOtherThreads() { return m_p.ctrl.m_access.ParkWhileHeld(Quitting); }

void ControlThread::Pass() {
    CEngineCtrl& ctrl = m_p.ctrl;
    if (!ParkForOtherThreads()) return;
    // Another thread may have set up a game while this one waited.
    m_p.flags.Publish(m_p.game);
    PostStatus();
    {
        std::lock_guard lock(g_csPendingMove);
        ApplyPendingMove(false);
    }
    LinkKingCapture();
    ctrl.m_nStopMove = ctrl.m_nFlaggedMove = 0;
    g_nBestMoveSide = 0;
    ClearMoveNow();
    if (!ctrl.m_bThreadPaused && ctrl.m_nRunning) EngineLoop();
    if (!ParkForOtherThreads()) return;
    RequestPhase();
    m_p.flags.Publish(m_p.game);
    // Once per pass, ~100 a second: a window busy for a while must find one refresh waiting, not
    // a backlog of them.
    platform::MainBus().PostCommandOnce(m_p.services.view, platform::ID_VIEW_CLEARSTATUS);
    g_bCtrlBusy = 1;
    // A request the user waits on ends the pause at once: a clicked move takes two passes (the
    // click, then the move) and must not wait a period before each.
    g_ctrlWake.Wait(std::chrono::milliseconds(waitTimings().passPeriodMs));
    platform::PumpMessagesWait(0);
}

void ControlThread::PostStatus() {
    CEngineCtrl& ctrl = m_p.ctrl;
    const bool black = ctrl.IsEngineLoaded(0), red = ctrl.IsEngineLoaded(1);
    if (!black && !red) return;
    const int sides = ctrl.m_nEngineSides;
    int index = red ? 1 : 0;
    if (black && red) index = SideIndex(sides == SIDE_BLACK || sides == SIDE_RED ? sides : m_p.game.m_nSide);
    // One engine loaded plays whichever side it is given; of two, each plays its own.
    const bool plays = black && red ? (sides & (index == 1 ? SIDE_RED : SIDE_BLACK)) != 0 : sides != 0;
    ENGINE_STATUS status = g_engineStatus;
    status.flags = SF_RESET;
    status.name = EngineStatusName(ctrl.CurrentPlayer(index).m_strName, plays || ctrl.m_bAnalysis);
    platform::MainBus().Post(m_p.services.frame, platform::UM_ENGINESTATUS, 0, 0, status);
}

// ---- The engine loop ----

bool ControlThread::KingMissing() const {
    auto inPalace = [&](int king, int firstRow) {
        for (int row = firstRow; row < firstRow + 3; ++row)
            for (int col = 6; col <= 8; ++col)
                if (m_p.game.m_board[row * 16 + col] == king) return true;
        return false;
    };
    return !inPalace(16, 3) || !inPalace(32, 10);
}

std::optional<int> ControlThread::OwnKingCapture(bool linkFacing) {
    CChessGame& game = m_p.game;
    auto engineToMove = [&] {
        const int sides = m_p.ctrl.m_nEngineSides;
        return (sides == SIDE_BLACK || sides == SIDE_RED) && sides == game.m_nSide;
    };
    if (!engineToMove()) return std::nullopt;
    std::optional<int> result;
    if (linkFacing) {
        if (const MOVE capture = game.GetKingCapture()) result = PlayMove(capture, 0, false);
    }
    // Once a king is taken the other side is to move and nothing more is taken.
    const int opponent = OpponentOf(game.m_nSide);
    const int king = game.m_pieceSquare[opponent];
    if (engineToMove() && king != 0) {
        if (const int checker = game.GetChecker(opponent))
            result = PlayMove(static_cast<unsigned>(checker << 8 | king), 0, false);
    }
    return result;
}

// The linked program's opponent left its king open: the engine's side takes it before any search.
bool ControlThread::LinkKingCapture() { return g_bLinkActive && OwnKingCapture(true).has_value(); }

bool ControlThread::EnginesPlayOnlyOpponent() const {
    const int sides = m_p.ctrl.m_nEngineSides;
    return (sides == SIDE_BLACK || sides == SIDE_RED) && sides == OpponentOf(m_p.game.m_nSide);
}

bool ControlThread::PseudoLegal(int move) const {
    return move != 0 && move != kNoMove && m_p.game.IsPseudoLegal(static_cast<MOVE>(move));
}

// The tests before each turn: true when the loop must go to the request phase.
bool ControlThread::TurnBlocked() {
    CEngineCtrl& ctrl = m_p.ctrl;
    ClearMoveNow();
    const int state = g_nCtrlState;
    if (!(ctrl.m_nEngineSides & m_p.game.m_nSide) &&
        (state == kStateIdle || state == kStateEditing || state == kStateReplay)) {
        return true;
    }
    if (ctrl.m_bGameStopped || ctrl.m_bThreadPaused || state == kStateStopping || state == kStateQuit) return true;
    if (g_bQuit) {
        platform::PumpMessagesWait(1);
        return true;
    }
    return LinkKingCapture() || KingMissing();
}

// After a turn: true when a request waits; a board click is served on the spot.
bool ControlThread::RequestWaiting() {
    if (m_p.ctrl.m_access.ParkRequested()) return true;
    if (ReadLocked(g_csEngineShift, g_bEngineShift) || ReadLocked(g_csHumanMachine, g_bHumanMachine) ||
        ReadLocked(g_csRequest, g_bUserNavigate)) {
        return true;
    }
    // The click routine may ask the user, so the request lock is not held while it runs.
    if (ReadLocked(g_csRequest, g_nCtrlEvent) == kRequestBoardClick && m_p.services.processBoardClick) {
        if (!ClickHandled(m_p.services.processBoardClick())) return true;
        ClearServedRequest(g_csRequest, g_nCtrlEvent, kRequestBoardClick);
    }
    std::lock_guard lock(g_csRequest);
    return g_nCtrlEvent || g_nOnlineRequest || g_nLinkRequest || g_bNewDocument || g_nAnalysisRequest ||
           g_nEngineSideRequest || g_bDocOpened || g_nSettingsRequest;
}

void ControlThread::EngineLoop() {
    while (!TurnBlocked()) {
        if (Turn() != TurnEnd::NextTurn) return;
        if (RequestWaiting()) return;
        Trace("Continuous ", {g_nGameResult, m_p.game.m_nPly, m_p.ctrl.m_bThreadPaused});
    }
}

// The move list (with the books' rows and the marks the panes put on it) stays as the move
// handler built it; a position set up, loaded or stepped to since is listed afresh.
void ControlThread::EnsureMoveList() {
    CChessGame& game = m_p.game;
    if (game.MoveListCurrent()) return;
    if (m_p.services.refreshBookLists)
        m_p.services.refreshBookLists(game);
    else
        game.RefreshMoveList();
}

// In a linked or online game the clocks follow the other board: the clock of the side whose
// turn it is there starts when none runs yet.
void ControlThread::StartLinkClocks() {
    const bool online = g_bOnlineGame != 0, link = g_bLinkActive != 0;
    if ((!online && !link) || m_p.clocks.IsClockRunning()) return;
    WriteTrace(m_p.ctrl, ClockStartTraceText());
    const int parity = g_nSyncPly & 1;
    const bool red = m_p.game.m_nSide == SIDE_RED;
    if (online) {
        const int own = g_nOnlineSide;
        if (red && parity == 1 - own) m_p.clocks.StartClock(1 - own);
        if (!red && parity == own) m_p.clocks.StartClock(own);
    } else {
        const int own = g_nLinkSide;
        if (red && parity == own) m_p.clocks.StartClock(own);
        if (!red && parity == 1 - own) m_p.clocks.StartClock(1 - own);
    }
}

void ControlThread::Drain() { m_p.ctrl.DropLeftoverLines(); }

void ControlThread::ChooseCommandSide() {
    CEngineCtrl& ctrl = m_p.ctrl;
    const bool black = ctrl.IsEngineLoaded(0), red = ctrl.IsEngineLoaded(1);
    const int sides = ctrl.m_nEngineSides;
    if (black && red) {
        ctrl.m_nCmdSide = (sides == SIDE_BLACK || sides == SIDE_RED) ? sides : m_p.game.m_nSide;
    } else if (black) {
        ctrl.m_nCmdSide = SIDE_BLACK;
    } else if (red) {
        ctrl.m_nCmdSide = SIDE_RED;
    }
}

// The stored position command follows the game; true when it changed.
bool ControlThread::RebuildPositionCommand() {
    std::string cmd;
    const CPlayer& player = m_p.ctrl.m_cur[SideIndex(m_p.ctrl.m_nCmdSide)];
    BuildPositionCommand(player.m_strPositionCmd.c_str(), &m_p.game, cmd);
    if (cmd.size() > CSearchCtrl::kMaxGoLine) cmd.resize(CSearchCtrl::kMaxGoLine);
    if (cmd == m_p.positionCmd) return false;
    m_p.positionCmd = cmd;
    return true;
}

// A UCCI engine is told the moves the repetition rules forbid, so it does not lose by them.
void ControlThread::SendBanMoves() {
    const int protocol = m_p.ctrl.m_cur[SideIndex(m_p.ctrl.m_nCmdSide)].m_nProtocol;
    if (protocol != PROTOCOL_UCCI || m_p.game.m_nBanned < 1 || !m_p.clocks.m_bHintComputerBanMove) return;
    const std::string ban = m_p.game.BuildBanMoves();
    if (!ban.empty()) m_p.ctrl.SendSearchLine(ban);
}

// The engine was given the position after its answer with the reply it expects when the answer
// came; here that reply is checked against the position as it stands. True when the ponder
// search goes ahead (the position it ponders on goes only to the trace). Otherwise the engine's
// side waits for the opponent (state 21) and the stored position command follows the game.
bool ControlThread::StartPonderSearch() {
    CEngineCtrl& ctrl = m_p.ctrl;
    if (!PseudoLegal(ctrl.m_nPonderMove)) {
        g_nCtrlState = kStateWaitOpponent;
        const std::string before = m_p.positionCmd;
        RebuildPositionCommand();
        WriteTrace(ctrl, PositionTraceText(m_p.positionCmd, g_nCtrlState, before, ctrl.m_nPonderMove));
        return false;
    }
    if (!ctrl.m_bLog) return true;
    const std::string& prefix = ctrl.m_cur[SideIndex(ctrl.m_nCmdSide)].m_strPositionCmd;
    std::string command;
    BuildPositionCommand(prefix.c_str(), &m_p.game, command);
    AppendPositionMove(command, &m_p.game, static_cast<MOVE>(ctrl.m_nPonderMove), true, prefix.c_str());
    WriteTrace(ctrl, PositionTraceText(command, g_nCtrlState, m_p.positionCmd, ctrl.m_nPonderMove));
    return true;
}

// suffix: the moves the search is limited to (a forced different move, book-move-only mode, the
// cloud rows the user marked) or the endgame table's move.
void ControlThread::SendGo(bool ponder, bool infinite, const std::string& suffix) {
    const int protocol = m_p.ctrl.m_cur[SideIndex(m_p.ctrl.m_nCmdSide)].m_nProtocol;
    std::string go;
    GoPosition position{m_p.game.m_nLastPly, m_p.game.m_nSide};
    m_p.clocks.BuildGoCommand(position, go, SideIndex(m_p.game.m_nSide), protocol, m_p.clocks.m_nTimeMode, ponder,
                              infinite);
    go += suffix;
    // The engine's move starts with this "go". A search for a different move goes on with the
    // same move.
    const bool startsEngineMove = !ponder && !m_p.ctrl.m_bAnalysis && (m_p.ctrl.m_nEngineSides & m_p.game.m_nSide) &&
                                  g_nCtrlState != kStateChangeMove;
    SendGoLine(go, startsEngineMove);
    if (SpeaksUciFamily(protocol)) g_bPonderGoSent = ponder;
}

// Every "go" goes out here: in seconds to an engine that counts in them, and only once the
// engine has answered an "isready" of a new game.
void ControlThread::SendGoLine(std::string go, bool startsEngineMove) {
    CEngineCtrl& ctrl = m_p.ctrl;
    if (CountsInSeconds(ctrl.m_cur[SideIndex(ctrl.m_nCmdSide)])) go = GoTimesInSeconds(go);
    if (go.size() > CSearchCtrl::kMaxGoLine) go.resize(CSearchCtrl::kMaxGoLine);
    ctrl.AwaitReady();
    // The clock starts before the line is written: the engine thinks from the moment it can
    // read it, and this thread may be put aside between the write and a stamp taken after it.
    if (startsEngineMove) StartEngineClock();
    ctrl.SendCommand(go);
}

void ControlThread::StartEngineClock() {
    m_p.clocks.StartEngineMove(SideIndex(m_p.game.m_nSide));
    // So does its search limit: a tick during the wait for the cloud's answer before the "go"
    // would have the search stopped as soon as it began.
    m_p.searchTimer.Restart(m_p.clocks);
    g_bTimeUp = 0;
}

ControlThread::TurnEnd ControlThread::LeaveTurn() {
    g_bLinkMovePending = 0;
    g_bEngineThinking = 0;
    g_nBestMoveSide = 0;
    platform::PumpMessagesWait(1);
    return TurnEnd::RequestPhase;
}

void ControlThread::ClearMoveNow() {
    std::lock_guard lock(g_csMoveNow);
    g_bMoveNow = 0;
}

// ---- The turn ----

ControlThread::TurnEnd ControlThread::Turn() {
    PrepareTurn();
    const TurnMove found = BookOrCloudMoveOfTurn();
    // A ponder search skips the choice of search and the position command below: the engine
    // has its position already, or it falls back to waiting for the opponent (state 21) and
    // searches the position as it stands.
    const bool ponderStart = g_nCtrlState == kStatePondering;
    const bool pondering = ponderStart && StartPonderSearch();
    if (!ponderStart && !m_p.ctrl.m_bAnalysis && NothingToSearch(found)) return PlayWithoutSearch(found);

    int marked = 0;
    if (!ponderStart) FollowGameInPositionCommand();
    StartLinkClocks();
    if (!pondering) {
        if (m_p.game.m_nMoves < 1) return NoMoveToSearch(found);
        StartSearch(found, marked);
    } else {
        GoOnPondering();
    }
    StopForBookMove(found);

    TurnAnswer answer = WaitForAnswer(marked);
    if (g_bRedEngineLost || g_bBlackEngineLost || ReadLocked(g_csEngineShift, g_bEngineShift) ||
        ReadLocked(g_csHumanMachine, g_bHumanMachine)) {
        return LeaveTurn();
    }
    const int after = g_nCtrlState;
    const bool moveNow = ReadLocked(g_csMoveNow, g_bMoveNow) != 0;
    if (!moveNow && !g_bTimeUp &&
        ((!g_bLeagueRunning && m_p.ctrl.m_bGameStopped) || after == kStatePondering || after == kStateThinkOnly ||
         after == kStateWaitOpponent)) {
        return LeaveTurn();
    }
    TakeStopOrFlaggedMove(answer, found.flag, moveNow, after);
    answer.bookMove = found.move != 0;
    return AfterWait(answer);
}

void ControlThread::PrepareTurn() {
    // What the engine wrote after its last wait ended is no part of this turn. Its waits end
    // once it has said all it owed, so nothing more is waited for.
    m_p.ctrl.DropWrittenLines();
    // A move of the opponent played between two turns leaves the waiting state behind: the
    // engine's own side is to move and must search to play, not on without end as it waited.
    if (g_nCtrlState == kStateWaitOpponent && (m_p.ctrl.m_nEngineSides & m_p.game.m_nSide)) g_nCtrlState = kStateIdle;
    g_bCtrlBusy = 0;
    m_p.ctrl.m_nStopMove = m_p.ctrl.m_nFlaggedMove = 0;
    TacticsCheck(true);
    EnsureMoveList();
    ChooseCommandSide();
}

// A book move for the engine's own side is played without a search unless the engine is to work
// meanwhile; with only the opponent's side played by engines and no pondering nothing is
// searched.
bool ControlThread::NothingToSearch(const TurnMove& found) const {
    const CEngineCtrl& ctrl = m_p.ctrl;
    const bool bookOwnSide = found.move && !ctrl.m_bookSet.Work && (ctrl.m_nEngineSides & m_p.game.m_nSide);
    const bool onlyWaits = !ctrl.m_bPonder && !found.move && !found.flag && EnginesPlayOnlyOpponent();
    return bookOwnSide || onlyWaits;
}

ControlThread::TurnEnd ControlThread::PlayWithoutSearch(const TurnMove& found) {
    platform::PumpMessagesWait(1);
    g_bEngineThinking = 0;
    g_nBestMoveSide = 0;
    if (found.flag) g_nEngineScore = 0;
    if (!found.move) g_nCtrlState = kStateIdle;
    return AfterWait({.best = found.move, .bookMove = found.move != 0});
}

ControlThread::TurnEnd ControlThread::NoMoveToSearch(const TurnMove& found) {
    platform::PumpMessagesWait(1);
    g_nBestMoveSide = 0;
    g_bEngineThinking = 0;
    return AfterWait({.bookMove = found.move != 0});
}

void ControlThread::FollowGameInPositionCommand() {
    const std::string before = m_p.positionCmd;
    if (RebuildPositionCommand())
        WriteTrace(m_p.ctrl, PositionTraceText(m_p.positionCmd, g_nCtrlState, before, m_p.ctrl.m_nPonderMove));
}

void ControlThread::StartSearch(const TurnMove& found, int& marked) {
    CEngineCtrl& ctrl = m_p.ctrl;
    const bool analysis = ctrl.m_bAnalysis != 0;
    Trace("", {ctrl.m_bAnalysis, m_p.game.m_nPly});
    if (!analysis) m_p.game.m_bOnlyMarked = 0;
    // An evaluation keeps its state: its "go" line asks for the evaluation alone, and its score
    // is stored when the answer comes.
    if (analysis && g_nCtrlState != kStateChangeMove && g_nCtrlState != kStateEvaluate) g_nCtrlState = kStateThinkOnly;
    const int sides = ctrl.m_nEngineSides;
    bool infinite = !(sides != 0 && SideIndex(sides == SIDE_BOTH ? SIDE_RED : sides) == SideIndex(ctrl.m_nCmdSide));
    if (g_nCtrlState == kStateWaitOpponent) infinite = sides != SIDE_BOTH;
    if (g_nCtrlState == kStateChangeMove && analysis) infinite = true;
    SendSearch(found, infinite, marked);
    if (g_nCtrlState == kStateChangeMove) g_nCtrlState = kStateIdle;
}

// The position after the answer and the expected reply went to the engine with the answer.
void ControlThread::GoOnPondering() {
    CEngineCtrl& ctrl = m_p.ctrl;
    if (!ctrl.m_bPonder || !ctrl.m_nEngineSides || ctrl.m_bGameStopped) return;
    const int protocol = ctrl.m_cur[SideIndex(ctrl.m_nCmdSide)].m_nProtocol;
    if (SpeaksUciFamily(protocol)) {
        const CChessGame& game = m_p.game;
        std::string go;
        GoPosition position{game.m_nLastPly + 1, OpponentOf(game.m_nSide)};
        m_p.clocks.BuildGoCommand(position, go, SideIndex(OpponentOf(game.m_nSide)), protocol, m_p.clocks.m_nTimeMode,
                                  true, true);
        SendGoLine(go);
        // The link hands the opponent's move over only once the engine ponders on it.
        g_bPonderGoSent = 1;
    }
    platform::PumpMessagesWait(1);
}

void ControlThread::StopForBookMove(const TurnMove& found) {
    CEngineCtrl& ctrl = m_p.ctrl;
    Sleep(5);
    platform::PumpMessagesWait(0);
    if (found.flag) {
        g_nCtrlState = kStateStopForBook;
        ctrl.m_nStopMove = found.move;
        ctrl.StopSearch();
    } else {
        ctrl.m_nStopMove = 0;
    }
    // The linked board hands its move over again with its next poll, against this search.
    if (g_bLinkActive) ctrl.m_nPendingMove = ctrl.m_bPendingFlag = 0;
}

ControlThread::TurnAnswer ControlThread::WaitForAnswer(int& marked) {
    CEngineCtrl& ctrl = m_p.ctrl;
    CChessGame& game = m_p.game;
    TurnAnswer answer;
    answer.engineAnswer = true;
    WaitServices services;
    services.mainFrame = m_p.services.frame;
    services.analysisPane = m_p.services.analysisPane;
    services.processBoardClick = m_p.services.processBoardClick;
    services.playMove = [this](MOVE move, int score) { PlayMove(move, score, false); };
    services.applyPendingMove = [this] { ApplyPendingMove(true); };
    if (m_p.services.gotoPly) services.gotoPly = [this](int ply) { m_p.services.gotoPly({ply, 1, 1}); };
    services.truncateGame = m_p.services.cutRecord;
    // The cloud book's pause and time limit may have changed since the last answer.
    m_cloud.SetPaused(ctrl.m_bPauseNetVynMove != 0);
    m_cloud.SetTimeout(SettingFile().ReadSettingInt("SetUIBook", "NetMoveTime", kNetMoveTimeDefaultMs));
    services.cloud = &m_cloud;
    WaitContext context{&game, &ctrl, &m_p.positionCmd, &m_p.clocks, &services};
    m_waitAnswer = &answer.best;
    g_nEngineScore =
        WaitEngineMove(context, game.m_board, SideIndex(ctrl.m_nCmdSide), &answer.best, &answer.ponder, &marked);
    m_waitAnswer = nullptr;
    // An engine that answers with no move it can name gives up, as one that says so does.
    if (answer.best == 0 && context.unreadableAnswer && (ctrl.m_nEngineSides & game.m_nSide)) answer.best = kNoMove;
    Trace("GetBM: ", {answer.best, answer.ponder});
    return answer;
}

// The move of a book stop, or one the user flagged, replaces the engine's answer.
void ControlThread::TakeStopOrFlaggedMove(TurnAnswer& answer, bool bookFlag, bool moveNow, int after) {
    CEngineCtrl& ctrl = m_p.ctrl;
    if (bookFlag) {
        g_nCtrlState = kStateStopForBook;
    } else if (moveNow || after == kStatePonderHit || after == kStateUserMove) {
        ctrl.m_nStopMove = 0;
        if (after != kStateUserMove) ctrl.m_nFlaggedMove = 0;
    }
    if (PseudoLegal(ctrl.m_nStopMove)) {
        if (ctrl.m_nStopMove != answer.best) {
            answer.ponder = 0;
            answer.newMove = true;
        }
        answer.best = ctrl.m_nStopMove;
        answer.engineAnswer = false;
    }
    ctrl.m_nStopMove = 0;
    if (PseudoLegal(ctrl.m_nFlaggedMove)) {
        answer.best = ctrl.m_nFlaggedMove;
        answer.ponder = 0;
        g_bPlayFlaggedMove = 1;
        answer.engineAnswer = false;
    } else {
        g_bPlayFlaggedMove = 0;
    }
}

// ---- After the wait: the state's action, the move, and what the next turn does ----

ControlThread::TurnEnd ControlThread::AfterWait(TurnAnswer answer) {
    CEngineCtrl& ctrl = m_p.ctrl;
    CChessGame& game = m_p.game;
    g_nBestMoveSide = 0;
    g_bEngineThinking = 0;
    // The wait has just read what the engine still owed; only what it wrote since goes.
    ctrl.DropWrittenLines();
    if (!g_bLeagueRunning && ctrl.m_bGameStopped) return LeaveTurn();
    EnsureMoveList();
    if (game.m_nMoves < 1 && !ctrl.m_bAnalysis && !g_bManualPlay && g_nGameResult == 0) answer.best = kNoMove;
    if (g_bRedEngineLost || g_bBlackEngineLost) return QuitLostEngines();

    StateAction action{answer.best, false};
    if (const std::optional<TurnEnd> end = TakeStateAction(answer, action)) return *end;
    // A move that no longer fits the position (the user's move already played on a ponder miss,
    // a stale book, stop or flagged move) is dropped, never played. The engine's own answer for
    // the side it plays goes to the move handler, which gives the game up for an illegal move:
    // asking the engine again would only get the same answer.
    const bool ownAnswerToMove = answer.engineAnswer && (ctrl.m_nEngineSides & game.m_nSide);
    const int move = action.move;
    if (move != 0 && move != kNoMove && !PseudoLegal(move) && !ownAnswerToMove) action.play = false;
    if (!action.play || move == 0 || g_nGameResult != 0) {
        ClearMoveNow();
        g_bTimeUp = 0;
        SettleStateAfterTurn(ctrl.m_nPonderMove);
    } else if (const std::optional<TurnEnd> end = PlayAnswer(move, answer.ponder)) {
        return *end;
    }
    return EndTurn(answer);
}

ControlThread::TurnEnd ControlThread::QuitLostEngines() {
    CEngineCtrl& ctrl = m_p.ctrl;
    platform::PumpMessagesWait(1);
    for (int side : {SIDE_RED, SIDE_BLACK}) {
        if (!(side == SIDE_RED ? g_bRedEngineLost : g_bBlackEngineLost)) continue;
        if (m_p.clocks.IsClockRunning()) m_p.clocks.StopClock(-1);
        WaitEngineThreadIdle();
        ctrl.QuitEngine(side);
    }
    ctrl.m_bAnalysis = 0;
    return LeaveTurn();
}

// The position command is rebuilt from the game at every turn, so a move played meanwhile needs
// no bookkeeping of the expected ply here. Returns the turn's end when the state ends it.
std::optional<ControlThread::TurnEnd> ControlThread::TakeStateAction(TurnAnswer& answer, StateAction& action) {
    CEngineCtrl& ctrl = m_p.ctrl;
    switch (g_nCtrlState.load()) {
        case kStateQuit:
            g_nBestMoveSide = 0;
            return TurnEnd::Quit;
        case kStateUserMove:
            action.move = ctrl.m_nUserMove;
            answer.engineAnswer = false;
            if (!ctrl.m_bPonder) {
                g_nCtrlState = ctrl.m_bAnalysis ? kStateThinkOnly : kStateIdle;
                answer.ponder = 0;
            }
            action.play = true;
            break;
        case kStatePondering:
        case kStatePonderMiss:
            answer.ponder = 0;
            g_nCtrlState = kStateIdle;
            break;
        case kStateThinkOnly:
            g_nCtrlState = kStateIdle;
            break;
        case kStatePonderHit:
            g_nCtrlState = kStateIdle;
            action.play = true;
            break;
        case kStateEngineMoved:
            if (!ctrl.m_bPonder) answer.ponder = 0;
            g_nCtrlState = ctrl.m_bAnalysis ? kStateThinkOnly : kStateIdle;
            action.play = true;
            break;
        case kStateEvaluate:
            m_p.game.m_score[m_p.game.m_nPly] = g_nEngineScore;
            g_nCtrlState = kStateIdle;
            break;
        case kStateFlaggedInSearch:
            action.play = true;
            break;
        case kStateFlaggedInThought:
            g_bPlayFlaggedMove = PseudoLegal(ctrl.m_nFlaggedMove) ? 1 : 0;
            action.move = ctrl.m_nFlaggedMove;
            answer.engineAnswer = false;
            ctrl.m_nFlaggedMove = 0;
            g_nCtrlState = ctrl.m_bAnalysis || g_bManualPlay ? kStateThinkOnly : kStateIdle;
            answer.ponder = 0;
            action.play = true;
            break;
        case kStateChangeMove:
            m_searchCmd.clear();
            m_p.game.AppendSearchMoves(static_cast<MOVE>(answer.best), m_searchCmd);
            answer.ponder = 0;
            break;
        case kStateStopping:
            Drain();
            g_nBestMoveSide = 0;
            ctrl.m_bGameStopped = 0;
            return TurnEnd::RequestPhase;
        default:
            action.play = action.move != 0 || g_nDrawResign != 0;
            break;
    }
    return std::nullopt;
}

// Analysis goes on thinking; an engine that ponders without a move to ponder on waits for the
// opponent.
void ControlThread::SettleStateAfterTurn(int ponderMove) {
    const CEngineCtrl& ctrl = m_p.ctrl;
    if (g_nCtrlState == kStateChangeMove) return;
    if (ctrl.m_bAnalysis) {
        g_nCtrlState = kStateThinkOnly;
    } else if (ctrl.m_bPonder && ctrl.m_bDePonder && ponderMove == 0 && EnginesPlayOnlyOpponent()) {
        g_nCtrlState = kStateWaitOpponent;
    }
}

// Plays the turn's move; the turn's end when the move ended the game or the turn.
std::optional<ControlThread::TurnEnd> ControlThread::PlayAnswer(int move, int& ponder) {
    CEngineCtrl& ctrl = m_p.ctrl;
    if (ctrl.m_nEngineSides == SIDE_BOTH) {
        g_bPlayFlaggedMove = 0;
        ponder = 0;
    }
    int result = PlayMove(static_cast<unsigned>(move), g_nEngineScore, g_bPlayFlaggedMove != 0);
    if (result == 0) result = JudgeUserWithoutMove();
    g_nGameResult = result;
    if (result > 0) return EndGame();
    ClearMoveNow();
    g_bTimeUp = 0;
    if (g_nCtrlState != kStateChangeMove) g_nCtrlState = kStateIdle;
    // The move left the mover's king open to the engine's side, which takes it. A judged game never
    // gets here that way: the move that left the king attacked has lost already.
    if (const std::optional<int> capture = OwnKingCapture(g_bLinkActive != 0)) {
        g_nGameResult = *capture;
        return *capture > 0 ? EndGame() : LeaveTurn();
    }
    if (KingMissing() || g_nDrawResign != 0) return LeaveTurn();
    SettleStateAfterTurn(ponder);
    if (ctrl.m_bPonder) {
        if (EnginesPlayOnlyOpponent() && PseudoLegal(ponder)) {
            if (g_nCtrlState != kStateChangeMove) g_nCtrlState = kStatePondering;
        } else {
            ponder = 0;
        }
    } else if (ctrl.m_bAnalysis && g_nCtrlState != kStateChangeMove) {
        g_nCtrlState = kStateThinkOnly;
    }
    ctrl.m_nPonderMove = ponder;
    return std::nullopt;
}

// The move ended the game; a league hears of it and sets up its next game.
ControlThread::TurnEnd ControlThread::EndGame() {
    CEngineCtrl& ctrl = m_p.ctrl;
    g_bPlayFlaggedMove = 0;
    ctrl.m_nFlaggedMove = ctrl.m_nStopMove = 0;
    ClearMoveNow();
    g_bTimeUp = 0;
    if (g_bLeagueRunning) {
        ctrl.m_bThreadPaused = 1;
        platform::MainBus().Send(m_p.services.leaguePane, platform::UM_LEAGUE_GAMEOVER);
        if (g_bQuit) return TurnEnd::Quit;
    }
    ctrl.m_bPonder = 0;
    ctrl.m_nEngineSides = 0;
    g_nCtrlState = kStateIdle;
    ClearOpponentTimeLines();
    return LeaveTurn();
}

// The end stopped a search in the opponent's time: its lines follow a move that was never played
// and have nothing to say about the finished game, so the analysis pane lets them go. (The
// search has drained by now; no later update brings them back.)
void ControlThread::ClearOpponentTimeLines() {
    const std::vector<ENGINE_INFO>& records = g_engineInfo.Records();
    if (!std::any_of(records.begin(), records.end(), InOpponentsTime)) return;
    g_engineInfo.Clear();
    if (m_p.services.analysisPane)
        platform::MainBus().Post(m_p.services.analysisPane, platform::UM_ENGINEINFO_CLEAR, 0, 0);
}

ControlThread::TurnEnd ControlThread::EndTurn(const TurnAnswer& answer) {
    CEngineCtrl& ctrl = m_p.ctrl;
    if (g_nCtrlState != kStateChangeMove) {
        if (answer.newMove && ctrl.m_bPonder && ctrl.m_bDePonder && ctrl.m_nPonderMove == 0 &&
            EnginesPlayOnlyOpponent())
            g_nCtrlState = kStateWaitOpponent;
        // The engine of the side that waits works on after a book or cloud move when "Work"
        // is on, and rests otherwise.
        if (!ctrl.m_bAnalysis && EnginesPlayOnlyOpponent()) {
            const bool work = ctrl.m_bookSet.Work != 0;
            if (answer.bookMove && work)
                g_nCtrlState = kStateWaitOpponent;
            else if (!work && g_nCtrlState != kStatePondering)
                g_nCtrlState = kStateIdle;
        }
    }
    g_bPlayFlaggedMove = 0;
    g_bLinkMovePending = 0;
    ctrl.m_nFlaggedMove = ctrl.m_nStopMove = 0;
    Breathe();
    TacticsCheck(false);
    return g_nCtrlState == kStateQuit || g_bQuit ? TurnEnd::Quit : TurnEnd::NextTurn;
}

// A side without a move loses when its turn comes round: the engine's turn plays the no-move
// value for it. The user's side gets no turn of the engine loop unless an engine thinks in the
// opponent's time, so after a move that leaves the user mated or stalemated the no-move value is
// played at once, and the game ends as any other does.
int ControlThread::JudgeUserWithoutMove() {
    CEngineCtrl& ctrl = m_p.ctrl;
    CChessGame& game = m_p.game;
    if ((ctrl.m_nEngineSides & game.m_nSide) || ctrl.m_bGameStopped || ctrl.m_bAnalysis || g_bManualPlay ||
        g_bLinkActive || g_bOnlineGame || g_nDrawResign != 0) {
        return 0;
    }
    EnsureMoveList();
    if (game.m_nMoves >= 1) return 0;
    return PlayMove(kNoMove, 0, false);
}

// ---- The move handler ----

// Moves that end a game are played during the engine wait too: the opponent's move the engine
// pondered on, a move made while it worked. Its search would go on while the verdict's box waits
// for the user. Told here, the wait reads the search's answer next, and the turn drops it.
void ControlThread::StopSearchAtGameEnd() {
    CEngineCtrl& ctrl = m_p.ctrl;
    if (m_waitAnswer == nullptr || *m_waitAnswer != 0 || ctrl.m_bStopSent) return;
    ctrl.StopSearch();
    ctrl.m_bStopSent = 1;
}

// The handler reads and writes the program's shared words and the controller's own words
// itself, so a word another thread sets while it runs is seen by both sides.
int ControlThread::PlayMove(unsigned move, int score, bool flagged) {
    return m_p.handler.PlayMove(move, score, flagged);
}

}  // namespace control
