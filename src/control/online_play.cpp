// The control thread's side of a platform game: the online session's requests (take the game
// over, the game is over, the user left the table, log in) and the opponent's moves, which the
// thread takes from the online game record as the platform announces them.
#include "control/control_thread.h"

#include "base/ctrl_states.h"
#include "base/request_codes.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "control/ctrl_traces.h"
#include "engine/engine_log.h"
#include "online/net_game.h"
#include "online/platform_send.h"
#include "online/yt_session.h"
#include "platform/format_text.h"
#include "platform/window_messages.h"

#include <cstring>

namespace control {

namespace {

constexpr int kSeatRed = 0;
constexpr int kSeatBlack = 1;
constexpr int kAnalyseMode = 128;

bool Seated() { return g_nOnlineSide == kSeatRed || g_nOnlineSide == kSeatBlack; }

}  // namespace

void ControlThread::OnlineRequest(int code) {
    CEngineCtrl& ctrl = m_p.ctrl;
    platform::MessageBus& bus = platform::MainBus();
    switch (code) {
        case kOnlineTakeOver:
            TakeOverOnlineGame();
            return;
        case kOnlineLogIn:
            bus.SendCommand(m_p.services.frame, platform::ID_YT_LOGIN);
            return;
        case kOnlineGameOver:
        case kOnlineReset:
            if (code == kOnlineGameOver) bus.SendCommand(m_p.services.frame, platform::ID_YT_GAMEOVER);
            g_nCtrlState = kStateIdle;
            ctrl.m_bAnalysis = 0;
            ctrl.m_bPonder = 0;
            ctrl.m_nEngineSides = 0;
            if (code == kOnlineGameOver) ReloadChosenEngine();
            return;
        default:
            return;
    }
}

// The platform's game is ready in the online record: the main game becomes a copy of it and the
// engine plays the user's seat (or analyses for a watcher) from here on.
void ControlThread::TakeOverOnlineGame() {
    CEngineCtrl& ctrl = m_p.ctrl;
    online::YTSession& session = online::g_ytSession;
    const int received = session.m_nMovesReceived;
    auto behind = [&] { return online::g_netGame.Ply() - received >= 3 || m_p.clocks.IsClockRunning(); };
    if (behind()) {
        if (ctrl.m_bLog)
            ctrl.WriteLog(platform::FormatText("!!g_bYt： nCurPly-%d, iMove-%d, %d\n", online::g_netGame.Ply(),
                                               received, m_p.clocks.IsClockRunning() ? 1 : 0),
                          LOG_SECTION);
        m_p.clocks.StopClock(-1);
        if (online::g_netGame.Ply() > 0 && received == 0) online::g_netGame.Reset();
        Sleep(100);
    }
    if (!Seated() && !g_bOnlineWatch) return;
    if (behind()) {
        g_bOnlineGame = 1;
        return;
    }
    platform::MessageBus& bus = platform::MainBus();
    const ControlServices& s = m_p.services;
    if (s.newGame) s.newGame();
    SettingFile().WriteSettingString("Engines", "LastChessFile", "");
    bus.SendCommand(s.view, platform::ID_VIEW_NEWPOSITION);
    if (g_nOnlineSide == kSeatBlack) bus.SendCommand(s.view, platform::ID_VIEW_ROTATE);
    session.m_bTimeShowPending = 1;
    bus.SendCommand(s.frame, platform::ID_YT_STATUS);
    ReplayOnlineRecord();
    g_nSyncPly = m_p.game.m_nLastPly;
    m_p.flags.onlineSocketOpen = online::g_ytSocket.IsOpen() ? 1 : 0;
    if (!Seated()) {
        ctrl.m_bAnalysis = 1;
        BeginThinking(kAnalyseMode);
    } else {
        const int side = g_nOnlineSide == kSeatRed ? SIDE_RED : SIDE_BLACK;
        g_bManualPlay = 0;
        ctrl.m_nEngineSides = 0;
        ctrl.m_bPonder = 1;
        g_bRelayMoves = 1;
        g_bManualPlay = 0;
        ToggleEngineSide(side);
        ctrl.m_nEngineSides = side;
    }
    --session.m_nMovesReceived;
    g_bCtrlBusy = 0;
    m_p.clocks.StartClock(m_p.game.m_nSide >> 5 & 1);
    g_bOnlineGame = 1;
}

// The next platform game starts with the engine chosen in the engine list: the tactics table
// may have put another one in its place during the game. An entry without an engine keeps the
// loaded one.
void ControlThread::ReloadChosenEngine() {
    CEngineCtrl& ctrl = m_p.ctrl;
    const int index = SettingFile().ReadSettingInt("Engines", "ChooseIndex", 0);
    if (index < 0 || index >= CEngineCtrl::kMaxPlayers) return;
    const CPlayer entry = ctrl.EngineEntry(index);
    if (entry.m_strPath.empty() || entry.m_nProtocol == 0) return;
    ShowBusyWindow(true);
    ctrl.QuitEngines({SIDE_BLACK, SIDE_RED});
    const bool loaded = ctrl.LoadEngine(SIDE_RED, entry.m_nProtocol, entry.m_strPath, nullptr) > 0;
    ShowBusyWindow(false);
    m_tacticsChoice = {index, false, -1};
    if (!loaded && m_p.services.setCaption) m_p.services.setCaption("红方引擎重载失败!");
}

// Every move of the online record, as far as it fits the position, into the main game.
void ControlThread::ReplayOnlineRecord() {
    CChessGame& game = m_p.game;
    const std::unique_ptr<CChessGame> record = online::g_netGame.Copy();
    for (int ply = 1; ply < record->m_nPly && game.m_nPly < MAX_PLIES - 1; ++ply) {
        const MOVE move = static_cast<MOVE>(record->m_history[ply] & 0xFFFF);
        if (!game.IsPseudoLegal(move)) break;
        std::memcpy(game.m_notation[game.m_nPly], record->m_notation[ply], sizeof game.m_notation[0]);
        game.MakeMove(move);
    }
    game.m_nLastPly = game.m_nPly;
    m_p.flags.Publish(game);
}

// The opponent's move, once the platform has announced it, becomes the pending move (flagged as
// the other party's). A watcher takes every move.
void ControlThread::OnlineCatchUp() {
    if (!g_bOnlineGame) return;
    const online::YTSession& session = online::g_ytSession;
    const int announced = session.m_nLastMoveNo;
    const int sync = g_nSyncPly;
    if (announced < sync) return;
    const bool opponents = announced > 0 && (announced & 1) == g_nOnlineSide && announced >= session.m_nMovesReceived;
    if (!g_bOnlineWatch && !opponents) return;
    const MOVE move = online::g_netGame.MoveAt(sync);
    if (move == 0) return;
    SetPendingMove(move, 1);
    m_p.ctrl.m_nOnlineMove = move;
}

}  // namespace control
