#include "play/move_handler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/ctrl_states.h"
#include "core/chess_game.h"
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
    return !p_.flags.OnlineEngaged() && !g_bLinkActive && p_.controller.autoRule && !p_.controller.analyzing;
}

bool MoveHandler::Refused(MOVE move, bool relayedIn) {
    const PlayFlags& f = p_.flags;
    CChessGame& game = p_.game;
    if (g_bQuit || g_nCtrlState == kStateQuit || g_nCtrlState == kStateStopping || p_.controller.gameStopped)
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
    const CChessGame& game = p_.game;
    const int moverCode = moverIndex ? SIDE_RED : SIDE_BLACK;
    if (game.m_nPly >= MAX_PLIES - 1 || (move & 0xFFFF) == 0xFFFF) return true;
    if ((moverCode & p_.controller.engineSides) && !game.IsPseudoLegal(move & 0xFFFF)) return true;
    return g_nDrawResign != 0;
}

void MoveHandler::ChooseCommandSide() {
    const bool black = p_.engines.IsEngineLoaded(0);
    const bool red = p_.engines.IsEngineLoaded(1);
    const int sides = p_.controller.engineSides;
    if (black && red) {
        p_.controller.cmdSide = (sides == SIDE_RED || sides == SIDE_BLACK) ? sides : p_.game.m_nSide;
    } else if (black) {
        p_.controller.cmdSide = SIDE_BLACK;
    } else if (red) {
        p_.controller.cmdSide = SIDE_RED;
    }
}

void MoveHandler::SendLan(const std::string& line) {
    if (p_.lanSocket == nullptr) return;
    std::string error;
    // The move stays played and shown; the LAN side learns of the broken link from the report.
    if (!SendLanLine(*p_.lanSocket, line, &error)) p_.neighbours.ReportFailure(error);
}

void MoveHandler::LanAndOnlineBookkeeping(MOVE move, int moverIndex) {
    PlayFlags& f = p_.flags;
    // m_nLastPly still holds the record length before this move.
    f.ytRecordLen = p_.game.m_nLastPly;
    if (f.lanSide == moverIndex && f.lanConnected) {
        if (f.lanSide == 1 && p_.game.m_nLastPly == 1) p_.clock.StartClock(1);
        SendLan(LanMoveLine(move));
    }
    if (g_nSyncPly == 1 && g_bOnlineGame && !p_.controller.analyzing && !f.manualPlay) {
        g_bRelayMoves = 1;
    }
}

void MoveHandler::SendPanes() {
    auto& bus = p_.bus;
    auto& w = p_.windows;
    CChessGame& game = p_.game;
    const auto gameParam = reinterpret_cast<platform::WParam>(&game);
    if (g_bDrawArrow) bus.Send(w.frame, platform::UM_ENGINEBESTLINE, 0, 0);
    if (g_bOnlineGame) p_.neighbours.InvalidateBoardCentre();
    bus.Send(w.curve, platform::UM_CURVE_UPDATE, gameParam, game.m_nPly);
    bus.Send(w.gameDb, platform::UM_DJK_QUERY, gameParam, 0);
    bus.Send(w.bookMoves, platform::UM_VYNMOVES_UPDATE, gameParam, game.m_nPly);
    bus.Send(w.auxBook, platform::UM_VYNMOVES_UPDATE, gameParam, game.m_nPly);
    bus.Send(w.cloud, platform::UM_CLOUD_QUERY, gameParam, 0);
    bus.Send(w.view, platform::UM_SHOWMOVE, reinterpret_cast<platform::WParam>(&game.m_history[game.m_nPly - 1]), 1);
}

void MoveHandler::ClaimAgainstOpponent(MOVE move, bool relayedIn) {
    const PlayFlags& f = p_.flags;
    if (!f.ytAutoJudge || !g_bOnlineGame || g_bOnlineWatch || p_.game.m_nLastPly <= 1 || !relayedIn) {
        return;
    }
    const auto claim = ClaimAgainstMove(p_.game, move, g_nSyncPly, p_.controller.naturalLimitPlies);
    if (claim && f.onlineSocketOpen) {
        p_.neighbours.SendPlatformLine(JudgeLine(*claim, p_.neighbours.PlatformMoveSuffix()));
    }
}

