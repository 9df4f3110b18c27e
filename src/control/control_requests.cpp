// The control thread's request phase and the pending move with pondering.
#include "control/control_thread.h"
#include "control/link_words.h"
#include "core/chess_types.h"

#include <algorithm>

#include "base/ctrl_states.h"
#include "base/request_codes.h"
#include "base/shared_words.h"
#include "control/ctrl_traces.h"
#include "core/engine_lines.h"
#include "engine/engine_output.h"
#include "online/yt_session.h"
#include "platform/format_text.h"
#include "platform/timings.h"
#include "platform/window_messages.h"
#include "play/verdict_texts.h"

namespace control {

// ---- Request phase ----

void ControlThread::RequestPhase() {
    CEngineCtrl& ctrl = m_p.ctrl;
    g_bPlayFlaggedMove = 0;
    ctrl.m_nFlaggedMove = ctrl.m_nStopMove = 0;
    g_nBestMoveSide = 0;
    ctrl.m_bGameStopped = 0;
    g_bLinkMovePending = 0;
    ResumeValues resume{ctrl.m_bAnalysis, ctrl.m_nEngineSides, ctrl.m_bPonder, g_nCtrlState};

    // A request code, a link request or an online request is the whole phase: what it did to
    // the engines stands, nothing is resumed.
    if (const int code = ReadLocked(g_csRequest, g_nCtrlEvent)) {
        g_bCtrlBusy = 1;
        EventRequest(code);
        ClearServedRequest(g_csRequest, g_nCtrlEvent, code);
        return;
    }
    if (const int link = ReadLocked(g_csRequest, g_nLinkRequest)) {
        g_bCtrlBusy = 1;
        LinkRequest(link);
        ClearServedRequest(g_csRequest, g_nLinkRequest, link);
        return;
    }
    if (const int online = ReadLocked(g_csRequest, g_nOnlineRequest)) {
        g_bCtrlBusy = 1;
        OnlineRequest(online);
        ClearServedRequest(g_csRequest, g_nOnlineRequest, online);
        return;
    }
    OtherRequests(resume);
    Resume(resume);
}

// The screen link asks for its start, its end or the next game (the link itself acts on the
// commands sent here).
void ControlThread::LinkRequest(int code) {
    CEngineCtrl& ctrl = m_p.ctrl;
    platform::MessageBus& bus = platform::MainBus();
    const ControlServices& s = m_p.services;
    switch (code) {
        case kLinkPlayRed:
            bus.SendCommand(s.frame, platform::ID_LINK_RED);
            break;
        case kLinkPlayBlack:
            bus.SendCommand(s.frame, platform::ID_LINK_BLACK);
            break;
        case kLinkStart:
            bus.SendCommand(s.document, platform::ID_LINK_START);
            break;
        case kLinkGeneric:
            bus.SendCommand(s.document, platform::ID_LINK_GENERIC);
            break;
        case kLinkEnd:
            EndLinkPlay(ctrl, s.link, m_p.flags);
            // The linked game ends with the link: its clock has no game left to time.
            if (m_p.clocks.IsClockRunning()) m_p.clocks.StopClock(-1);
            break;
        case kLinkNextGame:
            if (s.continueLinkGame) s.continueLinkGame();
            break;
        default:
            break;
    }
}

// The requests of the document, analysis, engine sides, engine shifts, settings and navigation
// words, each in turn.
void ControlThread::OtherRequests(ResumeValues& resume) {
    CEngineCtrl& ctrl = m_p.ctrl;
    platform::MessageBus& bus = platform::MainBus();
    if (const int newDocument = ReadLocked(g_csRequest, g_bNewDocument)) {
        g_bCtrlBusy = 1;
        if (g_bLinkActive) {
            ctrl.m_bGameStopped = 1;
            EndLinkPlay(ctrl, m_p.services.link, m_p.flags);
        }
        if (m_p.services.newGame) m_p.services.newGame();
        bus.SendCommand(m_p.services.view, platform::ID_VIEW_NEWPOSITION);
        resume = {};
        ClearServedRequest(g_csRequest, g_bNewDocument, newDocument);
    }
    if (const int request = ReadLocked(g_csRequest, g_nAnalysisRequest)) {
        g_bCtrlBusy = 1;
        AnalysisRequest(request, resume);
        ClearServedRequest(g_csRequest, g_nAnalysisRequest, request);
    }
    if (const int side = ReadLocked(g_csRequest, g_nEngineSideRequest)) {
        g_bCtrlBusy = 1;
        m_p.searchTimer.Stop();
        if (side == SIDE_BLACK || side == SIDE_RED) {
            ToggleEngineSide(side);
            resume.sides = ctrl.m_nEngineSides;
            resume.analysis = 0;
            resume.ponder = ctrl.m_bPonder;
            resume.state = g_nCtrlState;
        }
        ClearServedRequest(g_csRequest, g_nEngineSideRequest, side);
    }
    if (const int opened = ReadLocked(g_csRequest, g_bDocOpened)) {
        g_bCtrlBusy = 1;
        // The document tells the view of the new game itself (it may turn the board after).
        if (m_p.services.openDocument)
            m_p.services.openDocument();
        else
            bus.SendCommand(m_p.services.view, platform::ID_VIEW_NEWPOSITION);
        // A record is opened to be read: the engines that played before do not play on from its
        // end, so the user can step through it and it stays as it was saved. Engine play starts
        // again only when the user gives an engine a side.
        resume = {};
        ClearServedRequest(g_csRequest, g_bDocOpened, opened);
    }
    if (g_bRedEngineLost || g_bBlackEngineLost) ReloadLostEngines(resume.state);
    if (const int shift = ReadLocked(g_csEngineShift, g_bEngineShift)) {
        g_bCtrlBusy = 1;
        EngineShift(resume);
        ClearServedRequest(g_csEngineShift, g_bEngineShift, shift);
    }
    if (const int humanMachine = ReadLocked(g_csHumanMachine, g_bHumanMachine)) {
        g_bCtrlBusy = 1;
        HumanMachine(resume);
        ClearServedRequest(g_csHumanMachine, g_bHumanMachine, humanMachine);
    }
    if (const int navigate = ReadLocked(g_csRequest, g_bUserNavigate)) {
        g_bCtrlBusy = 1;
        NavigationRequest(resume);
        ClearServedRequest(g_csRequest, g_bUserNavigate, navigate);
    }
    g_bWaitIdle = 0;
    if (const int request = ReadLocked(g_csRequest, g_nSettingsRequest)) {
        g_bCtrlBusy = 1;
        if (request == kSettingsReload) {
            ReloadSettings();
        } else if (request == kSettingsThreads) {
            // The thread count changed: the document sends the engines their options again.
            // Sent, not posted: the options go out now, before a search starts again.
            bus.SendCommand(m_p.services.frame, platform::ID_ENGINE_OPTIONS_REFRESH);
        }
        ClearServedRequest(g_csRequest, g_nSettingsRequest, request);
    }
}

// Carries out a request code of g_nCtrlEvent.
void ControlThread::EventRequest(int code) {
    platform::MessageBus& bus = platform::MainBus();
    const ControlServices& s = m_p.services;
    switch (code) {
        case kRequestQuit:
            m_p.ctrl.m_bAnalysis = 0;
            m_p.ctrl.m_nEngineSides = 0;
            m_p.ctrl.m_bPonder = 0;
            break;
        case kRequestLoadEngine:
            bus.SendCommand(s.frame, platform::ID_ENGINE_LOADDLG);
            break;
        case kRequestUnloadEngine:
            bus.SendCommand(s.frame, platform::ID_ENGINE_UNLOADDLG);
            break;
        case kRequestLeagueNew:
            bus.SendCommand(s.leaguePane, platform::ID_LEAGUE_NEW);
            break;
        case kRequestLeaguePause:
            bus.SendCommand(s.leaguePane, platform::ID_LEAGUE_PAUSE);
            break;
        case kRequestLeagueOpen:
            bus.SendCommand(s.leaguePane, platform::ID_LEAGUE_OPEN);
            break;
        case kRequestManagerRemove:
            bus.Post(s.engineManager, platform::UM_ENGINEMGR_REMOVE);
            break;
        case kRequestManagerLoadRed:
            bus.Post(s.engineManager, platform::UM_ENGINEMGR_LOADRED);
            break;
        case kRequestManagerLoadBlack:
            bus.Post(s.engineManager, platform::UM_ENGINEMGR_LOADBLACK);
            break;
        case kRequestLeagueEngines:
            bus.PostCommand(s.leaguePane, platform::ID_LEAGUE_ENGINELIST);
            break;
        case kRequestTakeBack:
            TakeBack();
            break;
        case kRequestAnalyzeGame:
            bus.SendCommand(s.frame, platform::ID_ANALYZE_GAME);
            break;
        case kRequestEvaluate:
            BeginThinking(kThinkEvaluate);
            break;
        case kRequestBoardEdit:
            if (s.toggleBoardEdit) s.toggleBoardEdit();
            break;
        case kRequestRelayMove:
            SynchroniseBoards();
            break;
        case kRequestLanGameEnd:
            ServeLanGameEnds();
            break;
        case kRequestClockRunOut:
            JudgeRunOutClock();
            break;
        case kRequestBoardClick:
            if (s.processBoardClick) {
                const int result = s.processBoardClick();
                if (result == kClickAnalyseMarked) m_p.game.m_bOnlyMarked = m_p.ctrl.m_bAnalysis = 1;
            }
            break;
        default:
            break;
    }
}

// Against an engine the user takes back down to a move of their own: stepping back over the
// engine's answer alone would have the engine play it again at once.
void ControlThread::TakeBack() {
    platform::MessageBus& bus = platform::MainBus();
    bus.SendCommand(m_p.services.view, platform::ID_VIEW_TAKEBACK);
    const int sides = m_p.ctrl.m_nEngineSides;
    const bool oneEngineToMove = (sides == SIDE_RED || sides == SIDE_BLACK) && (sides & m_p.game.m_nSide) != 0;
    if (oneEngineToMove && m_p.game.m_nPly > 1) bus.SendCommand(m_p.services.view, platform::ID_VIEW_TAKEBACK);
}

// Loads again the engine of each side whose process died; a failure shows in the caption.
void ControlThread::ReloadLostEngines(int& resumeState) {
    CEngineCtrl& ctrl = m_p.ctrl;
    g_bCtrlBusy = 1;
    // A league game is lost by the side whose engine died, and the league goes on with its next
    // game instead of reloading an engine that may die again.
    if (g_bLeagueRunning && g_nGameResult == 0 && ctrl.m_nEngineSides == SIDE_BOTH) {
        const bool red = g_bRedEngineLost != 0, black = g_bBlackEngineLost != 0;
        for (int side : {SIDE_RED, SIDE_BLACK})
            if (side == SIDE_RED ? red : black) ctrl.QuitEngine(side);
        g_bRedEngineLost = 0;
        g_bBlackEngineLost = 0;
        const int result = red && black ? RESULT_DRAW : red ? RESULT_BLACKWIN : RESULT_REDWIN;
        const int loser = red ? 1 : 0;
        // The game ends as any other: the verdict goes into the record, the report and the log.
        m_p.handler.EndGameWith(result, red && black ? std::string(play::kBothEnginesDied)
                                                     : platform::FormatText(play::kEngineDied, play::kSideNames[loser],
                                                                            play::kSideNames[1 - loser]));
        ctrl.m_bThreadPaused = 1;
        platform::MainBus().Send(m_p.services.leaguePane, platform::UM_LEAGUE_GAMEOVER);
        ctrl.m_nEngineSides = 0;
        resumeState = g_nCtrlState = kStateIdle;
        return;
    }
    struct Lost {
        std::atomic<int>& flag;
        int side;
        const char* failure;  // GBK
    };
    const Lost lost[] = {
        {g_bRedEngineLost, SIDE_RED, "红方引擎重载失败!"},
        {g_bBlackEngineLost, SIDE_BLACK, "黑方引擎重载失败!"},
    };
    for (const Lost& l : lost) {
        if (!l.flag) continue;
        const int n = SideIndex(l.side);
        ReloadMark& mark = m_lastReload[n];
        // Loaded again and dead again in the same position: it would die at every start, and
        // the busy window of each reload would keep the user out of the program for good.
        const bool diedHereBefore = mark.set && mark.ply == m_p.game.m_nPly && mark.key == m_p.game.m_key;
        bool loaded = false;
        if (!diedHereBefore) {
            const CPlayer player = ctrl.m_cur[n];
            ShowBusyWindow(true);
            loaded = ctrl.LoadEngine(l.side, player.m_nProtocol, player.m_strPath, nullptr) > 0;
            ShowBusyWindow(false);
        }
        mark = {loaded, m_p.game.m_nPly, m_p.game.m_key};
        if (!loaded) {
            l.flag = 0;
            if (m_p.services.setCaption) m_p.services.setCaption(l.failure);
            continue;
        }
        if (l.side == SIDE_RED && resumeState == kStatePondering) resumeState = kStateIdle;
    }
    // With no engine left nothing analyses or plays: the board is the user's again, and the
    // analysis switch, which needs an engine to be turned off, is off.
    if (!ctrl.IsEngineLoaded(0) && !ctrl.IsEngineLoaded(1)) {
        ctrl.m_bAnalysis = 0;
        ctrl.m_nEngineSides = 0;
        ctrl.m_bPonder = 0;
        resumeState = g_nCtrlState = kStateIdle;
    }
}

void ControlThread::NavigationRequest(ResumeValues& resume) {
    const ControlServices& s = m_p.services;
    CEngineCtrl& ctrl = m_p.ctrl;
    GotoPlyRequest request;
    {
        std::lock_guard lock(g_csRequest);
        if (s.gotoPlyRequest) request = s.gotoPlyRequest();
    }
    const bool nobodyElseDrives = (!g_bLinkActive && !g_bOnlineGame) || g_bManualPlay;
    if (s.gotoPlyRequest && request.ply != m_p.game.m_nPly && ctrl.m_nEngineSides != SIDE_BOTH && nobodyElseDrives) {
        // While an engine plays a side the view takes the move back itself.
        if (ctrl.m_nEngineSides != 0)
            platform::MainBus().SendCommand(m_p.services.view, platform::ID_VIEW_TAKEBACK);
        else if (s.gotoPly)
            s.gotoPly(request);
        if (request.setEngine && EnginesPlayOnlyOpponent()) resume.state = kStateWaitOpponent;
    }
    const int sides = ctrl.m_nEngineSides;
    if (resume.state == kStateWaitOpponent && (sides & m_p.game.m_nSide)) resume.state = kStateIdle;
}

void ControlThread::Resume(const ResumeValues& resume) {
    CEngineCtrl& ctrl = m_p.ctrl;
    if (!ctrl.IsEngineLoaded(0) && !ctrl.IsEngineLoaded(1)) return;
    if (g_bQuit) {
        g_nCtrlState = kStateQuit;
        ctrl.m_bThreadPaused = 1;
    } else if (g_bWaitIdle) {
        ctrl.m_bThreadPaused = 1;
    } else if (g_nCtrlState == kStateStopping) {
        ctrl.m_bThreadPaused = 1;
        g_nCtrlState = kStateIdle;
    } else if (g_bLeagueRunning && g_nGameResult) {
        ctrl.m_bThreadPaused = 1;
    } else {
        ctrl.m_bThreadPaused = 0;
        ctrl.m_bAnalysis = resume.analysis;
        ctrl.m_nEngineSides = resume.sides;
        ctrl.m_bPonder = resume.ponder;
        g_nCtrlState = resume.state;
        // The engine that waits for the user's move works meanwhile: pondering without a move to
        // ponder on, or in the book plies with "Work" on.
        if (!PseudoLegal(ctrl.m_nPonderMove) && EnginesPlayOnlyOpponent() &&
            ((ctrl.m_bPonder && ctrl.m_bDePonder) || (EnginesWork() && m_p.game.m_nPly <= ctrl.m_bookSet.use.BookPly)))
            g_nCtrlState = kStateWaitOpponent;
        if (ctrl.m_bAnalysis && ctrl.m_nEngineSides == 0) g_nCtrlState = kStateThinkOnly;
    }
    g_bRedEngineLost = 0;
    g_bBlackEngineLost = 0;
}

// ---- Pending move ----

int ControlThread::SetPendingMove(int move, int flag) {
    CEngineCtrl& ctrl = m_p.ctrl;
    ctrl.m_nPendingMove = move;
    ctrl.m_bPendingFlag = flag;
    if (g_nCtrlState == kStatePondering && move != ctrl.m_nPonderMove) ctrl.m_nPonderMove = 0;
    g_ctrlWake.Set();
    return (move & ~0xFF) | (flag & 0xFF);
}

void ControlThread::ApplyPendingMove(bool duringWait) {
    CEngineCtrl& ctrl = m_p.ctrl;
    OnlineCatchUp();
    const PendingMove pending{ctrl.m_nPendingMove, ctrl.m_bPendingFlag != 0, g_bCtrlBusy != 0, duringWait};
    ctrl.m_bStopSent = 0;
    if (pending.flag && (ctrl.IsEngineLoaded(0) || ctrl.IsEngineLoaded(1))) BackToSyncedPly();
    if (!ctrl.IsEngineLoaded(0) && !ctrl.IsEngineLoaded(1))
        PlayWithoutEngines(pending);
    else if (TakePendingMove(pending))
        HandOnPendingMove(pending);
    CheckLanClaims();
    AskToJudgeRunOutClock();
    platform::PumpMessagesWait(g_nCtrlState == kStatePondering ? 1 : 0);
}

// The other board's move (or its empty move, which asks for nothing else) follows the position
// both sides last agreed on: a move of ours played since, or the user's stepping through the
// record, is undone there and the record cut, and the link compares against that position again.
void ControlThread::BackToSyncedPly() {
    if (!g_bLinkActive && !g_bOnlineGame) return;
    const int ply = g_nSyncPly;
    if (ply == m_p.game.m_nPly) return;
    const ControlServices& s = m_p.services;
    if (s.gotoPly) s.gotoPly({ply, 1, 1});
    if (s.cutRecord) s.cutRecord();
    if (g_bLinkWatch || g_bOnlineWatch) g_bRelayMoves = 0;
    if (g_bLinkActive) s.link.call(s.link.copyBoard);
    m_p.flags.Publish(m_p.game);
}

// Board synchronisation was switched on: the game goes back to the ply both boards last agreed on
// (for a platform game no further than the platform's own count) and the record is cut there; an
// observer relays nothing, and the link compares from the main game's board again.
void ControlThread::SynchroniseBoards() {
    if (!g_bLinkActive && !g_bOnlineGame) return;
    const ControlServices& s = m_p.services;
    int ply = g_nSyncPly;
    if (g_bOnlineGame) ply = std::max(1, std::min(ply, online::g_ytSession.m_nLastMoveNo.load()));
    if (ply != m_p.game.m_nPly) {
        if (s.gotoPly) s.gotoPly({ply, 1, 1});
        if (s.cutRecord) s.cutRecord();
    }
    if (g_bLinkWatch || g_bOnlineWatch) g_bRelayMoves = 0;
    if (g_bLinkActive) s.link.call(s.link.copyBoard);
    m_p.flags.Publish(m_p.game);
}

// With no engine loaded the user's own move is played at once: no engine is there to wait for,
// and the board must not go dead for a user who has none yet, unloaded them, or whose only
// engine died. A linked board's or the platform's move needs the engine's game, as before.
void ControlThread::PlayWithoutEngines(const PendingMove& pending) {
    CEngineCtrl& ctrl = m_p.ctrl;
    if (pending.flag || g_bLinkActive || g_bOnlineGame || pending.move == 0) return;
    ctrl.m_nPendingMove = 0;
    if (!PseudoLegal(pending.move)) return;
    ctrl.m_nUserMove = pending.move;
    ctrl.m_nFlaggedMove = 0;
    PlayMove(static_cast<unsigned>(pending.move), 0, false);
}

// False when there is no move to hand on now; otherwise the move becomes the user's or the
// flagged move.
bool ControlThread::TakePendingMove(const PendingMove& pending) {
    CEngineCtrl& ctrl = m_p.ctrl;
    // An empty move asked only for the way back to the agreed ply; it is dropped with its flag.
    // Only the move read is dropped: the window's and the LAN session's threads hand moves in
    // without this thread's lock, and a plain clear here wiped a move handed in since the word was
    // read (a LAN peer's move, never sent again: both games stalled).
    if (!PseudoLegal(pending.move)) {
        int handedIn = pending.move;
        if (ctrl.m_nPendingMove.compare_exchange_strong(handedIn, 0) && pending.flag) ctrl.m_bPendingFlag = 0;
        return false;
    }
    const int state = g_nCtrlState;
    if ((state == kStateUserMove || state == kStatePonderHit || state == kStatePonderMiss ||
         state == kStateFlaggedInSearch || state == kStateFlaggedInThought) &&
        !OtherPartysMove(pending.move)) {
        return false;  // the previous move is still in hand
    }
    // A search stopped for a request leaves the thread stopping until the request is served; the
    // move handler refuses every move meanwhile, and a move taken now would be lost (a LAN peer's
    // is never sent again, and both games stall). It waits for the request.
    if (state == kStateStopping) return false;
    if (pending.flag) {
        ctrl.m_nFlaggedMove = pending.move;
        ctrl.m_nUserMove = 0;
        if (g_bOnlineGame) ctrl.m_nOnlineMove = pending.move;
    } else {
        ctrl.m_nUserMove = pending.move;
        ctrl.m_nFlaggedMove = 0;
    }
    return true;
}

void ControlThread::HandOnPendingMove(const PendingMove& pending) {
    const CEngineCtrl& ctrl = m_p.ctrl;
    const int state = g_nCtrlState;
    if (ctrl.m_bAnalysis || g_bManualPlay || state == kStateThinkOnly || state == kStateWaitOpponent) {
        MoveWhileThinking(pending);
    } else if (OtherPartysMove(pending.move)) {
        OtherPartyMove(pending.move, pending.flag ? 1 : 0, pending.idle);
    } else if (!ctrl.m_bPonder) {
        MoveWithoutPondering(pending);
    } else if (ctrl.m_nPonderMove != 0 && pending.move != ctrl.m_nPonderMove) {
        PonderMiss(pending);
    } else if (ctrl.m_nPonderMove != 0) {
        PonderHit(pending);
    } else {
        MoveWithoutPonderMove(pending);
    }
}

void ControlThread::PlayPendingNow(const PendingMove& pending) {
    const int result = PlayMove(static_cast<unsigned>(pending.move), 0, pending.flag);
    if (pending.idle)
        AfterIdleMove();
    else if (result > 0 && pending.duringWait)
        SettleGameEndedInSearch();
}

// The move handler stopped the search at the game's end, before the end was told. Its answer is
// void, and nothing more goes to the engine: no "ponderhit", no position to ponder on, no move.
void ControlThread::SettleGameEndedInSearch() {
    CEngineCtrl& ctrl = m_p.ctrl;
    ctrl.m_nPonderMove = ctrl.m_nUserMove = ctrl.m_nFlaggedMove = ctrl.m_nStopMove = 0;
    ctrl.m_bPonder = 0;
    g_nCtrlState = kStateIdle;
}

// The search is stopped for the move; the trace is written once the state is set, before
// "stop" goes out.
void ControlThread::StopSearchFor(const PendingMove& pending, int newState, std::string_view trace) {
    CEngineCtrl& ctrl = m_p.ctrl;
    g_nCtrlState = newState;
    if (newState == kStateUserMove) {
        ctrl.m_nFlaggedMove = 0;
        ctrl.m_nUserMove = pending.move;
    }
    if (!trace.empty()) MoveTrace(trace);
    ctrl.StopSearch();
    ctrl.m_bStopSent = 1;
}

// The engine searches without playing: it is stopped, the move is played after its answer.
void ControlThread::MoveWhileThinking(const PendingMove& pending) {
    if (pending.duringWait) {
        StopSearchFor(pending, pending.flag ? kStateFlaggedInThought : kStateUserMove, pending.flag ? "" : "um1 ");
    } else {
        PlayPendingNow(pending);
    }
}

void ControlThread::MoveWithoutPondering(const PendingMove& pending) {
    const CEngineCtrl& ctrl = m_p.ctrl;
    if (pending.idle || ctrl.m_nEngineSides != SIDE_BOTH || g_bLinkActive || g_bOnlineGame) {
        MoveTrace("am1 ");
        if (!pending.flag && pending.duringWait) {
            StopSearchFor(pending, kStateUserMove);
            MoveTrace("am2 ");
        } else {
            PlayPendingNow(pending);
        }
    } else {
        StopSearchFor(pending, kStateUserMove);
        MoveTrace("um6 ");
    }
}

// The engine searched the wrong reply. The user's move is on the board already, so the stopped
// search's answer is void (state 6) and the next turn searches the position as it stands: taken
// as the user's move still to play (state 3), it would be dropped as no longer legal at every
// answer, and the engine's side would never move.
void ControlThread::PonderMiss(const PendingMove& pending) {
    const int result = PlayMove(static_cast<unsigned>(pending.move), 0, pending.flag);
    m_p.ctrl.m_nPendingMove = 0;
    if (pending.idle) {
        AfterIdleMove();
        return;
    }
    if (result > 0) return SettleGameEndedInSearch();
    if (!pending.flag) {
        m_p.ctrl.m_nFlaggedMove = 0;
        m_p.ctrl.m_nUserMove = pending.move;
    }
    StopSearchFor(pending, kStatePonderMiss, pending.flag ? "nohit1 " : "um4 ");
}

// The engine goes on searching the position it already has, unless the books answer the new
// position at once: its search is then stopped.
void ControlThread::PonderHit(const PendingMove& pending) {
    CEngineCtrl& ctrl = m_p.ctrl;
    const int result = PlayMove(static_cast<unsigned>(pending.move), 0, pending.flag);
    ctrl.m_nPendingMove = 0;
    ctrl.m_nFlaggedMove = ctrl.m_nStopMove = 0;
    // The engine searched the game's last position: it hears no "ponderhit".
    if (result > 0 && !pending.idle) return SettleGameEndedInSearch();
    EnsureMoveList();
    int reply = FindBookOrCloudMove(false);
    const int sides = ctrl.m_nEngineSides;
    if (!(sides && sides != OpponentOf(m_p.game.m_nSide) && PseudoLegal(reply) && !ctrl.m_bGameStopped)) reply = 0;
    if (pending.idle) {
        AfterIdleMove();
    } else if (reply) {
        g_nCtrlState = pending.flag ? kStateFlaggedInSearch : kStateUserMove;
        (pending.flag ? ctrl.m_nStopMove : ctrl.m_nUserMove) = reply;
        ctrl.StopSearch();
        ctrl.m_bStopSent = 1;
        if (!pending.flag) MoveTrace("um7 ");
    } else {
        g_nCtrlState = kStatePonderHit;
        ctrl.m_nStopMove = 0;
        // When no line of the engine has been read in this pass, "ponderhit" waits a while for
        // one; the wait looks again every 10 ms.
        const int waitMs = platform::programTimings().wait.ponderHitWaitMs;
        constexpr int kLookAgainMs = 10;
        for (int waited = 0; waited < waitMs && g_nBestMoveSide == 0; waited += kLookAgainMs) {
            Sleep(kLookAgainMs);
            platform::PumpMessagesWait(0);
        }
        // As with "go", the clock starts before the line leaves.
        m_p.clocks.StartEngineMove(SideIndex(m_p.game.m_nSide));
        ctrl.SendCommand("ponderhit");
        MoveTrace("hit1 ");
    }
}

// Pondering is on but the engine had no move to ponder on.
void ControlThread::MoveWithoutPonderMove(const PendingMove& pending) {
    CEngineCtrl& ctrl = m_p.ctrl;
    const int result = PlayMove(static_cast<unsigned>(pending.move), 0, pending.flag);
    if (pending.idle) {
        AfterIdleMove();
    } else if (result > 0) {
        SettleGameEndedInSearch();
    } else if (pending.flag) {
        g_nCtrlState = kStatePonderMiss;
        ctrl.StopSearch();
        ctrl.m_bStopSent = 1;
        MoveTrace("nohit2 ");
    } else {
        // Played already, as on a ponder miss: the waiting search's answer is void.
        ctrl.m_nFlaggedMove = 0;
        ctrl.m_nUserMove = pending.move;
        StopSearchFor(pending, kStatePonderMiss);
        MoveTrace("um5 ");
    }
}

// After a move played while the thread was idle: the engine's position follows the game and the
// clock of the side to move runs.
void ControlThread::AfterIdleMove() {
    CEngineCtrl& ctrl = m_p.ctrl;
    ctrl.m_nPendingMove = 0;
    if (ctrl.m_nEngineSides == 0) return;
    // An engine that waited for the opponent (state 21) now has its own turn: it must search to
    // play, not on without end as a waiting engine does.
    if (g_nCtrlState == kStateWaitOpponent && (ctrl.m_nEngineSides & m_p.game.m_nSide)) g_nCtrlState = kStateIdle;
    ChooseCommandSide();
    RebuildPositionCommand();
    if (!m_p.clocks.IsClockRunning() && !g_bOnlineGame && !g_bLinkActive && m_p.flags.lanConnected == 0)
        m_p.clocks.StartClock(SideIndex(m_p.game.m_nSide));
}

}  // namespace control
