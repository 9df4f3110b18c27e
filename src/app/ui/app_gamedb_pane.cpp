// The game-database pane in its dock; a stored game it loads becomes the main game.
#include <QFileDialog>

#include "app/chess_doc.h"
#include "app/ui/chess_app.h"
#include "app/ui/empty_pane.h"
#include "app/ui/main_frame.h"
#include "base/program_folder.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "engine/book_page_settings.h"
#include "gamedb/djk_import.h"
#include "gamedb/ui/djk_bar.h"
#include "gamedb/ui/djk_export_dialog.h"
#include "platform/command_ids.h"
#include "platform/messages.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/window_messages.h"
#include "view/mini_board_openers.h"
#include "view/ui/chess_view.h"

namespace {

std::vector<std::string> ChooseRecordFiles(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setObjectName("AddDjkGamesDialog");
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters({QString::fromUtf8("Portable Game Notation 文件 (*.pgn)"),
                           QString::fromUtf8("弈天棋缘 (*.mxq)"), QString::fromUtf8("所有文件 (*)")});
    std::vector<std::string> paths;
    if (dialog.exec() != QDialog::Accepted) return paths;
    for (const QString& file : dialog.selectedFiles()) paths.push_back(platform::QStringToGbk(file));
    return paths;
}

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
        m_doc->SetStoredGamePlayers(row.red, row.black);
        SettingFile().WriteSettingString("Engines", "LastChessFile", "");
        platform::MainBus().SendCommand(m_view, platform::ID_VIEW_NEWPOSITION);
        m_view->repaint();
        m_frame->SetDocumentTitle(title);
    };
    services.engineSearching = [] { return g_bEngineThinking != 0; };
    services.chooseRecordFiles = [this] { return ChooseRecordFiles(m_frame.get()); };
    services.leastMoves = [] { return SettingFile().ReadSettingInt("EngingSet", "LeastMoveBount", kDjkLeastMoves); };
    services.exportChoice = [this]() -> std::optional<DjkExportChoice> {
        const SettingFile settings;
        CDjkExportDlg dialog(settings, m_frame.get());
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return DjkExportChoice{dialog.m_strFolder, dialog.Style()};
    };
    m_gameDbPopup = MakeMiniBoardPopup(MiniBoardPopup::Placement::AtPointer);
    services.preview = [this](const DjkStoredGame& stored, int ply) {
        if (const std::optional<MiniBoardData> data = FenLineData(stored.fen, stored.moves))
            m_gameDbPopup->Open(*data, ply);
    };
    services.loadLayout = [this](const std::string& name) { return m_store.Get(name); };
    services.saveLayout = [this](const std::string& name, const std::string& layout) { m_store.Set(name, layout); };
    EmptyPane* dock = m_frame->Pane(platform::ID_PANE_GAMEDB);
    auto* pane = new CDjkBar(std::move(services), dock);
    dock->SetContents(pane, pane);
}