int MoveHandler::JudgeOrSwitchClock(int moverIndex, int captured, bool adjudicating, int& elapsed) {
    CChessGame& game = p_.game;
    PlayFlags& f = p_.flags;
    const int entry = game.m_nPly - 1;
    if (game.m_quietPlies[entry] >= kQuietPlyDraw) {
        game.m_moveTime[entry] = 0;
        return RESULT_DRAW;
    }
    const bool resetSpent = !g_bLeagueRunning && game.m_nPly == 2 && !g_bOnlineGame && !f.ytRecordView;
    if (adjudicating) {
        if (resetSpent) p_.clock.ResetSpentTotals();
        AdjudicationRules rules;
        rules.naturalLimitPlies = p_.controller.naturalLimitPlies;
        rules.askForBanMove = p_.controller.askForBanMove;
        rules.autoRule = p_.controller.autoRule;
        rules.leagueRunning = g_bLeagueRunning != 0;
        rules.gameFromFile = f.gameFromFile != 0;
        rules.engineSides = p_.controller.engineSides;
        rules.onlineEngaged = f.OnlineEngaged();
        const int result = Adjudicate(game, captured, p_.clock, rules, g_nDrawResign, text_, elapsed);
        game.m_moveTime[entry] = elapsed;
        return result;
    }
    // Relay mode: the platform or the linked program judges; only the clock runs here.
    p_.clock.SwitchClock(moverIndex, elapsed);
    const ClockValues clock = p_.clock.Values();
    RelayClockInput in;
    in.moverIndex = moverIndex;
    in.linkActive = g_bLinkActive != 0;
    in.onlineGame = g_bOnlineGame != 0;
    in.engineSides = p_.controller.engineSides;
    in.timeMode = clock.timeMode;
    in.elapsed = elapsed;
    in.plyAfterMove = game.m_nPly;
    in.previousEntryOfMove = game.m_moveTime[entry];
    in.entryOfMoveBefore = entry >= 1 ? game.m_moveTime[entry - 1] : 0;
    in.minMoveTime = clock.minMoveTime;
    in.delayCompensation = clock.delayCompensation;
    in.lastSleep = p_.controller.lastSleep;
    const RelayClockResult out = RelayMoveTime(in);
    p_.neighbours.Sleep(out.sleep);
    elapsed = out.elapsed;
    p_.controller.lastSleep = out.lastSleep;
    if (out.usedTimeChange != 0) p_.clock.AddUsedTime(moverIndex, out.usedTimeChange);
    game.m_moveTime[entry] = out.moveTime;
    if (resetSpent) p_.clock.ResetSpentTotals();
    return RESULT_NONE;
}

void MoveHandler::RelayToPlatform(MOVE move, int moverIndex, bool relayedIn) {
    PlayFlags& f = p_.flags;
    if (!g_bOnlineGame) return;
    const int ply = p_.game.m_nPly;
    if (g_bOnlineWatch) {
        if (relayedIn) g_nSyncPly = ply;
        return;
    }
    const bool normalPlay = !p_.controller.analyzing && !f.manualPlay;
    if (normalPlay) g_bRelayMoves = 1;
    if (relayedIn) {
        g_nSyncPly = ply;
        return;
    }
    if (!normalPlay && !g_bRelayMoves) return;
    const int sides = p_.controller.engineSides;
    const bool engineToMove = sides != 0 && sides == p_.game.m_nSide;
    const bool engineTest = normalPlay || !p_.controller.analyzing;
    if ((engineTest && engineToMove) || !RelayInStep(g_nSyncPly, ply)) {
        // Not ours to send.
    } else if (g_nOnlineSide != 1 - moverIndex) {
        g_nSyncPly = ply;
    } else {
        if (f.onlineSocketOpen) {
            for (int attempt = 0; attempt < 3; ++attempt) {
                if (p_.neighbours.SendPlatformLine(PlatformMoveText(move, p_.neighbours.PlatformMoveSuffix()))) break;
            }
        }
        f.ytMoveWord = move;
        p_.neighbours.RestartAutoSend(move);
        g_nSyncPly = ply;
    }
    if (!normalPlay && !f.keepAutoSend) g_bRelayMoves = 0;
}

