#include "view/ui/board_edit_commands.h"

#include <QWidget>

#include <mutex>

#include "base/ctrl_states.h"
#include "base/request_codes.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "core/chess_game.h"
#include "platform/command_ids.h"
#include "platform/window_messages.h"
#include "view/ui/chess_view.h"

using namespace platform::command_ids;

namespace {

enum : unsigned {
    kEditBoard = ID_EDIT_BOARD,
    kCancelEdit = ID_VIEW_CANCEL_EDIT,
    kClearBoard = ID_EDIT_CLEAR_BOARD,
    kInitialBoard = ID_EDIT_INITIAL_BOARD,
    kSwapColours = ID_EDIT_SWAP_COLOURS,
    kBlackToMove = ID_EDIT_BLACK_FIRST,
    kRedToMove = ID_EDIT_RED_FIRST,
    kMirror = ID_EDIT_FLIP_HORIZONTAL,
    kFlip = ID_EDIT_FLIP_VERTICAL,
    kRotate = ID_VIEW_ROTATE,
    kAutoReplay = ID_GAME_AUTOPLAY,
    kTakeBackRequest = ID_GAME_TAKEBACK,
    kMoveNow = ID_ENGINE_MOVE_NOW,
    kAnalysePiece = ID_ENGINE_ANALYSE_PIECE,
};

void RequestControl(int code) {
    std::lock_guard lock(g_csRequest);
    g_nCtrlEvent = code;
}

}  // namespace

BoardEditCommands::BoardEditCommands(CChessView& view, CChessGame& game, std::atomic<int>& boardFlip,
                                     QWidget& mainWindow, BoardEditor::Hooks hooks)
    : m_view(view), m_game(game), m_mainWindow(mainWindow), m_editor(game, view.EditCopy(), boardFlip, [&] {
          BoardEditor::Hooks all = std::move(hooks);
          all.windowRect = [this] {
              const QRect r = m_mainWindow.geometry();
              return board_edit::WindowRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
          };
          all.setWindowRect = [this](const board_edit::WindowRect& r) {
              m_mainWindow.setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
          };
          all.repaint = [this] {
              m_view.SetOrientation(m_editor.Flip());
              m_view.RepaintBoard(m_editor.MarkMove());
          };
          // A new position shows the board upright again.
          all.newPosition = [this, newPosition = all.newPosition] {
              m_view.SetOrientation(0);
              if (newPosition) newPosition();
          };
          all.requestPly = [this](const board_edit::GotoPly& request) {
              platform::MainBus().Post(&m_view, platform::UM_GOTOPLY, static_cast<platform::WParam>(request.ply), 0);
          };
          all.startReplayTimer = [this](int interval) { m_replay.start(interval); };
          all.stopReplayTimer = [this] { m_replay.stop(); };
          all.gotoPlyNow = [this](int ply) {
              while (m_game.m_nPly > ply && m_game.m_nPly > 1) m_game.UndoMove();
              m_view.Refresh();
          };
          return all;
      }()) {
    connect(&m_replay, &QTimer::timeout, this, [this] { m_editor.ReplayTick(); });
    platform::MainBus().Attach(*this);
}

BoardEditCommands::~BoardEditCommands() { platform::MainBus().Detach(*this); }

std::optional<board_edit::CommandLook> BoardEditCommands::LookOf(unsigned id) const {
    const ViewCopy& shown = m_view.Copy();
    board_edit::CommandState state;
    state.editing = m_editor.Editing();
    state.replaying = m_editor.Replaying();
    state.engineThinking = g_bEngineThinking != 0;
    state.flip = m_editor.Flip();
    state.shownPly = shown.ply;
    state.lastPly = shown.lastPly;
    state.side = shown.side;
    state.moveNowAllowed = m_moveNowAllowed && m_moveNowAllowed();
    state.pieceSelected = m_view.Shared().m_nSelPiece != 0;
    state.leagueRunning = g_bLeagueRunning != 0;
    state.idle = g_nCtrlState == kStateIdle;
    return board_edit::LookOf(id, state);
}

bool BoardEditCommands::OnViewCommand(unsigned id) {
    if (id == ID_VIEW_NEWPOSITION) {
        m_editor.ResetOrientation();
        m_view.SetOrientation(0);
        return false;
    }
    return id == ID_VIEW_TAKEBACK && OnCommand(id);
}

platform::LResult BoardEditCommands::OnMessage(platform::Message& message) {
    if (message.id != UM_TOGGLE_BOARD_EDIT) return 0;
    m_editor.ToggleBoardEdit();
    return 1;
}

bool BoardEditCommands::OnCommand(unsigned id) {
    const bool editing = m_editor.Editing();
    const bool thinking = g_bEngineThinking != 0;
    const ViewCopy& shown = m_view.Copy();
    switch (id) {
        case kEditBoard:
            if (thinking) return false;
            RequestControl(kRequestBoardEdit);
            return true;
        case kCancelEdit:
        case kClearBoard:
        case kInitialBoard:
        case kSwapColours:
            if (!editing) return false;
            if (id == kCancelEdit) m_editor.CancelEdit();
            if (id == kClearBoard) m_editor.ClearBoard();
            if (id == kInitialBoard) m_editor.InitialBoard();
            if (id == kSwapColours) m_editor.SwapColours();
            return true;
        case kBlackToMove:
        case kRedToMove:
            if (!board_edit::SideCommandsEnabled(editing, shown.lastPly)) return false;
            m_editor.SetSideToMove(id == kBlackToMove ? SIDE_BLACK : SIDE_RED);
            return true;
        case kMirror:
        case kFlip:
            if (thinking) return false;
            m_view.DropSelection();
            id == kMirror ? m_editor.MirrorBoard() : m_editor.FlipBoard();
            return true;
        case kRotate:
            m_view.DropSelection();
            m_editor.RotateBoard();
            return true;
        case kAutoReplay:
            if (!m_editor.Replaying() && !board_edit::AutoReplayEnabled(shown.lastPly, thinking)) return false;
            m_editor.AutoReplay(SettingFile().ReadSettingInt("OTHER", "TimeAutoPlay", 1000));
            return true;
        case kTakeBackRequest:
            if (!board_edit::TakeBackEnabled(shown.ply)) return false;
            RequestControl(kRequestTakeBack);
            return true;
        case kMoveNow: {
            if (!m_moveNowAllowed || !m_moveNowAllowed()) return false;
            std::lock_guard lock(g_csMoveNow);
            g_bMoveNow = 1;
            return true;
        }
        case ID_VIEW_TAKEBACK:
            m_editor.TakeBack();
            return true;
        case kAnalysePiece: {
            const auto look = LookOf(id);
            if (!look || !look->enabled) return false;
            m_editor.AnalysePiece(m_view.Shared().m_nSelPiece);
            return true;
        }
        default:
            return false;
    }
}
