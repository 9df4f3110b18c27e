// The game-database pane in its dock; a stored game it loads becomes the main game.
#include "app/chess_doc.h"
#include "app/ui/chess_app.h"
#include "app/ui/empty_pane.h"
#include "app/ui/main_frame.h"
#include "base/program_folder.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "engine/book_page_settings.h"
#include "gamedb/ui/djk_bar.h"
#include "platform/messages.h"
#include "platform/window_messages.h"
#include "view/ui/chess_view.h"

namespace {
constexpr unsigned kGameDbDock = 33004;
}  // namespace

void CChessApp::InstallGameDbPane() {
    DjkPaneServices services;
    services.mainGame = [this]() -> CChessGame& { return m_doc->Game(); };
    services.settings = [] {
        const BookPageSettings page = BookPageSettings::Read(SettingFile(), ProgramFolder());
        return DjkPaneSettings{page.bUseDjk != 0, page.bAutoSearch != 0, page.DjkFile};
    };
    services.loadGame = [this](const DjkStoredGame& stored, const DjkGameRow& row, const std::string& title) {
        const std::uint64_t shownKey = m_doc->Game().m_key;
        m_doc->NewGame();
        if (!ReplayStoredGame(stored, shownKey, m_doc->Game())) return;
        g_nGameResult = row.vresult;
        SettingFile().WriteSettingString("Engines", "LastChessFile", "");
        platform::MainBus().SendCommand(m_view, platform::ID_VIEW_NEWPOSITION);
        m_view->repaint();
        m_frame->SetDocumentTitle(title);
    };
    EmptyPane* dock = m_frame->Pane(kGameDbDock);
    auto* pane = new CDjkBar(std::move(services), dock);
    dock->SetContents(pane, pane);
}
