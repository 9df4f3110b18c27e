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

enum : unsigned {
    kCopyFen = ID_EDIT_COPY,
    kPastePosition = ID_EDIT_PASTE,
    kCopyMoves = ID_EDIT_COPY_MOVES,
    kPasteMoves = ID_EDIT_PASTE_MOVES,
    kCopyMovesFormat = ID_EDIT_COPY_MOVES_FORMAT,
    kCopyDhtmlXQ = ID_EDIT_COPY_DHTMLXQ,
    kSaveBoardPicture = ID_EDIT_SAVE_BOARD_PICTURE,
    kCopyBoardPicture = ID_EDIT_COPY_BOARD_PICTURE,
    kSaveAnimatedRecord = ID_EDIT_SAVE_ANIMATED_RECORD,
    kNextBackground = ID_BOARD_NEXT_BACKGROUND,
    kNextBoardPicture = ID_BOARD_NEXT_PICTURE,
    kBackgroundTileCommand = ID_BOARD_TILE,
    kBackgroundStretchCommand = ID_BOARD_STRETCH,
};

// "当前局面拷贝到剪贴板出错，请稍候再试！"
constexpr const char* kPictureCopyFailed =
    "\xB5\xB1\xC7\xB0\xBE\xD6\xC3\xE6\xBF\xBD\xB1\xB4\xB5\xBD\xBC\xF4\xCC\xF9\xB0\xE5\xB3\xF6\xB4\xED\xA3\xAC\xC7\xEB"
    "\xC9\xD4\xBA\xF2\xD4\xD9\xCA\xD4\xA3\xA1";
// "位图文件（*.bmp）" and "GIF文件（*.gif）"
constexpr const char* kBitmapFilter = "\xCE\xBB\xCD\xBC\xCE\xC4\xBC\xFE\xA3\xA8*.bmp\xA3\xA9 (*.bmp)";
constexpr const char* kGifFilter = "GIF\xCE\xC4\xBC\xFE\xA3\xA8*.gif\xA3\xA9 (*.gif)";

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
    if (id == kPastePosition) return CMainFrame::CommandLook{ClipboardHoldsText() && !g_bEngineThinking, {}, {}};
    if (id == kBackgroundTileCommand || id == kBackgroundStretchCommand) {
        const int mode = id == kBackgroundTileCommand ? kBackgroundTile : kBackgroundStretch;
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
        case kCopyFen:
            CopyFen();
            return true;
        case kPastePosition:
            // Greyed while an engine thinks; a hot key that still arrives changes nothing.
            if (!g_bEngineThinking) PastePosition();
            return true;
        case kCopyMoves:
            CopyMoves();
            return true;
        case kPasteMoves:
            PasteMoves();
            return true;
        case kCopyMovesFormat:
            CopyText(EnginePositionLineText(m_doc.Game()));
            return true;
        case kCopyDhtmlXQ:
            CopyDhtmlXQ();
            return true;
        case kSaveBoardPicture:
            SaveBoardPicture();
            return true;
        case kCopyBoardPicture:
            CopyBoardPicture();
            return true;
        case kSaveAnimatedRecord:
            SaveAnimatedRecord();
            return true;
        case kNextBackground:
            m_view.NextBackground();
            return true;
        case kNextBoardPicture:
            m_view.NextBoardPicture();
            return true;
        case kBackgroundTileCommand:
        case kBackgroundStretchCommand:
            m_view.SetBackgroundMode(id == kBackgroundTileCommand ? kBackgroundTile : kBackgroundStretch);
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
    PasteMovesText(text, m_doc.Game(), [this] { StartNewGame(); });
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
    const ExportPictureSet set = LoadExportPictureSet(ProgramFolder(), ExportUse::Animation);
    ::SaveAnimatedRecord(m_doc.Game(), set, *path);
    QApplication::restoreOverrideCursor();
}
