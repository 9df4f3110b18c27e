// The application's book windows: the two book panes in their docks, the book list manager, the
// builder dialog and adding the current game to a book.
#include <QComboBox>

#include <mutex>

#include "app/chess_doc.h"
#include "app/ui/busy_window.h"
#include "app/ui/chess_app.h"
#include "app/ui/empty_pane.h"
#include "app/ui/main_frame.h"
#include "app/ui/pane_contents.h"
#include "base/config_databases.h"
#include "base/ctrl_states.h"
#include "base/program_folder.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "book/book_lookup.h"
#include "book/ui/add_game_command.h"
#include "book/ui/book_moves_pane.h"
#include "book/ui/cloud_book_pane.h"
#include "book/ui/make_book_dialog.h"
#include "book/ui/vyn_manage_dialog.h"
#include "platform/command_ids.h"
#include "platform/window_messages.h"
#include "play/ui/chess_curve_bar.h"
#include "view/mini_board_line.h"
#include "view/ui/chess_view.h"

namespace {

CloudPaneSettings ReadCloudPaneSettings(const CEngineCtrl& ctrl, const CChessGame& game) {
    const SettingFile file;
    CloudPaneSettings s;
    s.NetVyn = ctrl.m_bookSet.use.NetVyn;
    s.bAutoMove = ctrl.m_bookSet.use.bAutoMove;
    s.options.bNetvynPly = file.ReadSettingInt("SetUIBook", "bNetvynPly", 0);
    s.options.BookPly = ctrl.m_bookSet.use.BookPly;
    s.options.bDtctb = file.ReadSettingInt("SetUIBook", "bDtctb", 1);
    s.options.bAutoBest = file.ReadSettingInt("SetUIBook", "bAutoBest", 0);
    s.options.bAutoStudy = game.m_bookSet.bAutoStudy;
    s.options.bOnlyEndGame = game.m_bookSet.bOnlyEndGame;
    s.options.onlyVynMove = g_bOnlyVynMove != 0;
    s.notice = ReadCloudNoticeContacts();
    return s;
}
}  // namespace

void CChessApp::ShowBusy(bool on) {
    if (!g_pRunWaitWnd) return;
    if (on) {
        m_frame->update();
        m_frame->PlaceOverlays();
        g_pRunWaitWnd->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        g_pRunWaitWnd->show();
        g_pRunWaitWnd->raise();
        g_pRunWaitWnd->repaint();
        return;
    }
    g_pRunWaitWnd->hide();
    g_pRunWaitWnd->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    m_frame->raise();
}

void CChessApp::InstallBookPanes() {
    CChessDoc* doc = m_doc.get();
    BookPaneServices services;
    services.game = &doc->Game();
    services.books = doc->Books();
    services.viewTurned = [doc] { return doc->BoardFlip() == 2 || doc->BoardFlip() == 3; };
    services.playMove = [doc](MOVE move) { doc->Control().SetPendingMove(move, 0); };
    services.busy = [this](bool on) { ShowBusy(on); };
    services.selectMoveSource = [this](MOVE move) { m_view->SelectMoveSource(move); };
    services.toggleAnalysis = [] { platform::MainBus().PostCommand(g_pMainFrame, platform::ID_ENGINE_ANALYSIS); };
    services.loadGridLayout = [this](const std::string& name) { return m_store.Get(name); };
    services.saveGridLayout = [this](const std::string& name, const std::string& layout) { m_store.Set(name, layout); };
    EmptyPane* mainDock = m_frame->Pane(platform::ID_PANE_BOOK);
    EmptyPane* auxDock = m_frame->Pane(platform::ID_PANE_AUX_BOOK);
    auto* mainPane = new CCurMoveBar(BookListKind::Main, services, mainDock);
    auto* auxPane = new CCurMoveBar(BookListKind::Aux, services, auxDock);
    mainPane->SetOtherPane(auxPane);
    auxPane->SetOtherPane(mainPane);
    mainDock->SetContents(mainPane, mainPane);
    auxDock->SetContents(auxPane, auxPane);
    InstallCloudPane();
}

