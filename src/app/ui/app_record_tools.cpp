// The record file tools opened from the document's menu: the sorter, the batch converter, the
// game-header editor and the file-type association, each a modal dialog.
#include <memory>

#include "app/chess_doc.h"
#include "app/ui/chess_app.h"
#include "app/ui/main_frame.h"
#include "base/program_folder.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "core/chess_game.h"
#include "core/records/record.h"
#include "platform/command_ids.h"
#include "platform/file_names.h"
#include "platform/prompter.h"
#include "records/file_association.h"
#include "records/header_edit.h"
#include "records/ui/association_dialog.h"
#include "records/ui/converter_dialog.h"
#include "records/ui/header_editor_dialog.h"
#include "records/ui/sorter_dialog.h"
#include "view/ui/chess_view.h"

namespace {}  // namespace

bool CChessApp::RouteRecordToolCommand(unsigned id) {
    const SettingFile settings;
    switch (id) {
        case platform::ID_FILE_ASSOCIATIONS: {
            records::AssociationPlaces places = records::UserAssociationPlaces();
            places.typeIcons = platform::ToOsPath(ProgramFolder() + "res/filetypes").value_or(std::filesystem::path());
            CRegisterDlg dialog(settings, platform::ExecutablePath(), places, m_frame.get());
            dialog.exec();
            return true;
        }
        case platform::ID_FILE_CONVERT_RECORDS: {
            CFileConvertDlg dialog(settings, m_frame.get());
            dialog.exec();
            return true;
        }
        case platform::ID_FILE_SORT_RECORDS: {
            CFileClassifyDlg dialog(settings, m_frame.get());
            dialog.exec();
            return true;
        }
        case platform::ID_FILE_EDIT_HEADER:
            EditGameHeader();
            return true;
        default:
            return false;
    }
}

// The dialog shows the document's header, and OK changes it (a later save keeps the edit). A
// PGN or MXQ record is written again from the file as it stands, read again here: the document's
// own game belongs to the control thread while it runs, and the edit never changes the file's
// moves. Other records change in memory only.
void CChessApp::EditGameHeader() {
    CChessRecord& header = m_doc->m_header;
    ChessFileInfo dialog(m_frame.get());
    dialog.SetFields(records::HeaderFieldsOf(header, g_nGameResult.load()));
    if (dialog.exec() != QDialog::Accepted) return;
    const records::HeaderFields fields = dialog.Fields();
    int result = g_nGameResult.load();
    records::ApplyHeaderFields(fields, header, result);
    g_nGameResult = result;
    const std::string path = m_doc->m_strRecordPath;
    auto game = std::make_unique<CChessGame>();
    CChessRecord fileHeader;
    // A game of a file of many changes in memory only: written back, it would stand alone for
    // all the file's games.
    // The edit writes PGN and MXQ records only; a file another program has written since it was
    // read is written over as a save would be, or not at all.
    const RecordFormat format = RecordFormatOfName(path);
    if (!path.empty() && path != kNoRecordPath && m_doc->m_nGamesInFile <= 1 &&
        (format == RF_PGN || format == RF_MXQ) && m_doc->MayWriteOverRecordFile() &&
        fileHeader.ReadRecordFile(*game, path).ok) {
        records::ApplyHeaderFields(fields, fileHeader, result);
        const std::optional<std::filesystem::path> file = platform::ToOsPath(path);
        const records::HeaderSave save =
            file ? records::SaveEditedRecord(fileHeader, *game, *file, result) : records::HeaderSave{};
        if (save.outcome == records::HeaderSave::Outcome::Failed)
            platform::AskUser(save.error, {}, platform::Buttons::Ok, platform::Icon::Error);
        if (save.outcome == records::HeaderSave::Outcome::Saved) m_doc->NoteRecordFileWritten();
    }
    platform::AskUser(records::HeaderConfirmationText(header), {}, platform::Buttons::Ok, platform::Icon::Information);
    m_view->update();
}
