// The whole-game analysis for the score curve: every ply of the game evaluated in turn, each
// evaluation waited for, then back to the ply the user looked at.
#include "control/control_thread.h"

#include "base/ctrl_states.h"
#include "base/shared_words.h"
#include "core/chess_types.h"
#include "engine/engine_output.h"
#include "engine/option_command.h"
#include "platform/window_messages.h"

#include <cstdio>

namespace control {

namespace {

// The score of an "info" line from the side to move's view, as the engine wait reads it:
// "score mate N" is a mate for the side to move when N > 0, "score cp N" or "score N" centipawns.
bool InfoScore(const std::string& line, int* score) {
    if (line.rfind("info ", 0) != 0) return false;
    const std::size_t at = line.find("score ");
    if (at == std::string::npos) return false;
    int n = 0;
    if (line.compare(at + 6, 5, "mate ") == 0) {
        if (std::sscanf(line.c_str() + at + 11, "%d", &n) != 1) return false;
        *score = n < 0 ? -kMateScore : kMateScore;
        return true;
    }
    const std::size_t number = line.compare(at + 6, 3, "cp ") == 0 ? at + 9 : at + 6;
    if (std::sscanf(line.c_str() + number, "%d", &n) != 1) return false;
    *score = n;
    return true;
}

}  // namespace

// One evaluation, waited for here: the control thread is blocked in the command that runs the
// whole-game analysis, so the engine is free. The engine is asked as every evaluation asks it
// (the "go" line of the evaluation state); its last score before "bestmove" is stored for the
// ply, from red's side. False when the walk must end (quit, or the engine was lost).
bool ControlThread::EvaluatePosition() {
    CEngineCtrl& ctrl = m_p.ctrl;
    CChessGame& game = m_p.game;
    const int sideIndex = SideIndex(ctrl.m_nCmdSide);
    if (!ctrl.IsEngineLoaded(sideIndex)) return false;
    const int protocol = ctrl.m_cur[sideIndex].m_nProtocol;
    // The answers of the third protocol are not interpreted: such an engine scores nothing.
    if (protocol != PROTOCOL_UCI && protocol != PROTOCOL_UCCI) return true;
    Drain();
    ctrl.SendCommand(m_p.positionCmd);
    SendGo(false, false);
    int score = 0;
    std::string line;
    for (;;) {
        if (g_bQuit || g_nCtrlState == kStateQuit) {
            ctrl.StopSearch();
            return false;
        }
        if (!ctrl.ReadLine(line)) {
            if (!ctrl.IsEngineLoaded(sideIndex)) return false;
            platform::PumpMessagesWait(1);
            continue;
        }
        InfoScore(line, &score);
        if (line.rfind("bestmove", 0) == 0 || line.rfind("nobestmove", 0) == 0) break;
    }
    game.m_score[game.m_nPly] = game.m_nSide == SIDE_RED ? score : -score;
    return true;
}

// Every ply from the first to the last is evaluated in turn, each evaluation waited for; the
// game then stands at the ply it stood at before, also when the walk ends early.
void ControlThread::AnalyzeWholeGame() {
    CChessGame& game = m_p.game;
    const int ply = game.m_nPly;
    while (game.m_nPly > 1) game.UndoMove();
    for (;;) {
        BeginThinking(256);
        if (!EvaluatePosition() || game.m_nPly >= game.m_nLastPly) break;
        game.MakeMove(static_cast<MOVE>(game.m_history[game.m_nPly] & 0xFFFF));
    }
    while (game.m_nPly > ply) game.UndoMove();
    while (game.m_nPly < ply) game.MakeMove(static_cast<MOVE>(game.m_history[game.m_nPly] & 0xFFFF));
    if (g_bQuit || g_nCtrlState == kStateQuit) return;
    const auto gameParam = reinterpret_cast<platform::WParam>(&game);
    platform::MainBus().Send(m_p.services.curve, platform::UM_CURVE_UPDATE, gameParam, game.m_nPly);
    platform::MainBus().Send(m_p.services.history, platform::UM_HISMOVE_SHOW, gameParam, game.m_nPly);
}

}  // namespace control
