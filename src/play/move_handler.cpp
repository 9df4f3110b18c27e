#include "play/move_handler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/ctrl_states.h"
#include "core/chess_game.h"
#include "core/move_comment.h"
#include "core/notation.h"
#include "core/records/record.h"
#include "platform/blocking_socket.h"
#include "platform/prompter.h"
#include "platform/ticks.h"
#include "platform/window_messages.h"
#include "play/adjudication.h"
#include "play/move_times.h"
#include "play/play_clock.h"
#include "play/play_state.h"
#include "play/text_format.h"

namespace play {
namespace {

// Plies without capture after which a game is drawn whatever the rules say.
constexpr int kQuietPlyDraw = 1600;
// Plies at which a game ends because the record is full.
constexpr int kRecordEndPly = 2046;
constexpr const char* kLogColour = "008000";

}  // namespace

void PlayNeighbours::Sleep(int milliseconds) {
    if (milliseconds > 0) platform::SleepMs(static_cast<unsigned>(milliseconds));
}

bool MoveHandler::AdjudicatingMode() const {
    if (g_bLeagueRunning) return true;
    return !m_p.flags.OnlineEngaged() && !g_bLinkActive && m_p.controller.autoRule && !m_p.controller.analyzing;
}

bool MoveHandler::Refused(MOVE move, bool relayedIn) {
    const PlayFlags& f = m_p.flags;
    CChessGame& game = m_p.game;
    if (g_bQuit || g_nCtrlState == kStateQuit || g_nCtrlState == kStateStopping || m_p.controller.gameStopped)
        return true;
    const bool socketOpen = f.onlineSocketOpen != 0;
    if ((g_bLinkActive || socketOpen) && !game.IsPseudoLegal(move)) return true;
    if (socketOpen && game.ExposesKing(move)) return true;
    // A LAN peer's move is taken only when it is fully legal and moves a piece of the peer's own
    // side: a peer (or anyone on the port) could otherwise put any move into our game.
    if (relayedIn && f.lanConnected) {
        if ((game.GetMoveFlags(move) & (MF_ILLEGAL | MF_SUICIDE)) != 0) return true;
        if ((game.m_board[move >> 8 & 0xFF] >> 5 & 1) == f.lanSide) return true;
    }
    // The same move delivered twice is played once.
    return (game.m_history[game.m_nPly - 1] & 0xFFFF) == move;
}

bool MoveHandler::GivesUp(unsigned move, int moverIndex) {
    const CChessGame& game = m_p.game;
    const int moverCode = moverIndex ? SIDE_RED : SIDE_BLACK;
    if (game.m_nPly >= MAX_PLIES - 1 || (move & 0xFFFF) == 0xFFFF) return true;
    if ((moverCode & m_p.controller.engineSides) && !game.IsPseudoLegal(move & 0xFFFF)) return true;
    return g_nDrawResign != 0;
}

void MoveHandler::ChooseCommandSide() {
    const bool black = m_p.engines.IsEngineLoaded(0);
    const bool red = m_p.engines.IsEngineLoaded(1);
    const int sides = m_p.controller.engineSides;
    if (black && red) {
        m_p.controller.cmdSide = (sides == SIDE_RED || sides == SIDE_BLACK) ? sides : m_p.game.m_nSide;
    } else if (black) {
        m_p.controller.cmdSide = SIDE_BLACK;
    } else if (red) {
        m_p.controller.cmdSide = SIDE_RED;
    }
}

// The engine that was asked for this move is the one whose command side still stands; the next
// command side is chosen after it.
void MoveHandler::NoteEnginePlayer(int moverIndex, bool relayedIn) {
    const int moverCode = moverIndex ? SIDE_RED : SIDE_BLACK;
    if (relayedIn || !(m_p.controller.engineSides & moverCode)) return;
    m_p.flags.players.EnginePlayed(moverIndex, m_p.engines.PlayerName(m_p.controller.cmdSide >> 5 & 1));
}

// An engine that had a side but made no move for it (mated or giving up at once, or the game
// saved before its first move) is that side's player all the same.
void MoveHandler::NameEnginesWithoutMoves() {
    const int sides = m_p.controller.engineSides;
    for (int index : {0, 1}) {
        // The engine that had the side stands for it, before any name the game came with.
        if (!(sides & (index ? SIDE_RED : SIDE_BLACK)) || !m_p.flags.players.EngineOf(index).empty()) continue;
        // One engine loaded plays whichever sides engines have.
        const int engine = m_p.engines.IsEngineLoaded(index) ? index : 1 - index;
        if (m_p.engines.IsEngineLoaded(engine)) m_p.flags.players.EnginePlayed(index, m_p.engines.PlayerName(engine));
    }
}

void MoveHandler::SendLan(const std::string& line) {
    if (m_p.lanSocket == nullptr) return;
    std::string error;
    // The move stays played and shown; the LAN side learns of the broken link from the report.
    if (!SendLanLine(*m_p.lanSocket, line, &error)) m_p.neighbours.ReportFailure(error);
}

void MoveHandler::LanAndOnlineBookkeeping(MOVE move, int moverIndex) {
    PlayFlags& f = m_p.flags;
    // m_nLastPly still holds the record length before this move.
    f.ytRecordLen = m_p.game.m_nLastPly;
    if (f.lanSide == moverIndex && f.lanConnected && !f.lanIdle) {
        // Red's clock has normally run since the game began: starting it again would restart
        // the move under way and charge the first move nearly nothing.
        if (f.lanSide == 1 && m_p.game.m_nLastPly == 1 && !m_p.clock.Running()) m_p.clock.StartClock(1);
        // Stamped before the line leaves: the peer may answer before this thread goes on.
        m_p.clock.MoveSentToPeer(moverIndex);
        SendLan(LanMoveLine(move));
    }
    if (g_nSyncPly == 1 && g_bOnlineGame && !m_p.controller.analyzing && !g_bManualPlay) {
        g_bRelayMoves = 1;
    }
}

void MoveHandler::PostPanes() {
    auto& bus = m_p.bus;
    auto& w = m_p.windows;
    const CChessGame& game = m_p.game;
    if (g_bDrawArrow) bus.Post(w.frame, platform::UM_ENGINEBESTLINE, 0, 0);
    if (g_bOnlineGame) m_p.neighbours.InvalidateBoardCentre();
    // One copy for all panes; each message holds it until its pane has read it.
    const GameSnapshot snapshot = m_p.neighbours.SnapshotForPanes(game);
    const auto param = reinterpret_cast<platform::WParam>(snapshot.get());
    const int ply = snapshot->m_nPly;
    // The board first: the window thread draws it before it turns to the panes, whose queries
    // and text layouts take it longer than the board's own drawing. The panes read this same copy.
    bus.Post(w.view, platform::UM_SHOWMOVE, reinterpret_cast<platform::WParam>(&snapshot->m_history[ply - 1]), 1,
             snapshot);
    bus.Post(w.curve, platform::UM_CURVE_UPDATE, param, ply, snapshot);
    bus.Post(w.gameDb, platform::UM_DJK_QUERY, param, 0, snapshot);
    bus.Post(w.bookMoves, platform::UM_VYNMOVES_UPDATE, param, ply, snapshot);
    bus.Post(w.auxBook, platform::UM_VYNMOVES_UPDATE, param, ply, snapshot);
    // Announced first: a pane quick to read the message asks before the announcement otherwise.
    m_p.neighbours.CloudQueryOnItsWay(snapshot->m_key);
    if (!bus.Post(w.cloud, platform::UM_CLOUD_QUERY, param, 0, snapshot)) m_p.neighbours.CloudQueryDropped();
}

void MoveHandler::PostHistory() {
    // Its own copy: the move's comment and the record's length are written after the other panes'.
    const GameSnapshot shown = m_p.neighbours.SnapshotForPanes(m_p.game);
    m_p.bus.Post(m_p.windows.history, platform::UM_HISMOVE_SHOW, reinterpret_cast<platform::WParam>(shown.get()),
                 shown->m_nPly, shown);
}

void MoveHandler::ClaimAgainstOpponent(MOVE move, bool relayedIn) {
    const PlayFlags& f = m_p.flags;
    if (!f.ytAutoJudge || !g_bOnlineGame || g_bOnlineWatch || m_p.game.m_nLastPly <= 1 || !relayedIn) {
        return;
    }
    const auto claim = ClaimAgainstMove(m_p.game, move, g_nSyncPly, m_p.controller.naturalLimitPlies);
    if (claim && f.onlineSocketOpen) {
        m_p.neighbours.SendPlatformLine(JudgeLine(*claim, m_p.neighbours.PlatformMoveSuffix()));
    }
}

int MoveHandler::JudgeOrSwitchClock(int moverIndex, int captured, bool adjudicating, int& elapsed) {
    CChessGame& game = m_p.game;
    PlayFlags& f = m_p.flags;
    const int entry = game.m_nPly - 1;
    if (game.m_quietPlies[entry] >= kQuietPlyDraw) {
        game.m_moveTime[entry] = 0;
        return RESULT_DRAW;
    }
    // A new game's totals start afresh with its first move, before that move is charged: red's
    // first move counts against red's time like every other.
    const bool resetSpent = !g_bLeagueRunning && game.m_nPly == 2 && !g_bOnlineGame && !f.ytRecordView;
    if (resetSpent) m_p.clock.ResetSpentTotals();
    // A period due at the move's position begins before the move is charged, as it does where an
    // engine's go line for the move began it: the first move of a game, played by a person or a
    // LAN peer, counts in the first period instead of being forgotten with the moves before it.
    m_p.clock.BeginPeriodAt(entry);
    if (adjudicating) {
        AdjudicationRules rules;
        rules.naturalLimitPlies = m_p.controller.naturalLimitPlies;
        rules.askForBanMove = m_p.controller.askForBanMove;
        rules.autoRule = m_p.controller.autoRule;
        rules.leagueRunning = g_bLeagueRunning != 0;
        rules.gameFromFile = f.gameFromFile != 0;
        rules.engineSides = m_p.controller.engineSides;
        rules.onlineEngaged = f.OnlineEngaged();
        const int result = Adjudicate(game, captured, m_p.clock, rules, g_nDrawResign, m_text, elapsed);
        game.m_moveTime[entry] = elapsed;
        return result;
    }
    // Relay mode: the platform or the linked program judges; only the clock runs here.
    m_p.clock.SwitchClock(moverIndex, elapsed);
    const ClockValues clock = m_p.clock.Values();
    RelayClockInput in;
    in.moverIndex = moverIndex;
    in.linkActive = g_bLinkActive != 0;
    in.onlineGame = g_bOnlineGame != 0;
    in.engineSides = m_p.controller.engineSides;
    in.timeMode = clock.timeMode;
    in.elapsed = elapsed;
    in.plyAfterMove = game.m_nPly;
    in.previousEntryOfMove = game.m_moveTime[entry];
    in.entryOfMoveBefore = entry >= 1 ? game.m_moveTime[entry - 1] : 0;
    in.minMoveTime = clock.minMoveTime;
    in.delayCompensation = clock.delayCompensation;
    in.lastSleep = m_p.controller.lastSleep;
    const RelayClockResult out = RelayMoveTime(in);
    m_p.neighbours.Sleep(out.sleep);
    elapsed = out.elapsed;
    m_p.controller.lastSleep = out.lastSleep;
    if (out.usedTimeChange != 0) m_p.clock.AddUsedTime(moverIndex, out.usedTimeChange);
    game.m_moveTime[entry] = out.moveTime;
    return RESULT_NONE;
}

void MoveHandler::TellClocksOut() {
    if (m_p.game.m_nPly <= 2) m_clocksOutTold = false;
    // The platform and the linked program keep their own clocks; a game from a file is never
    // judged on time.
    if (m_clocksOutTold || m_p.flags.OnlineEngaged() || g_bLinkActive || m_p.flags.gameFromFile) return;
    const ClockValues clock = m_p.clock.Values();
    // Under a base time without byo-yomi a clock that reached 0 stays there; periods and
    // byo-yomi give each side time again.
    if (clock.timeMode != kModeSuddenDeath || clock.byoYomi > 0) return;
    for (int side : {0, 1})
        if (clock.spent[side] < clock.baseLimit[side]) return;
    m_clocksOutTold = true;
    m_p.bus.Post(m_p.windows.verdict, platform::UM_GAMEVERDICT, 0, 0, std::string(kBothClocksOut));
}

void MoveHandler::RelayToPlatform(MOVE move, int moverIndex, bool relayedIn) {
    PlayFlags& f = m_p.flags;
    if (!g_bOnlineGame) return;
    const int ply = m_p.game.m_nPly;
    if (g_bOnlineWatch) {
        if (relayedIn) g_nSyncPly = ply;
        return;
    }
    const bool normalPlay = !m_p.controller.analyzing && !g_bManualPlay;
    if (normalPlay) g_bRelayMoves = 1;
    if (relayedIn) {
        g_nSyncPly = ply;
        return;
    }
    if (!normalPlay && !g_bRelayMoves) return;
    const int sides = m_p.controller.engineSides;
    const bool engineToMove = sides != 0 && sides == m_p.game.m_nSide;
    const bool engineTest = normalPlay || !m_p.controller.analyzing;
    if ((engineTest && engineToMove) || !RelayInStep(g_nSyncPly, ply)) {
        // Not ours to send.
    } else if (g_nOnlineSide != 1 - moverIndex) {
        g_nSyncPly = ply;
    } else {
        if (f.onlineSocketOpen) {
            for (int attempt = 0; attempt < 3; ++attempt) {
                if (m_p.neighbours.SendPlatformLine(PlatformMoveText(move, m_p.neighbours.PlatformMoveSuffix()))) break;
            }
        }
        f.ytMoveWord = move;
        m_p.neighbours.RestartAutoSend(move);
        g_nSyncPly = ply;
    }
    if (!normalPlay && !f.keepAutoSend) g_bRelayMoves = 0;
}

void MoveHandler::InputOnLinkedBoard(MOVE move, bool relayedIn) {
    PlayFlags& f = m_p.flags;
    if (!g_bLinkActive) return;
    CChessGame& game = m_p.game;
    const int ply = game.m_nPly;
    if (g_bLinkWatch) {
        if (relayedIn) {
            m_p.neighbours.CopyBoardToLink(game, true);
            g_nSyncPly = ply;
        }
        return;
    }
    const bool normalPlay = !m_p.controller.analyzing && !g_bManualPlay;
    if (normalPlay) g_bRelayMoves = 1;
    if (relayedIn) {
        m_p.neighbours.CopyBoardToLink(game, true);
        g_nSyncPly = ply;
        return;
    }
    if (g_bRelayMoves) {
        const int linkSide = g_nLinkSide;
        const LinkGrid grid = m_p.neighbours.LinkBoardGrid();
        const Point from = LinkSquarePoint(MoveFrom(move), grid, linkSide);
        const Point to = LinkSquarePoint(MoveTo(move), grid, linkSide);
        const int sides = m_p.controller.engineSides;
        const int sideToMoveIndex = game.m_nSide >> 5;
        bool skip = !RelayInStep(g_nSyncPly, ply);
        if (!m_p.controller.analyzing && sides != 0 && ((sides & game.m_nSide) != 0 || sideToMoveIndex == linkSide)) {
            skip = true;
        }
        if (m_p.controller.analyzing && sideToMoveIndex == linkSide) skip = true;
        if (!skip) {
            if (m_p.neighbours.LinkTargetTakesClicks()) {
                m_p.neighbours.PostLinkClicks(from, to);
                m_p.neighbours.CopyBoardToLink(game, false);
            }
            g_nSyncPly = ply;
        }
    }
    if (!normalPlay && !f.keepAutoSend) g_bRelayMoves = 0;
}

void MoveHandler::WriteComment(int score, int elapsed) {
    CChessGame& game = m_p.game;
    const PlayFlags& f = m_p.flags;
    const int time = m_p.clock.Values().increment + elapsed;
    std::string& comment = game.m_comments[game.m_nPly - 1];
    if (game.m_nPly == 2) {
        // The seats are read once: the online session and the link may change them meanwhile.
        const int seat = g_nOnlineSide;
        const int linkSide = g_nLinkSide;
        int side;
        if (seat == 0 || seat == 1) {
            side = 1 - seat;
        } else if (linkSide == 0 || linkSide == 1) {
            side = linkSide;
        } else {
            side = (f.boardFlip == 2 || f.boardFlip == 3) ? 0 : 1;
        }
        comment = FormatText("score:%d time:%d side:%d", score, time, side);
    } else {
        comment = FormatText("score:%d time:%d", score, time);
    }
}

void MoveHandler::ApplyLeagueDrawRules() {
    ControllerState& c = m_p.controller;
    if (!g_bLeagueRunning) return;
    if (c.forceDraw) {
        g_nGameResult = RESULT_DRAW;
        c.forceDraw = 0;
    }
    const CChessGame& game = m_p.game;
    const int rounds = c.drawRound;
    if (!c.autoDraw || game.m_nPly <= 2 * rounds) return;
    // The scores of the last N + 1 moves, read pairwise from the newest, must all stay small.
    for (int i = 0; i < rounds; ++i) {
        for (int k : {game.m_nPly - 1 - i, game.m_nPly - 2 - i}) {
            const std::string& comment = game.m_comments[k];
            int score = 0;
            int time = 0;
            if (comment.size() < 12 || std::sscanf(comment.c_str(), "score:%d time:%d", &score, &time) < 1 ||
                std::abs(score) > std::abs(c.drawScore)) {
                return;
            }
        }
    }
    g_nGameResult = RESULT_DRAW;
}

void MoveHandler::AutoSave(int result, const ClockValues& clock) {
    NameEnginesWithoutMoves();
    HeaderPlayers players;
    players.red = m_p.flags.players.Name(1);
    players.black = m_p.flags.players.Name(0);
    players.redUsed = clock.used[1];
    players.blackUsed = clock.used[0];
    players.timeControl = clock;
    CChessRecord header;
    FillGameHeader(header, players, m_p.now());
    std::string error;
    if (m_p.saver.Save(m_p.game, header, result, m_p.now(), &error)) {
        if (result != RESULT_NONE) {
            m_p.flags.lastFileValid = 1;
            m_p.neighbours.RememberLastFile(m_p.saver.Path());
        }
    } else {
        m_p.neighbours.ReportFailure(error);
    }
}

int MoveHandler::EndGame() {
    CChessGame& game = m_p.game;
    PlayFlags& f = m_p.flags;
    if (game.m_nPly >= kRecordEndPly) {
        g_nGameResult = RESULT_DRAW;
        m_p.controller.gameStopped = 0;
    }
    const int result = g_nGameResult;
    if (m_p.stopSearch) m_p.stopSearch();
    // The game is over for the LAN as well: the peer is told once, and no later move goes out.
    if (f.lanConnected && !f.lanIdle.exchange(1)) {
        SendLan(LanGameOverLine(result));
        if (m_p.lanGameOver) m_p.lanGameOver(result);
    }

    m_p.engines.StopSearchTimer();
    NameEnginesWithoutMoves();
    m_p.controller.engineSides = 0;
    f.linkMoveTime = 0;
    g_nBestMoveSide = 0;
    g_nDrawResign = 0;
    m_p.clock.StopDisplays();

    const int score = FinalScore(game, m_text);
    SideTimes times;
    if (g_bLinkActive) {
        times = MoveTimeTotals(game);
    } else {
        const ClockValues clock = m_p.clock.Values();
        times = {clock.spent[1], clock.spent[0]};
    }
    m_text = AppendSummary(m_text, score, times);
    // The move's own score and time stay after the verdict: the record read back draws its curve
    // and times to the last move.
    game.m_comments[game.m_nPly - 1] = CommentWithVerdict(game.m_comments[game.m_nPly - 1], m_text);
    // The last move's comment box shows what is stored for it now: a note the user types there
    // after the end goes with the verdict, not in place of it.
    PostHistory();
    // Whatever else shows it, the user always sees how the game ended.
    m_p.bus.Post(m_p.windows.verdict, platform::UM_GAMEVERDICT, 0, 0, m_text);
    // The saved record gives the times the game took, not those of the clocks made ready for
    // the next game; the clocks under the board go on showing the end.
    const ClockValues atEnd = m_p.clock.Values();
    if (!g_bLeagueRunning && !g_bOnlineGame && !f.ytRecordView) {
        m_p.clock.HoldDisplays();
        m_p.clock.ResetTotals();
    }
    if (m_p.engines.LogOn()) m_p.engines.WriteLog(m_text, kLogColour);
    if (!g_bLeagueRunning && m_p.controller.autoSave) AutoSave(result, atEnd);
    if (!g_bLeagueRunning && !g_bLinkActive && !f.OnlineEngaged() && m_p.controller.autoRule) {
        platform::AskUser(m_text, {}, platform::Buttons::Ok, platform::Icon::Information);
    }
    return result;
}

int MoveHandler::EndGameWith(int result, const std::string& text) {
    // The game ends in the middle of a move (a resignation, an agreed draw, a peer gone): the
    // mover's clock stops at the time it shows, the unfinished move charged, rather than falling
    // back to the end of its last move.
    if (m_p.clock.Running()) m_p.clock.StopClock(m_p.game.m_nSide == SIDE_RED ? 1 : 0);
    m_text = text;
    g_nGameResult = result;
    return EndGame();
}

void MoveHandler::ArmSearchTimer(int moverIndex) {
    const PlayFlags& f = m_p.flags;
    SearchTimerInput in;
    in.analyzing = m_p.controller.analyzing != 0;
    in.manualPlay = g_bManualPlay != 0;
    in.sideToMove = m_p.game.m_nSide;
    in.moverIndex = moverIndex;
    in.linkActive = g_bLinkActive != 0;
    in.linkObserve = g_bLinkWatch != 0;
    in.linkSide = g_nLinkSide;
    in.onlineGame = g_bOnlineGame != 0;
    in.onlineObserve = g_bOnlineWatch != 0;
    in.ytSeat = g_nOnlineSide;
    in.ytStepMinutes = f.ytStepMinutes;
    in.ytByoSeconds = f.ytByoSeconds;
    in.engineSides = m_p.controller.engineSides;
    in.linkMoveTime = f.linkMoveTime;
    in.clock = m_p.clock.Values();
    const SearchTimerPlan plan = PlanSearchTimer(in);
    if (plan.stopTimer) m_p.engines.StopSearchTimer();
    if (plan.interval) m_p.engines.StartSearchTimer(*plan.interval);
}

int MoveHandler::CommonTail(int moverIndex, int elapsed) {
    CChessGame& game = m_p.game;
    PlayFlags& f = m_p.flags;
    {
        std::lock_guard lock(m_p.requestLock);
        g_bUserNavigate = 0;
    }
    if (f.countdownShown) {
        m_p.bus.SendCommand(m_p.windows.frame, platform::ID_HIDE_COUNTDOWN);
        f.countdownShown = 0;
    }
    ApplyLeagueDrawRules();
    if (f.OnlineEngaged()) {
        if (g_nGameResult != 0 && m_p.engines.LogOn()) {
            m_p.engines.WriteLog(
                FormatText("!! ply = %d, auto_join = %d, game_started = %d, bJoin = %d\n", game.m_nPly - 1,
                           f.ytAutoJoin.load(), g_bOnlineGame.load(), f.ytSeated.load()),
                kLogColour);
        }
        g_nGameResult = 0;
    } else if (g_nGameResult != 0) {
        return EndGame();
    }
    if (game.m_nPly >= kRecordEndPly) return EndGame();

    if (m_p.engines.LogOn()) {
        const std::string notation(game.m_notation[game.m_nPly - 1], 8);
        m_p.engines.WriteLog(FormatText("------------ply = %d, %.8s, movetime = %dms------------<br>", game.m_nPly - 1,
                                        notation.c_str(), elapsed),
                             kLogColour);
        m_p.engines.WriteLog("\n", kLogColour);
    }
    if (!g_bLeagueRunning && m_p.controller.autoSave) AutoSave(RESULT_NONE, m_p.clock.Values());

    // The linked program's own king check: the link loop takes over before our engine searches.
    if (g_bLinkActive && !g_bLinkWatch && (game.m_nSide >> 5) == g_nLinkSide) {
        const int moverCode = moverIndex ? SIDE_RED : SIDE_BLACK;
        const bool moverKingAttacked = game.m_pieceSquare[moverCode] != 0 && game.GetChecker(moverCode) != 0;
        if (game.GetKingCapture() != 0 || moverKingAttacked) {
            const int minMove = m_p.clock.Values().minMoveTime;
            m_p.neighbours.Sleep(minMove > 0 ? minMove : 10);
            return 0;
        }
    }
    ArmSearchTimer(moverIndex);
    return g_nGameResult;
}

bool MoveHandler::PlaysOnFinishedGame(bool relayedIn) const {
    return g_nGameResult != RESULT_NONE && !relayedIn && !g_bLinkActive && !g_bOnlineGame && !g_bLeagueRunning;
}

void MoveHandler::GoOnAfterTheEnd(int moverIndex) {
    // The clocks stood still since the end: the mover is charged from this move on only.
    m_p.clock.StartClock(moverIndex);
    m_p.bus.Post(m_p.windows.verdict, platform::UM_GAMEVERDICT, 0, 0, std::string());
}

int MoveHandler::PlayMove(unsigned move, int score, bool relayedIn) {
    // Other threads watch the game's ply here rather than in the game, which this thread changes.
    struct GamePublisher {
        PlayFlags& flags;
        const CChessGame& game;
        ~GamePublisher() { flags.Publish(game); }
    } published{m_p.flags, m_p.game};
    struct HandedOverReset {
        std::atomic<int>& flag;
        ~HandedOverReset() { flag = 0; }
    } handedOver{g_bLinkMovePending};

    CChessGame& game = m_p.game;
    PlayFlags& f = m_p.flags;
    const MOVE move16 = static_cast<MOVE>(move & 0xFFFF);
    if (Refused(move16, relayedIn)) return 0;

    const int moverIndex = game.m_nSide >> 5;
    const bool playingOn = PlaysOnFinishedGame(relayedIn);
    m_text.clear();
    int elapsed = 0;
    if (GivesUp(move, moverIndex)) {
        const bool inCharge = (f.onlineSocketOpen && !f.ytSessionEnded) || g_bLinkActive;
        if (const auto verdict = GiveUpVerdict(game, move, inCharge, g_nDrawResign, m_text)) {
            g_nGameResult = *verdict;
        }
        return CommonTail(moverIndex, elapsed);
    }

    const bool adjudicating = AdjudicatingMode();
    const int quietBefore = game.m_quietPlies[game.m_nPly - 1];
    if (!adjudicating && quietBefore < kQuietPlyDraw) ClaimAgainstOpponent(move16, relayedIn);

    const std::string notation = MoveToChinese(move16, game.m_board);
    std::copy_n(notation.data(), 8, game.m_notation[game.m_nPly]);
    // The wait hands over the score from red's side already, as the curve and the history show it.
    game.m_score[game.m_nPly] = score;
    const int captured = game.MakeMove(move16);
    if (quietBefore >= kQuietPlyDraw || adjudicating) {
        m_p.engines.ClearPendingMove();
    } else {
        g_nCtrlState = kStateIdle;
    }

    m_p.flags.players.Moved(moverIndex);
    NoteEnginePlayer(moverIndex, relayedIn);
    ChooseCommandSide();
    m_p.engines.AppendPositionMove(move16, m_p.controller.cmdSide);
    LanAndOnlineBookkeeping(move16, moverIndex);

    if (g_bLinkActive && g_bRelayMoves && !relayedIn && g_nLinkSide == moverIndex && !g_bLinkWatch) {
        f.linkOwnMoveTick = platform::TickCount();
    }
    if (!g_bLinkActive && !g_bOnlineGame) m_p.neighbours.SetViewRequestPly(game.m_nPly);

    m_p.neighbours.RebuildBookLists(game);
    PostPanes();
    if (game.m_nPly > 1) m_p.neighbours.PlayMoveSounds(game, moverIndex);

    if (playingOn) GoOnAfterTheEnd(moverIndex);
    g_nGameResult = JudgeOrSwitchClock(moverIndex, captured, adjudicating, elapsed);
    // The move that ended a period was weighed against that period's time; the next one counts
    // against the next period's, whoever plays it (a person's move builds no go line).
    m_p.clock.BeginPeriodAt(game.m_nPly);
    if (g_nGameResult == RESULT_NONE) TellClocksOut();

    RelayToPlatform(move16, moverIndex, relayedIn);
    InputOnLinkedBoard(move16, relayedIn);

    const bool keepRecordEnd =
        g_bManualPlay && !relayedIn && (g_bLinkActive || g_bOnlineGame) && game.m_nPly < g_nSyncPly;
    if (!keepRecordEnd) game.m_nLastPly = game.m_nPly;

    // The comment keeps the mover's engine's own view; reading a record turns it back to red's.
    WriteComment(moverIndex ? score : -score, elapsed);
    PostHistory();
    return CommonTail(moverIndex, elapsed);
}

}  // namespace play
