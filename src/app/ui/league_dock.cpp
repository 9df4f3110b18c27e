#include "app/ui/league_dock.h"

#include <mutex>

#include "app/chess_doc.h"
#include "app/ui/empty_pane.h"
#include "app/ui/main_frame.h"
#include "base/ctrl_states.h"
#include "base/program_folder.h"
#include "base/request_codes.h"
#include "base/shared_words.h"
#include "league/league_runner.h"
#include "league/ui/league_pane.h"
#include "league/ui/match_dialog.h"
#include "league/ui/result_dialog.h"
#include "platform/command_ids.h"
#include "platform/window_messages.h"
#include "view/ui/chess_view.h"

namespace {

void LeaveRequest(int request) {
    std::lock_guard lock(g_csRequest);
    g_nCtrlEvent = request;
}

}  // namespace

LeagueDock::LeagueDock(CMainFrame& frame, CChessView& view, CChessDoc& doc, std::function<bool()> openEngineManager,
                       std::function<void(bool shown)> showBusy)
    : m_frame(frame), m_doc(doc) {
    league::LeagueServices services;
    // The manager saves the engine list on OK; the entries ticked for the league take part.
    services.chooseParticipants = [&doc, open = std::move(openEngineManager)](std::vector<CPlayer>& chosen) {
        if (!open()) return false;
        const CEngineCtrl& ctrl = doc.Ctrl();
        const int count = ctrl.EngineCount();
        const std::array<CPlayer, CEngineCtrl::kMaxPlayers> list = ctrl.EngineList();
        for (int i = 0; i < count; ++i)
            if (list[i].m_bLeague == 1) chosen.push_back(list[i]);
        return true;
    };
    services.askSettings = [&frame](league::LeagueSettings& settings) {
        CMatchDlg dialog(settings, &frame);
        if (dialog.exec() != QDialog::Accepted) return false;
        settings = dialog.Settings();
        return true;
    };
    services.showBusyWindow = std::move(showBusy);
    // As any new game is shown: the panes follow the new position and the last game's verdict,
    // curve and analysis lines are cleared.
    services.showNewPosition = [&view] {
        platform::MainBus().SendCommand(&view, platform::ID_VIEW_NEWPOSITION);
        view.Refresh();
        view.repaint();
    };
    services.startGame = [&doc](const std::string& path) { doc.StartLeagueGame(path); };
    services.setTitle = [&frame](const std::string& title) { frame.SetDocumentTitle(title); };
    services.openReport = OpenReportOnDesktop;
    services.shutDownComputer = ShutDownComputer;
    auto openDocument = [&frame, &doc](const std::string& path) {
        if (doc.SaveModified(false) && doc.OnOpenDocument(path)) frame.SetDocumentTitle(path);
    };
    services.openDocument = openDocument;
    services.showResult = [&frame](const league::ResultNotice& notice) { CResultDlg::ShowFor(notice, &frame); };
    services.showPane = [this, &frame] {
        if (EmptyPane* pane = frame.Pane(platform::ID_PANE_LEAGUE)) {
            pane->show();
            pane->raise();
            if (m_bar) frame.WidenPaneWithinRoom(platform::ID_PANE_LEAGUE, m_bar->LackingWidth());
        }
    };
    services.showTimeControl = [&frame](const std::string& text) {
        frame.SetStatusText(CChessDoc::kTimeControlPane, text);
    };
    // The standings grow with the league's names and results: the pane takes the width they
    // need where the window has it.
    services.stateChanged = [this, &frame] {
        if (!m_bar) return;
        m_bar->Refresh();
        frame.WidenPaneWithinRoom(platform::ID_PANE_LEAGUE, m_bar->LackingWidth());
    };
    m_runner = std::make_unique<league::LeagueRunner>(league::LeagueParts{doc.Game(), doc.Ctrl(), doc.Clocks(),
                                                                          doc.SearchTimer(), doc.Controller(),
                                                                          ProgramFolder(), std::move(services)});
    // The flow posts its next game to itself.
    platform::MainBus().Attach(*m_runner);
    m_bar = new CChessMatchBar(*m_runner, openDocument);
    frame.Pane(platform::ID_PANE_LEAGUE)->SetContents(m_bar, m_runner.get());
}

// Gone with the program, once the document has ended its threads and engines.
LeagueDock::~LeagueDock() {
    m_runner->KeepForNextSession();
    if (EmptyPane* pane = m_frame.Pane(platform::ID_PANE_LEAGUE)) pane->SetContents(nullptr, nullptr);
    delete m_bar;
    platform::MainBus().Detach(*m_runner);
}

std::optional<bool> LeagueDock::IsEnabled(unsigned id) const {
    const bool running = g_bLeagueRunning != 0;
    switch (id) {
        case platform::ID_ENGINE_MANAGER:
            return !running;
        case platform::ID_LEAGUE_NEW_REQUEST:
        case platform::ID_LEAGUE_RESUME_REQUEST:
            return !running && g_bEngineThinking == 0 && g_nCtrlState == kStateIdle &&
                   m_doc.Ctrl().LeaguePlayerCount() >= 2;
        case platform::ID_LEAGUE_PAUSE_REQUEST:
            return running;
        default:
            return std::nullopt;
    }
}

bool LeagueDock::OnCommand(unsigned id) {
    int request = kRequestNone;
    switch (id) {
        case platform::ID_ENGINE_MANAGER:
            request = kRequestLeagueEngines;
            break;
        case platform::ID_LEAGUE_NEW_REQUEST:
            request = kRequestLeagueNew;
            break;
        case platform::ID_LEAGUE_RESUME_REQUEST:
            request = kRequestLeagueOpen;
            break;
        case platform::ID_LEAGUE_PAUSE_REQUEST:
            request = kRequestLeaguePause;
            break;
        default:
            return false;
    }
    // A toolbar button is not greyed like a menu item: the same rule holds for both.
    if (IsEnabled(id).value_or(false)) LeaveRequest(request);
    return true;
}