void CChessApp::InstallCloudPane() {
    CChessDoc* doc = m_doc.get();
    CloudPaneServices services;
    services.game = &doc->Game();
    services.mayRefresh = [] { return !g_bQuit && g_nCtrlState != kStateStopping && g_nCtrlState != kStateQuitting; };
    services.paused = [doc] { return doc->Ctrl().m_bPauseNetVynMove != 0; };
    services.settings = [doc] { return ReadCloudPaneSettings(doc->Ctrl(), doc->Game()); };
    services.client.host = [] { return SettingFile().ReadSettingString("SetUIBook", "NetvynUrl", ""); };
    services.client.netMoveTimeMs = [] { return SettingFile().ReadSettingInt("SetUIBook", "NetMoveTime", 2000); };
    services.playMove = [doc](MOVE move) { doc->Control().SetPendingMove(move, 0); };
    services.best = m_cloudBest;
    services.selectMoveSource = [this](MOVE move) { m_view->SelectMoveSource(move); };
    services.loadLayout = [this](const std::string& name) { return m_store.Get(name); };
    services.saveLayout = [this](const std::string& name, const std::string& layout) { m_store.Set(name, layout); };
    m_cloudPopup = MakeMiniBoardPopup(MiniBoardPopup::Placement::AtPointer);
    services.previewLine = [this](const std::array<int, 256>& board, int side, const std::vector<MOVE>& line) {
        m_cloudPopup->Open(MakeMiniBoardData(board.data(), side, line));
    };
    services.showCloudCurve = [this](const std::vector<int>& words) {
        m_contents->Curve()->SetCloudCurve(words);
        m_view->update();
    };
    EmptyPane* dock = m_frame->Pane(platform::ID_PANE_CLOUD);
    auto* pane = new CNetVynBar(std::move(services), dock);
    dock->SetContents(pane, pane);
}

// A run of the builder may have rewritten or merged into a book that is open in a slot, and a game
// added to a book may reach the position shown: the book panes show the position's rows as the
// files hold them now, not as they were read before.
void CChessApp::ShowBooksAsTheyAreNow() {
    CChessGame& game = m_doc->Game();
    {
        std::lock_guard lock(g_csBookMoves);
        RefreshBookLists(game, m_doc->Books());
    }
    const auto gameParam = reinterpret_cast<platform::WParam>(&game);
    for (unsigned pane : {platform::ID_PANE_BOOK, platform::ID_PANE_AUX_BOOK, platform::ID_PANE_HISTORY})
        platform::MainBus().Send(
            m_frame->Pane(pane),
            pane == platform::ID_PANE_HISTORY ? platform::UM_HISMOVE_SHOW : platform::UM_VYNMOVES_UPDATE, gameParam,
            game.m_nPly);
}

bool CChessApp::RouteBookCommand(unsigned id) {
    switch (id) {
        case platform::ID_FILE_BOOK_MANAGER: {
            BookManagerServices services;
            services.db = &g_dbVyns;
            services.game = &m_doc->Game();
            services.books = m_doc->Books();
            services.bookPanes[0] = m_frame->Pane(platform::ID_PANE_BOOK);
            services.bookPanes[1] = m_frame->Pane(platform::ID_PANE_AUX_BOOK);
            services.historyPane = m_frame->Pane(platform::ID_PANE_HISTORY);
            services.busy = [this](bool on) { ShowBusy(on); };
            CVynManageDlg manager(services, m_frame.get());
            manager.exec();
            return true;
        }
        case platform::ID_FILE_BUILD_BOOK: {
            // The game-database pane lets the file go while a run replaces it: the worker waits
            // until the pane has closed it, and the pane looks the position up in the new file.
            BuilderFileHolder gameDb;
            gameDb.release = [pane = m_frame->Pane(platform::ID_PANE_GAMEDB)](const std::string& path) {
                platform::MainBus().Send(pane, platform::WM_COMMAND, platform::ID_DJK_RELEASE_FILE, 0, path);
            };
            gameDb.reopen = [pane = m_frame->Pane(platform::ID_PANE_GAMEDB)](const std::string&) {
                platform::MainBus().Post(pane, platform::WM_COMMAND, platform::ID_DJK_REOPEN_FILE);
            };
            CMakeBookDlg builder(m_doc->Books(), std::time(nullptr), m_frame.get(), std::move(gameDb));
            builder.exec();
            ShowBooksAsTheyAreNow();
            return true;
        }
        case platform::ID_FILE_ADD_TO_BOOK: {
            AddGameServices services;
            services.busy = [this](bool on) { ShowBusy(on); };
            if (AddGameToBookCommand(m_frame.get(), m_doc->Game(), m_doc->Books(), g_nGameResult, services))
                ShowBooksAsTheyAreNow();
            return true;
        }
        default:
            return false;
    }
}
