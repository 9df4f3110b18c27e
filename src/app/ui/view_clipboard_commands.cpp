#include "app/ui/view_clipboard_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMimeData>

#include "app/chess_doc.h"
#include "base/ctrl_states.h"
#include "base/program_folder.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "core/fen.h"
#include "platform/command_ids.h"
#include "platform/prompter.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/window_messages.h"
#include "view/clipboard_texts.h"
#include "view/paste_text.h"
#include "view/ui/chess_view.h"
#include "view/ui/export_pictures.h"

using namespace platform::command_ids;

namespace {

constexpr const char* kPictureCopyFailed = "当前局面拷贝到剪贴板出错，请稍候再试！";
// "位图文件（*.bmp）" and "GIF文件（*.gif）"
constexpr const char* kBitmapFilter = "位图文件（*.bmp） (*.bmp)";
constexpr const char* kGifFilter = "GIF文件（*.gif） (*.gif)";

void TellNoMoveYet() { platform::AskUser(kNoMoveYetText, {}, platform::Buttons::Ok, platform::Icon::Error); }

bool ClipboardHoldsText() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasText();
}

std::optional<std::string> FileDialogPath(QWidget& parent, const ViewClipboardCommands::SaveRequest& request) {
    QString path = QFileDialog::getSaveFileName(&parent, {}, QString::fromLatin1(request.defaultName),
                                                platform::GbkToQString(request.filter));
    if (path.isEmpty()) return std::nullopt;
    const QString extension = QStringLiteral(".") + QString::fromLatin1(request.extension);
    if (!path.endsWith(extension, Qt::CaseInsensitive)) path += extension;
    return platform::QStringToGbk(path);
}

}  // namespace

ViewClipboardCommands::ViewClipboardCommands(CChessDoc& doc, CChessView& view, QWidget& parent,
                                             ChooseSavePath chooseSavePath)
    : m_doc(doc), m_view(view), m_parent(parent), m_chooseSavePath(std::move(chooseSavePath)) {
    if (!m_chooseSavePath)
        m_chooseSavePath = [&parent](const SaveRequest& request) { return FileDialogPath(parent, request); };
}

bool ViewClipboardCommands::Editing() const { return g_nCtrlState == kStateEditing; }

std::optional<CMainFrame::CommandLook> ViewClipboardCommands::LookOf(unsigned id) const {
    if (id == ID_EDIT_PASTE) return CMainFrame::CommandLook{ClipboardHoldsText() && !g_bEngineThinking, {}, {}};
    if (id == ID_BOARD_TILE || id == ID_BOARD_STRETCH) {
        const int mode = id == ID_BOARD_TILE ? kBackgroundTile : kBackgroundStretch;
        return CMainFrame::CommandLook{true, m_view.Appearance().BackgroundMode() == mode, {}};
    }
    if (AppearanceSettings::ToggleOf(id)) return CMainFrame::CommandLook{true, m_view.Appearance().IsOn(id), {}};
    return std::nullopt;
}

bool ViewClipboardCommands::OnCommand(unsigned id) {
    if (AppearanceSettings::ToggleOf(id)) {
        m_view.OnAppearanceToggle(id);
        return true;
    }
    switch (id) {
        case ID_EDIT_COPY:
            CopyFen();
            return true;
        case ID_EDIT_PASTE:
            // Greyed while an engine thinks; a hot key that still arrives changes nothing.
            if (!g_bEngineThinking) PastePosition();
            return true;
        case ID_EDIT_COPY_MOVES:
            CopyMoves();
            return true;
        case ID_EDIT_PASTE_MOVES:
            PasteMoves();
            return true;
        case ID_EDIT_COPY_MOVES_FORMAT:
            CopyText(EnginePositionLineText(m_doc.Game()));
            return true;
        case ID_EDIT_COPY_DHTMLXQ:
            CopyDhtmlXQ();
            return true;
        case ID_EDIT_SAVE_BOARD_PICTURE:
            SaveBoardPicture();
            return true;
        case ID_EDIT_COPY_BOARD_PICTURE:
            CopyBoardPicture();
            return true;
        case ID_EDIT_SAVE_ANIMATED_RECORD:
            SaveAnimatedRecord();
            return true;
        case ID_BOARD_NEXT_BACKGROUND:
            m_view.NextBackground();
            return true;
        case ID_BOARD_NEXT_PICTURE:
            m_view.NextBoardPicture();
            return true;
        case ID_BOARD_TILE:
        case ID_BOARD_STRETCH:
            m_view.SetBackgroundMode(id == ID_BOARD_TILE ? kBackgroundTile : kBackgroundStretch);
            return true;
        default:
            return false;
    }
}