void MoveHandler::InputOnLinkedBoard(MOVE move, bool relayedIn) {
    PlayFlags& f = p_.flags;
    if (!g_bLinkActive) return;
    CChessGame& game = p_.game;
    const int ply = game.m_nPly;
    if (g_bLinkWatch) {
        if (relayedIn) {
            p_.neighbours.CopyBoardToLink(game, true);
            g_nSyncPly = ply;
        }
        return;
    }
    const bool normalPlay = !p_.controller.analyzing && !f.manualPlay;
    if (normalPlay) g_bRelayMoves = 1;
    if (relayedIn) {
        p_.neighbours.CopyBoardToLink(game, true);
        g_nSyncPly = ply;
        return;
    }
    if (g_bRelayMoves) {
        const int linkSide = g_nLinkSide;
        const LinkGrid grid = p_.neighbours.LinkBoardGrid();
        const Point from = LinkSquarePoint(MoveFrom(move), grid, linkSide);
        const Point to = LinkSquarePoint(MoveTo(move), grid, linkSide);
        const int sides = p_.controller.engineSides;
        const int sideToMoveIndex = game.m_nSide >> 5;
        bool skip = !RelayInStep(g_nSyncPly, ply);
        if (!p_.controller.analyzing && sides != 0 && ((sides & game.m_nSide) != 0 || sideToMoveIndex == linkSide)) {
            skip = true;
        }
        if (p_.controller.analyzing && sideToMoveIndex == linkSide) skip = true;
        if (!skip) {
            if (p_.neighbours.LinkTargetTakesClicks()) {
                p_.neighbours.PostLinkClicks(from, to);
                p_.neighbours.CopyBoardToLink(game, false);
            }
            g_nSyncPly = ply;
        }
    }
    if (!normalPlay && !f.keepAutoSend) g_bRelayMoves = 0;
}

