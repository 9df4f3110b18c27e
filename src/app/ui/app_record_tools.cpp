// The record file tools opened from the document's menu: the sorter, the batch converter, the
// game-header editor and the file-type association, each a modal dialog.
#include <memory>

#include "app/chess_doc.h"
#include "app/ui/chess_app.h"
#include "app/ui/main_frame.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "core/chess_game.h"
#include "core/records/record.h"
#include "platform/file_names.h"
#include "platform/prompter.h"
#include "records/file_association.h"
#include "records/header_edit.h"
#include "records/ui/association_dialog.h"
#include "records/ui/converter_dialog.h"
#include "records/ui/header_editor_dialog.h"
#include "records/ui/sorter_dialog.h"
#include "view/ui/chess_view.h"

namespace {
constexpr unsigned kAssociationCommand = 32954;
constexpr unsigned kConverterCommand = 32956;
constexpr unsigned kHeaderEditorCommand = 32965;
constexpr unsigned kSorterCommand = 32987;
}  // namespace

bool CChessApp::RouteRecordToolCommand(unsigned id) {
    const SettingFile settings;
    switch (id) {
        case kAssociationCommand: {
            CRegisterDlg dialog(settings, platform::ExecutablePath(), records::UserAssociationPlaces(), m_frame.get());
            dialog.exec();
            return true;
        }
        case kConverterCommand: {
            CFileConvertDlg dialog(settings, m_frame.get());
            dialog.exec();
            return true;
        }
        case kSorterCommand: {
            CFileClassifyDlg dialog(settings, m_frame.get());
            dialog.exec();
            return true;
        }
        case kHeaderEditorCommand:
            EditGameHeader();
            return true;
        default:
            return false;
    }
}

// The header comes from the document's record file, read again here: the document's own game
// belongs to the control thread while it runs. The file's game is what is written back with the
// new header, so the edit never changes the file's moves.
void CChessApp::EditGameHeader() {
    const std::string path = m_doc->m_strRecordPath;
    auto game = std::make_unique<CChessGame>();
    CChessRecord header;
    const bool fromFile = path != kNoRecordPath && header.ReadRecordFile(*game, path).ok;
    if (!fromFile) header.Clear();
    ChessFileInfo dialog(m_frame.get());
    dialog.SetFields(records::HeaderFieldsOf(header, g_nGameResult.load()));
    if (dialog.exec() != QDialog::Accepted) return;
    int result = g_nGameResult.load();
    records::ApplyHeaderFields(dialog.Fields(), header, result);
    g_nGameResult = result;
    if (fromFile) {
        const std::optional<std::filesystem::path> file = platform::ToOsPath(path);
        const records::HeaderSave save =
            file ? records::SaveEditedRecord(header, *game, *file, result) : records::HeaderSave{};
        if (save.outcome == records::HeaderSave::Outcome::Failed)
            platform::AskUser(save.error, {}, platform::Buttons::Ok, platform::Icon::Error);
    }
    platform::AskUser(records::HeaderConfirmationText(header), {}, platform::Buttons::Ok, platform::Icon::Information);
    m_view->update();
}