void ViewClipboardCommands::CopyText(const std::string& gbk) const {
    QApplication::clipboard()->setText(platform::GbkToQString(gbk));
}

void ViewClipboardCommands::CopyFen() const {
    if (Editing()) {
        const ViewCopy& edit = m_view.Copy();
        CopyText(EditBoardFenText(edit.board.data(), edit.side));
    } else {
        CopyText(PositionFenText(m_doc.Game()));
    }
}

void ViewClipboardCommands::CopyMoves() const {
    if (const auto text = MoveListText(m_doc.Game(), m_view.Copy().ply))
        CopyText(*text);
    else
        TellNoMoveYet();
}

void ViewClipboardCommands::CopyDhtmlXQ() const {
    if (const auto text = DhtmlXQText(m_doc.Game(), g_nGameResult, m_view.Copy().ply))
        CopyText(*text);
    else
        TellNoMoveYet();
}

void ViewClipboardCommands::StartNewGame() {
    m_doc.NewGame();
    m_doc.Flags().gameFromFile = 0;
    SettingFile().WriteSettingString("Engines", "LastChessFile", "");
}

void ViewClipboardCommands::ShowNewPosition() {
    platform::MainBus().SendCommand(&m_view, ID_VIEW_NEWPOSITION);
    m_view.repaint();
}

void ViewClipboardCommands::PastePosition() {
    const std::string text = platform::QStringToGbk(QApplication::clipboard()->text());
    PasteOutcome outcome;
    if (Editing()) {
        outcome = PastePositionIntoEditBoard(text, m_view.EditCopy());
        if (outcome) m_view.RepaintBoard(0);
    } else {
        outcome = PastePositionText(text, m_doc.Game(), [this] { StartNewGame(); });
        if (outcome) ShowNewPosition();
    }
    if (!outcome) platform::AskUser(outcome.refusal, {}, platform::Buttons::Ok, platform::Icon::None);
}

void ViewClipboardCommands::PasteMoves() {
    const std::string text = platform::QStringToGbk(QApplication::clipboard()->text());
    const PasteOutcome outcome = PasteMovesText(text, m_doc.Game(), [this] { StartNewGame(); });
    if (!outcome) {
        platform::AskUser(outcome.refusal, {}, platform::Buttons::Ok, platform::Icon::None);
        return;
    }
    g_nGameResult = 0;
    ShowNewPosition();
}

void ViewClipboardCommands::SaveBoardPicture() {
    const auto path = m_chooseSavePath({"fen2board.bmp", kBitmapFilter, "bmp"});
    if (!path) return;
    SaveBoardBitmap(m_view.BoardPicture(m_doc.Game()), *path);
}

// The board picture is the board as the user sees it, with the piece set shown: the small mini-board
// set it was drawn with whatever set was shown surprised the user.
void ViewClipboardCommands::CopyBoardPicture() {
    const QImage picture = m_view.BoardPicture(m_doc.Game());
    if (!picture.isNull()) QApplication::clipboard()->setImage(picture);
    if (picture.isNull() || QApplication::clipboard()->image().isNull())
        platform::AskUser(kPictureCopyFailed, {}, platform::Buttons::Ok, platform::Icon::Error);
}

void ViewClipboardCommands::SaveAnimatedRecord() {
    const auto path = m_chooseSavePath({"qvxn.gif", kGifFilter, "gif"});
    if (!path) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ExportPictureSet set = LoadExportPictureSet(ProgramFolder());
    ::SaveAnimatedRecord(m_doc.Game(), set, *path);
    QApplication::restoreOverrideCursor();
}
