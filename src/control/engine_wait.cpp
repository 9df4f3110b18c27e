// The engine wait loop: passes, request drains and the end of the wait.
#include "control/engine_wait.h"

#include "base/ctrl_states.h"
#include "base/request_codes.h"
#include "base/shared_words.h"
#include "core/notation.h"
#include "engine/engine_log.h"
#include "platform/ticks.h"
#include "platform/window_messages.h"

#include <chrono>
#include <cstring>

namespace control {

int WaitEngineMove(WaitContext& context, const int board[256], int sideIndex, int* answer, int* ponder, int* marked) {
    return EngineWait(context, board, sideIndex, answer, ponder, marked).Run();
}

EngineWait::EngineWait(WaitContext& context, const int board[256], int sideIndex, int* answer, int* ponder, int* marked)
    : m_ctx(context),
      m_game(*context.game),
      m_ctrl(*context.ctrl),
      m_services(context.services ? *context.services : m_none),
      m_board(board),
      m_sideIndex(sideIndex),
      m_answer(answer),
      m_ponder(ponder),
      m_marked(marked) {
    std::uint32_t legal[256];
    m_noLegalMove = m_game.GenLegalMoveCodes(legal) == 0;
}

bool EngineWait::HandleLine(const std::string& line) {
    m_lastLine = line;
    InterpretLine(line);
    return m_ended;
}

void EngineWait::Sleep(int ms) const {
    if (ms > 0) platform::SleepMs(static_cast<unsigned>(ms));
}

void EngineWait::Pump(int n) { platform::PumpMessagesWait(n); }

void Breathe() { platform::PumpMessagesWait(platform::MainBus().IsGuiThread() ? 1 : 0); }

// The engine being read is the command side's (ReadLine reads its pipe), also when one engine
// answers for both sides: its protocol and name are the ones that count.
const CPlayer& EngineWait::ReadPlayer() const {
    int side = m_ctrl.m_nCmdSide;
    return m_ctrl.m_cur[side == SIDE_BLACK || side == SIDE_RED ? side >> 5 : m_sideIndex & 1];
}

int EngineWait::Protocol() const { return ReadPlayer().m_nProtocol; }

bool EngineWait::CommandPipeAlive() const {
    int side = m_ctrl.m_nCmdSide;
    if (side != SIDE_BLACK && side != SIDE_RED) return false;
    int pipe = m_ctrl.m_cur[side >> 5].m_nPipeIndex;
    return pipe == 0 || pipe == 1;
}

bool EngineWait::PlayerSideToMove() const { return (m_ctrl.m_nEngineSides & m_game.m_nSide) != 0; }

void EngineWait::Trace(const char* label, int firstOverride, bool withoutState, int extra) {
    if (!m_ctrl.m_bLog) return;
    std::string text = "\r\n" + std::string(label) + " ";
    std::vector<int> values;
    if (!withoutState) values.push_back(firstOverride >= 0 ? firstOverride : g_nCtrlState.load());
    for (int v : {g_bLinkActive.load(), g_nLinkSide.load(), g_bOnlineGame.load(), g_nOnlineSide.load(),
                  m_ctrl.m_bPonder.load(), m_ctrl.m_nEngineSides.load(), m_ctrl.m_nCmdSide.load(), *m_answer, *m_ponder,
                  m_ctrl.m_bThreadPaused.load()}) {
        values.push_back(v);
    }
    if (extra >= 0) values.push_back(extra);
    for (std::size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + std::to_string(values[i]);
    text += "\r\n";
    m_ctrl.WriteLog(text, LOG_TRACE);
}

int EngineWait::Run() {
    Start();
    while (!m_ended) Pass();
    Finish();
    return g_nEngineScore;
}

void EngineWait::Start() {
    g_engineStatus.flags = SF_RESET;
    g_engineStatus.name = ReadPlayer().m_strName;
    // Posted with its copy: the search must not wait for a busy window thread to start.
    PostStatus();
    if (m_services.analysisPane) {
        g_engineInfo.Clear();
        std::memcpy(g_engineBestLine.board, m_board, sizeof g_engineBestLine.board);
    }
    m_lastLine.clear();
    *m_answer = 0;
    m_ctx.unreadableAnswer = false;
    m_stopsAtStart = m_ctrl.StopsWritten();
}

void EngineWait::Pass() {
    PostStatus();
    if (g_bEngineInfoDirty) PostInfoUpdate();
    if (RequestDrains() || m_ended) return;
    BoardClickAndSending();
    if (m_ended) return;

    const struct {
        std::atomic<int>* word;
        const char* trace;
        int first;
        bool withoutState;
    } words[] = {
        {&g_nOnlineRequest, "bYt", g_nOnlineRequest, false},
        {&g_nLinkRequest, "bConn", g_nLinkRequest, false},
        {&g_bNewDocument, "bNewGame", -1, true},
        {&g_nAnalysisRequest, "bAnalyze", -1, true},
        {&g_nEngineSideRequest, "bPlayer", -1, true},
        {&g_bDocOpened, "bOpen", -1, true},
    };
    for (const auto& w : words) {
        if (ReadLocked(g_csRequest, *w.word)) {
            m_ctrl.m_bThreadPaused = 1;
            Trace(w.trace, w.first, w.withoutState);
        }
    }
    // A window waits to load, quit or talk to an engine: the search stops and the thread parks.
    if (m_ctrl.m_access.ParkRequested()) m_ctrl.m_bThreadPaused = 1;
    if (m_ctrl.m_bThreadPaused) {
        Drain request;
        request.startTrace = ReadLocked(g_csRequest, g_nCtrlEvent) ? "bQuit" : nullptr;
        request.startTraceExtra = g_nCtrlEvent;
        request.trace1 = "bQuit1";
        request.trace2 = "bQuit2";
        request.setWaitState = true;
        request.longSettle = true;
        RunDrain(request);
        return;
    }

    ClockTest();
    if (g_bTimeUp) {
        bool linked = g_bLinkActive || g_bOnlineGame;
        if (linked && m_game.m_nPly != g_nSyncPly) {
            if (m_services.gotoPly) m_services.gotoPly(g_nSyncPly);
            if (m_services.truncateGame) m_services.truncateGame();
            if (g_bLinkWatch || g_bOnlineWatch) g_bRelayMoves = 0;
        }
        RunDrain({.startTrace = "Overtime", .trace1 = "Overtime1", .trace2 = "Overtime2"});
        return;
    }
    if (ReadLocked(g_csMoveNow, g_bMoveNow)) {
        RunDrain({.startTrace = "Immemove",
                  .trace1 = "Immemove1",
                  .trace2 = "Immemove2",
                  .longSettle = true,
                  .slowRestop = true});
        return;
    }
    {
        std::lock_guard lock(g_csPendingMove);
        if (m_services.applyPendingMove) m_services.applyPendingMove();
    }
    if (m_ctrl.m_bStopSent) {
        RunDrain(
            {.startTrace = "Handlestpost", .trace1 = "Handlestpost1", .trace2 = "Handlestpost2", .sendStop = false});
        return;
    }
    if (g_nCtrlState == kStatePondering && !m_ctrl.m_bPonder) {
        RunDrain({.startTrace = "Pondershift",
                  .trace1 = "Pondershift1",
                  .trace2 = "Pondershift2",
                  .target = DrainTarget::PonderEnd});
        return;
    }
    if (g_nCtrlState == kStateChangeMove) {
        RunDrain({.trace1 = "Changemove1", .trace2 = "Changemove2"});
        return;
    }
    if (m_ctrl.m_bForceDraw) {
        RunDrain({.trace1 = "Leaguedraw1", .trace2 = "Leaguedraw2"});
        return;
    }
    KingCaptures();
    if (m_ended) return;
    MainRead();
}

// The requests that stop the engine at once; true when one ran its drain.
bool EngineWait::RequestDrains() {
    if (ReadLocked(g_csEngineShift, g_bEngineShift)) {
        RunDrain({.startTrace = "Engineshift", .trace1 = "Engineshift1", .trace2 = "Engineshift2"});
        return true;
    }
    if (ReadLocked(g_csHumanMachine, g_bHumanMachine)) {
        RunDrain({.startTrace = "Manualshift", .trace1 = "Manualshift1", .trace2 = "Manualshift2"});
        return true;
    }
    if (ReadLocked(g_csRequest, g_bUserNavigate)) {
        RunDrain({.trace1 = "Gotopos1", .trace2 = "Gotopos2", .target = DrainTarget::DropAnswer});
        return true;
    }
    if (g_bQuit || g_nCtrlState == kStateQuitting) {
        RunDrain({.startTrace = "QuitGui", .trace1 = "QuitGui1", .trace2 = "QuitGui2"});
        return true;
    }
    if (g_bWaitIdle) {
        RunDrain({.trace1 = "Waitengine1", .trace2 = "Waitengine2", .setWaitState = true, .whileWaitIdle = true});
        return m_ended;  // a cleared flag lets the pass go on
    }
    return false;
}

void EngineWait::BoardClickAndSending() {
    int event = ReadLocked(g_csRequest, g_nCtrlEvent);
    if (event == kRequestBoardClick) {
        int result = m_services.processBoardClick ? m_services.processBoardClick() : 0;
        g_nClickResult = result;
        if (ClickHandled(result)) {
            m_ctrl.m_bThreadPaused = 0;
            std::lock_guard lock(g_csRequest);
            g_nCtrlEvent = kRequestNone;
        } else {
            m_ctrl.m_bThreadPaused = 1;
        }
    } else if (event == kRequestRelayMove && (g_bLinkActive || g_bOnlineGame) && m_game.m_nPly != g_nSyncPly) {
        m_ctrl.m_bThreadPaused = 1;
        RunDrain({.trace1 = "autosend1", .trace2 = "autosend2", .target = DrainTarget::DropAnswer});
    } else if (event != 0) {
        m_ctrl.m_bThreadPaused = 1;
    }
}

void EngineWait::ClockTest() {
    if (!PlayerSideToMove() || g_bManualPlay || m_ctrl.m_bAnalysis || g_nCtrlState == kStateWaitOpponent) return;
    bool online = g_bOnlineGame && m_sideIndex == 1 - g_nOnlineSide;
    bool linked = g_bLinkActive && m_sideIndex == g_nLinkSide;
    if (!(online || linked) || !m_ctx.clocks) return;
    CTimeCtrl& clock = *m_ctx.clocks;
    if (clock.IsTimeUp(m_sideIndex)) g_bTimeUp = 1;
    if (!clock.m_bOnlineClock) return;
    int seat = g_nOnlineSide;
    int seatLeft = seat == 0 || seat == 1 ? clock.m_nOnlineLeft[seat] : 0;
    bool autoLow = clock.m_bAutoTime && seatLeft > 0 && seatLeft <= clock.m_nAutoTime;
    if (clock.m_bAutoYTMode || autoLow) {
        clock.m_nSpentRed = clock.m_nBase[1] - clock.m_nLeft[1];
        clock.m_nSpentBlack = clock.m_nBase[0] - clock.m_nLeft[0];
    }
    int elapsed = static_cast<int>(clock.Now() - clock.m_dwMoveStart) + clock.m_nDelayTime;
    bool clockMode = m_services.isClockMode && m_services.isClockMode();
    if ((clock.m_bAutoTime && seatLeft > 0 && seatLeft < clock.m_nAutoTime && elapsed >= clock.m_nByoTime) ||
        (clockMode && clock.m_nStepTime > 0 && elapsed > clock.m_nStepTime)) {
        g_bTimeUp = 1;
    }
}

void EngineWait::KingCaptures() {
    int engines = m_ctrl.m_nEngineSides;
    if (!g_bLinkActive || !(engines == SIDE_BLACK || engines == SIDE_RED) || engines != m_game.m_nSide) return;
    if (MOVE capture = m_game.GetKingCapture()) {
        RunDrain({.startTrace = "kskmv", .trace1 = "kskmv1", .trace2 = "kskmv2", .kingMove = capture});
        return;
    }
    int opponent = OpponentOf(m_game.m_nSide);
    int checker = m_game.GetChecker(opponent);
    int king = m_game.m_pieceSquare[opponent];
    if (checker != 0 && king != 0) {
        RunDrain(
            {.startTrace = "Eatking", .trace1 = "Eatking1", .trace2 = "Eatking2", .kingMove = checker << 8 | king});
    }
}

void EngineWait::MainRead() {
    g_bEngineThinking = 1;
    if (!CommandPipeAlive()) {
        EndWait();
        return;
    }
    if (m_ctrl.ReadLine(m_line)) {
        const bool answer = m_line.rfind("bestmove", 0) == 0 || m_line.rfind("nobestmove", 0) == 0;
        m_answeredUnasked = HandleLine(m_line) && answer && m_ctrl.StopsWritten() == m_stopsAtStart;
        return;
    }
    if (*m_answer == 0) {
        // The window thread dispatches its messages meanwhile; the control thread has none, and
        // waits for the engine instead of sleeping, so that its answer is read as soon as it comes.
        if (platform::MainBus().IsGuiThread())
            Pump(1);
        else
            m_ctrl.WaitForOutput(1);
        Pump(0);
        return;
    }
    // An answer that is not to be played came: the engine goes on thinking until told otherwise.
    int state = g_nCtrlState;
    bool lost = m_sideIndex == 1 ? g_bRedEngineLost != 0 : g_bBlackEngineLost != 0;
    auto end = [this] {
        g_nBestMoveSide = 0;
        EndWait();
    };
    if (m_ctrl.m_bGameStopped || ReadLocked(g_csMoveNow, g_bMoveNow) || state == kStateEngineReload ||
        state == kStateUserMove || state == kStateQuitting || state == kStateStopping || g_bQuit || lost) {
        end();
        return;
    }
    Sleep(1);
    const std::string fromSecond = m_lastLine.size() > 1 ? m_lastLine.substr(1) : std::string();
    if (!m_ctrl.m_bAnalysis && !g_bManualPlay) {
        if (state != kStatePondering && state != kStateWaitOpponent && state != kStateThinkOnly) {
            end();
        } else if (fromSecond.find("readyok") != std::string::npos) {
            end();
        } else {
            Pump(0);
        }
    } else if (fromSecond.find("eadyok") != std::string::npos) {
        end();
    }
}

void EngineWait::RunDrain(const Drain& drain) {
    const WaitTimings& t = waitTimings();
    Sleep(t.stopSettleMs);
    if (drain.setWaitState) g_nCtrlState = kStateStopping;
    if (drain.sendStop) m_ctrl.StopSearch();
    if (drain.longSettle) Sleep(t.requestSettleMs);
    if (drain.startTrace) Trace(drain.startTrace, drain.startTraceExtra, false, drain.kingMove ? drain.kingMove : -1);

    int lines = 0;
    int polls = 0;
    const auto start = std::chrono::steady_clock::now();
    const auto giveUpAfter = std::chrono::milliseconds(t.drainGiveUpMs);
    while (*m_answer == 0 && CommandPipeAlive()) {
        if (drain.whileWaitIdle && !g_bWaitIdle) return;  // the waiter gave up: the pass goes on
        // An engine that ignores "stop" while it floods lines is given up like a silent one; a
        // program that quits waits only briefly, since the engines are ended right after.
        const auto spent = std::chrono::steady_clock::now() - start;
        if (spent > giveUpAfter || (g_bQuit && spent > std::chrono::milliseconds(t.quitDrainMs))) {
            GiveUpDrain(drain);
            return;
        }
        if (m_ctrl.ReadLine(m_line)) {
            m_lastLine = m_line;
            if (m_line.find("bestmove ") != std::string::npos) {
                switch (drain.target) {
                    case DrainTarget::Answer:
                        HandleAnswer(m_line);
                        break;
                    case DrainTarget::DropAnswer:
                        *m_answer = *m_ponder = m_ctrl.m_nPonderMove = 0;
                        break;
                    case DrainTarget::PonderEnd:
                        g_nCtrlState = kStateStopping;
                        *m_answer = *m_ponder = 0;
                        break;
                }
                EndWait();
                return;
            }
            Pump(1);
            if (++lines > t.linesBeforeRestop) {
                Sleep(drain.slowRestop ? t.moveNowRestopMs : t.stopSettleMs);
                m_ctrl.StopSearch();
                lines = 0;
            }
            continue;
        }
        Pump(0);
        Sleep(t.pollSleepMs);
        ++polls;
        if (polls % t.pollsBeforeRestop == 0) {
            m_ctrl.StopSearch();
            if (drain.longSettle && !drain.slowRestop) Sleep(t.requestSettleMs);
            if (drain.trace1) Trace(drain.trace1);
        }
        if (polls > t.pollsBeforeGiveUp) {
            GiveUpDrain(drain);
            return;
        }
    }
    // The answer came before, or the engine is gone: a king capture is played at once.
    if (drain.kingMove && m_services.playMove) {
        int side = m_game.m_nSide;
        if (side == SIDE_RED || side == SIDE_BLACK) {
            m_services.playMove(static_cast<MOVE>(drain.kingMove), side == SIDE_RED ? kMateScore : -kMateScore);
        }
        m_ctrl.m_bGameStopped = 1;
    }
    EndWait();
}

void EngineWait::GiveUpDrain(const Drain& drain) {
    Sleep(g_bQuit ? 0 : waitTimings().giveUpSleepMs);
    if (drain.trace2) Trace(drain.trace2);
    *m_answer = 0;
    EndWait();
}

void EngineWait::Finish() {
    DropLinesAfterTheWait();
    g_nBestMoveSide = 0;
    if (ReadLocked(g_csRequest, g_nAnalysisRequest) != kAnalysisChosenMove) m_game.m_bOnlyMarked = 0;
    if (*m_answer != 0) {
        g_engineStatus.moveText = MoveToChinese(static_cast<MOVE>(*m_answer), m_game.m_board);
        g_engineStatus.score = g_nEngineScore;
    }
    g_engineStatus.flags = SF_DEPTH | SF_SCORE | SF_TIME | SF_CURMOVE | SF_NPS;
    PostStatus();
    PostInfoUpdate();
    if (g_bLinkActive) {
        m_ctrl.m_nPendingMove = 0;
        m_ctrl.m_bPendingFlag = 0;
    }
}

// What the engine says after the wait is read and dropped, so that the next search does not take
// it for its own. An engine told "stop" may answer once more (a "stop" that crossed its own
// answer), and after another end of the wait its answer may still be on its way: a further line
// is waited for. An engine that gave its answer by itself has said all it owes: only the lines
// it has written meanwhile are dropped, and a line it is still writing is waited for until its
// end, so that a game between engines costs their thinking and no wait on each move.
void EngineWait::DropLinesAfterTheWait() {
    std::string line;
    const bool answeredUnasked = m_answeredUnasked && m_ctrl.StopsWritten() == m_stopsAtStart;
    if (answeredUnasked) {
        m_ctrl.DropWrittenLines();
        if (!m_ctrl.EngineMidLine()) return;
    }
    if (ReadEngineLineWait(m_ctrl, line)) m_ctrl.DropLeftoverLines();
}

}  // namespace control
