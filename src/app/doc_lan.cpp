// LAN play from the document's side: the start command, the command combo, what the session
// thread may do to the game (a new game, the clocks, the peer's moves, the engine's side) and the
// goodbye at shutdown.
#include "app/chess_doc.h"

#include "base/setting_file.h"
#include "base/shared_words.h"
#include "online/lan_texts.h"
#include "online/yt_session.h"
#include "platform/messages.h"
#include "platform/prompter.h"
#include "platform/ticks.h"
#include "platform/timings.h"
#include "platform/window_messages.h"

namespace {
// How often the wait for the other copy to leave looks again.
constexpr int kGoodbyeStepMs = 50;
}  // namespace

online::LanContext CChessDoc::MakeLanContext() {
    online::LanContext c;
    c.frame = m_frame;
    c.pane = m_windows.lanPane;
    // The player of the side: the engine that will play it (its own, or the other side's when
    // only that one is loaded), a person without one.
    c.engineName = [this](int side) {
        EngineAccess::Hold hold(m_ctrl->m_access);
        const int own = side == 1 ? 1 : 0;
        const int index = m_ctrl->IsEngineLoaded(own) || !m_ctrl->IsEngineLoaded(1 - own) ? own : 1 - own;
        const std::string& name = m_ctrl->m_cur[index].m_strName;
        return name.empty() || !m_ctrl->IsEngineLoaded(index) ? std::string(play::kHumanPlayerName) : name;
    };
    c.newGame = [this] {
        NewGame();
        // The players of a LAN game are the two copies' names as the handshake gave them, the
        // peer's side included: no engine here plays it.
        const online::SessionTexts names = online::g_ytSession.Snapshot();
        m_flags.players.SetGivenNames(names.m_szRedName.str(), names.m_szBlackName.str());
        SettingFile().WriteSettingString("Engines", "LastChessFile", "");
        platform::MainBus().SendCommand(m_view, platform::ID_VIEW_NEWPOSITION);
    };
    c.turnBoard = [this] { platform::MainBus().SendCommand(m_view, platform::ID_VIEW_ROTATE); };
    c.stopClock = [this] {
        if (m_clocks.IsClockRunning()) m_clocks.StopClock(-1);
        m_clocks.UpdateDisplays();
        m_clocks.m_dwStopTick = m_clocks.Now();
    };
    // A LAN game always begins at the start position: red moves at odd plies. A clock that runs
    // already (from the game's start) goes on: starting it again would charge the move under way
    // from the moment its line arrived.
    c.startClockOfSideToMove = [this] {
        if (!m_clocks.IsClockRunning()) m_clocks.StartClockAtConnection(PlayedPly() % 2 == 1 ? 1 : 0);
    };
    c.playedPly = [this] { return PlayedPly(); };
    // The peer's clock stops when its move arrives, as the peer's own stopped when it sent it;
    // what this copy does before the move is played, reading the line included, is its own
    // side's time.
    c.playPeerMove = [this](MOVE move, std::chrono::milliseconds sinceArrival) {
        const auto waited = static_cast<std::uint32_t>(sinceArrival.count());
        m_clocks.MoveCrossedConnection(1 - m_flags.lanSide, m_clocks.Now() - waited);
        m_control->SetPendingMove(move, 1);
    };
    c.engineTakesSide = [this](int side) {
        m_ctrl->m_bPonder = 1;
        std::lock_guard lock(g_csRequest);
        g_nEngineSideRequest = side;
    };
    c.endGame = [this](int result, const std::string& text) { m_control->RequestLanGameEnd({result, text, {}}); };
    c.checkClaim = [this](int result, const std::string& unseenText, std::function<void(bool)> settle) {
        m_control->RequestLanGameEnd({result, unseenText, std::move(settle)});
    };
    c.connected = &m_flags.lanConnected;
    c.side = &m_flags.lanSide;
    c.idle = &m_flags.lanIdle;
    return c;
}

void CChessDoc::OnLanPlay() {
    if (!m_ctrl->IsEngineLoaded(0) && !m_ctrl->IsEngineLoaded(1)) {
        platform::AskUser(online::kLanLoadEngineFirst, {}, platform::Buttons::Ok, platform::Icon::Error);
        return;
    }
    if (!m_windows.runLanSettings || !m_windows.runLanSettings()) return;
    if (m_windows.showLanPane) m_windows.showLanPane();
    // A failure to listen (the port is taken) ends the command; the LAN pane's status says why.
    m_lan->Start(online::ReadLanSettings());
    if (m_windows.refreshView) m_windows.refreshView();
}

void CChessDoc::OnLanCommandCombo(const std::string& text) { m_lan->Command(text); }

void CChessDoc::EndLanSession() {
    if (m_lan->Connected()) {
        m_lan->SayGoodbye();
        const int limit = platform::programTimings().lan.goodbyeWaitMs;
        for (int waited = 0; waited < limit && m_lan->Running(); waited += kGoodbyeStepMs) {
            platform::SleepMs(kGoodbyeStepMs);
            platform::PumpMessagesWait(1);
        }
    }
    m_lan->Stop();
}