void MoveHandler::WriteComment(int score, int elapsed) {
    CChessGame& game = p_.game;
    const PlayFlags& f = p_.flags;
    const int time = p_.clock.Values().increment + elapsed;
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
    ControllerState& c = p_.controller;
    if (!g_bLeagueRunning) return;
    if (c.forceDraw) {
        g_nGameResult = RESULT_DRAW;
        c.forceDraw = 0;
    }
    const CChessGame& game = p_.game;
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

void MoveHandler::AutoSave(int result) {
    const ClockValues clock = p_.clock.Values();
    HeaderPlayers players;
    players.red = p_.engines.PlayerName(1);
    players.black = p_.engines.PlayerName(0);
    players.redUsed = clock.used[1];
    players.blackUsed = clock.used[0];
    players.timeControl = clock;
    CChessRecord header;
    FillGameHeader(header, players, p_.now());
    std::string error;
    if (p_.saver.Save(p_.game, header, result, p_.now(), &error)) {
        if (result != RESULT_NONE) {
            p_.flags.lastFileValid = 1;
            p_.neighbours.RememberLastFile(p_.saver.Path());
        }
    } else {
        p_.neighbours.ReportFailure(error);
    }
}

int MoveHandler::EndGame() {
    CChessGame& game = p_.game;
    PlayFlags& f = p_.flags;
    if (game.m_nPly >= kRecordEndPly) {
        g_nGameResult = RESULT_DRAW;
        p_.controller.gameStopped = 0;
    }
    const int result = g_nGameResult;
    if (f.lanConnected) SendLan(LanGameOverLine(result));

    p_.engines.StopSearchTimer();
    p_.controller.engineSides = 0;
    f.linkMoveTime = 0;
    g_nBestMoveSide = 0;
    g_nDrawResign = 0;
    p_.clock.StopDisplays();

    const int score = FinalScore(game, text_);
    SideTimes times;
    if (g_bLinkActive) {
        times = MoveTimeTotals(game);
    } else {
        const ClockValues clock = p_.clock.Values();
        times = {clock.spent[1], clock.spent[0]};
    }
    text_ = AppendSummary(text_, score, times);
    game.m_comments[game.m_nPly - 1] = text_;
    if (!g_bLeagueRunning && !g_bOnlineGame && !f.ytRecordView) p_.clock.ResetTotals();
    if (p_.engines.LogOn()) p_.engines.WriteLog(text_, kLogColour);
    if (!g_bLeagueRunning && p_.controller.autoSave) AutoSave(result);
    if (!g_bLeagueRunning && !g_bLinkActive && !f.OnlineEngaged() && p_.controller.autoRule) {
        platform::AskUser(text_, {}, platform::Buttons::Ok, platform::Icon::Information);
    }
    return result;
}

void MoveHandler::ArmSearchTimer(int moverIndex) {
    const PlayFlags& f = p_.flags;
    SearchTimerInput in;
    in.analyzing = p_.controller.analyzing != 0;
    in.manualPlay = f.manualPlay != 0;
    in.sideToMove = p_.game.m_nSide;
    in.moverIndex = moverIndex;
    in.linkActive = g_bLinkActive != 0;
    in.linkObserve = g_bLinkWatch != 0;
    in.linkSide = g_nLinkSide;
    in.onlineGame = g_bOnlineGame != 0;
    in.onlineObserve = g_bOnlineWatch != 0;
    in.ytSeat = g_nOnlineSide;
    in.ytStepMinutes = f.ytStepMinutes;
    in.ytByoSeconds = f.ytByoSeconds;
    in.engineSides = p_.controller.engineSides;
    in.linkMoveTime = f.linkMoveTime;
    in.clock = p_.clock.Values();
    const SearchTimerPlan plan = PlanSearchTimer(in);
    if (plan.stopTimer) p_.engines.StopSearchTimer();
    if (plan.interval) p_.engines.StartSearchTimer(*plan.interval);
}

int MoveHandler::CommonTail(int moverIndex, int elapsed) {
    CChessGame& game = p_.game;
    PlayFlags& f = p_.flags;
    {
        std::lock_guard lock(p_.requestLock);
        g_bUserNavigate = 0;
    }
    if (f.countdownShown) {
        p_.bus.SendCommand(p_.windows.frame, platform::ID_HIDE_COUNTDOWN);
        f.countdownShown = 0;
    }
    ApplyLeagueDrawRules();
    if (f.OnlineEngaged()) {
        if (g_nGameResult != 0 && p_.engines.LogOn()) {
            p_.engines.WriteLog(
                FormatText("!! ply = %d, auto_join = %d, game_started = %d, bJoin = %d\n", game.m_nPly - 1,
                           f.ytAutoJoin.load(), g_bOnlineGame.load(), f.ytSeated.load()),
                kLogColour);
        }
        g_nGameResult = 0;
    } else if (g_nGameResult != 0) {
        return EndGame();
    }
    if (game.m_nPly >= kRecordEndPly) return EndGame();

    if (p_.engines.LogOn()) {
        const std::string notation(game.m_notation[game.m_nPly - 1], 8);
        p_.engines.WriteLog(FormatText("------------ply = %d, %.8s, movetime = %dms------------<br>", game.m_nPly - 1,
                                       notation.c_str(), elapsed),
                            kLogColour);
        p_.engines.WriteLog("\n", kLogColour);
    }
    if (!g_bLeagueRunning && p_.controller.autoSave) AutoSave(RESULT_NONE);

    // The linked program's own king check: the link loop takes over before our engine searches.
    if (g_bLinkActive && !g_bLinkWatch && (game.m_nSide >> 5) == g_nLinkSide) {
        const int moverCode = moverIndex ? SIDE_RED : SIDE_BLACK;
        const bool moverKingAttacked = game.m_pieceSquare[moverCode] != 0 && game.GetChecker(moverCode) != 0;
        if (game.GetKingCapture() != 0 || moverKingAttacked) {
            const int minMove = p_.clock.Values().minMoveTime;
            p_.neighbours.Sleep(minMove > 0 ? minMove : 10);
            return 0;
        }
    }
    ArmSearchTimer(moverIndex);
    return g_nGameResult;
}

int MoveHandler::PlayMove(unsigned move, int score, bool relayedIn) {
    // Other threads watch the game's ply here rather than in the game, which this thread changes.
    struct PlyPublisher {
        std::atomic<int>& ply;
        const CChessGame& game;
        ~PlyPublisher() { ply = game.m_nPly; }
    } published{p_.flags.playedPly, p_.game};
    struct HandedOverReset {
        std::atomic<int>& flag;
        ~HandedOverReset() { flag = 0; }
    } handedOver{p_.flags.linkMoveHandedOver};

    CChessGame& game = p_.game;
    PlayFlags& f = p_.flags;
    const MOVE move16 = static_cast<MOVE>(move & 0xFFFF);
    if (Refused(move16, relayedIn)) return 0;

    const int moverIndex = game.m_nSide >> 5;
    text_.clear();
    int elapsed = 0;
    if (GivesUp(move, moverIndex)) {
        const bool inCharge = (f.onlineSocketOpen && !f.ytSessionEnded) || g_bLinkActive;
        if (const auto verdict = GiveUpVerdict(game, move, inCharge, g_nDrawResign, text_)) {
            g_nGameResult = *verdict;
        }
        return CommonTail(moverIndex, elapsed);
    }

    const bool adjudicating = AdjudicatingMode();
    const int quietBefore = game.m_quietPlies[game.m_nPly - 1];
    if (!adjudicating && quietBefore < kQuietPlyDraw) ClaimAgainstOpponent(move16, relayedIn);

    const std::string notation = MoveToChinese(move16, game.m_board);
    std::copy_n(notation.data(), 8, game.m_notation[game.m_nPly]);
    game.m_score[game.m_nPly] = moverIndex ? score : -score;
    const int captured = game.MakeMove(move16);
    if (quietBefore >= kQuietPlyDraw || adjudicating) {
        p_.engines.ClearPendingMove();
    } else {
        g_nCtrlState = kStateIdle;
    }

    ChooseCommandSide();
    p_.engines.AppendPositionMove(move16, p_.controller.cmdSide);
    LanAndOnlineBookkeeping(move16, moverIndex);

    if (g_bLinkActive && g_bRelayMoves && !relayedIn && g_nLinkSide == moverIndex && !g_bLinkWatch) {
        f.linkOwnMoveTick = platform::TickCount();
    }
    if (!g_bLinkActive && !g_bOnlineGame) p_.neighbours.SetViewRequestPly(game.m_nPly);

    p_.neighbours.RebuildBookLists(game);
    SendPanes();
    if (game.m_nPly > 1) p_.neighbours.PlayMoveSounds(game, moverIndex);

    g_nGameResult = JudgeOrSwitchClock(moverIndex, captured, adjudicating, elapsed);

    RelayToPlatform(move16, moverIndex, relayedIn);
    InputOnLinkedBoard(move16, relayedIn);

    const bool keepRecordEnd =
        f.manualPlay && !relayedIn && (g_bLinkActive || g_bOnlineGame) && game.m_nPly < g_nSyncPly;
    if (!keepRecordEnd) game.m_nLastPly = game.m_nPly;

    WriteComment(score, elapsed);
    p_.bus.Send(p_.windows.history, platform::UM_HISMOVE_SHOW, reinterpret_cast<platform::WParam>(&game), game.m_nPly);
    return CommonTail(moverIndex, elapsed);
}

}  // namespace play
