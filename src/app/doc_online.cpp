// The document's side of the online platform: what the session reaches of it, the end of a
// platform game and the saving of a finished one.
#include "app/chess_doc.h"

#include "base/config_databases.h"
#include "base/program_folder.h"
#include "base/request_codes.h"
#include "base/shared_words.h"
#include "online/auto_join.h"
#include "online/game_over.h"
#include "online/game_saver.h"
#include "online/net_game.h"
#include "online/online_clocks.h"
#include "online/platform_send.h"
#include "platform/child_process.h"
#include "platform/codepage.h"
#include "platform/local_time.h"
#include "platform/window_messages.h"

#include <ctime>

online::OnlineContext CChessDoc::MakeOnlineContext() {
    online::OnlineContext context;
    context.frame = m_frame;
    context.clocks = &m_clocks;
    context.keepAutoSend = &m_flags.keepAutoSend;
    context.manualPlay = &g_bManualPlay;
    context.analysis = &m_ctrl->m_bAnalysis;
    context.stopSearchTimer = [this] { m_searchTimer.Stop(); };
    context.repaintBoard = [this] { platform::MainBus().PostCommand(m_view, platform::ID_VIEW_NEWPOSITION); };
    context.saveGame = [this](int outcome) { SaveOnlineGame(outcome); };
    context.autoJoin = [this](int table) { online::OnlineAutoJoin(m_ytContext, table); };
    return context;
}

void CChessDoc::OnYTStatus() {
    // The main game belongs to the control thread: the side to move follows from the ply it
    // published (platform games start from the opening position, red to move).
    const int sideToMove = PlayedPly() % 2 == 1 ? 1 : 0;
    // A LAN session shows its status through here as well; its clocks are the program's own.
    // Taking the platform's clock values then would make every move restart both used times.
    if (!online::g_ytSocket.IsOpen()) return;
    if (!online::RefreshOnlineClocks(m_clocks, sideToMove)) return;
    const int ply = PlayedPly();
    const std::string timeControl = m_clocks.ShowTimeControl(GoPosition{ply, sideToMove ? SIDE_RED : SIDE_BLACK});
    if (m_windows.setStatusText) m_windows.setStatusText(kTimeControlPane, timeControl);
    m_clocks.UpdateDisplays();
}

void CChessDoc::OnYTLoginMenu() { g_nOnlineRequest = kOnlineLogIn; }

bool CChessDoc::OnYTLogin(online::LoginServices services) {
    services.engineLoaded = [this] { return m_ctrl->IsEngineLoaded(0) || m_ctrl->IsEngineLoaded(1); };
    services.accounts = &g_dbAccount;
    return online::OnYTLogin(m_ytContext, services);
}

void CChessDoc::OnYTGameOver() {
    online::GameOverHooks hooks;
    hooks.enginesOff = [this] {
        m_ctrl->m_bAnalysis = 0;
        m_ctrl->m_bPonder = 0;
        m_ctrl->m_nEngineSides = 0;
    };
    // The system's shutdown in one minute, with the note for the user; an argument vector, so
    // nothing of the text reaches a shell.
    hooks.shutDownComputer = [this](const std::string& comment) {
        m_shutdownCommand = std::make_unique<platform::ChildProcess>();
        m_shutdownCommand->Start({"/sbin/shutdown", "-h", "+1", platform::GbkToUtf8(comment).value_or("")});
    };
    online::OnYTGameOver(m_ytContext, hooks);
}

void CChessDoc::OnToggleCountdownOverlay() {
    platform::MessageBus& bus = platform::MainBus();
    if (!g_bCountdownShown) {
        bus.SendCommand(m_frame, platform::ID_SHOW_COUNTDOWN);
        g_bCountdownShown = 1;
    } else {
        bus.SendCommand(m_frame, platform::ID_HIDE_COUNTDOWN);
        g_bCountdownShown = 0;
        g_nCountdownReason = 0;
    }
}

// The platform's record of the game is saved: the main game belongs to the control thread,
// which may still be playing into it when the result arrives on the session thread.
std::string CChessDoc::SaveOnlineGame(int outcome) {
    const std::unique_ptr<CChessGame> game = online::g_netGame.Copy();
    const std::tm local = platform::LocalCalendarTime(std::time(nullptr));
    std::string path =
        online::SaveOnlineGame(*game, outcome, online::CurrentGameInfo(), ProgramFolder() + "MXQGAME/", local);
    std::lock_guard lock(m_onlineSavedLock);
    m_onlineSavedIn = path;
    return path;
}
