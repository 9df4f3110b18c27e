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
    if (message.id != platform::UM_TOGGLE_BOARD_EDIT) return 0;
    m_editor.ToggleBoardEdit();
    return 1;
}

bool BoardEditCommands::OnCommand(unsigned id) {
    const bool editing = m_editor.Editing();
    const bool thinking = g_bEngineThinking != 0;
    const ViewCopy& shown = m_view.Copy();
    switch (id) {
        case ID_EDIT_BOARD:
            if (thinking) return false;
            RequestControl(kRequestBoardEdit);
            return true;
        case ID_VIEW_CANCEL_EDIT:
        case ID_EDIT_CLEAR_BOARD:
        case ID_EDIT_INITIAL_BOARD:
        case ID_EDIT_SWAP_COLOURS:
            if (!editing) return false;
            if (id == ID_VIEW_CANCEL_EDIT) m_editor.CancelEdit();
            if (id == ID_EDIT_CLEAR_BOARD) m_editor.ClearBoard();
            if (id == ID_EDIT_INITIAL_BOARD) m_editor.InitialBoard();
            if (id == ID_EDIT_SWAP_COLOURS) m_editor.SwapColours();
            return true;
        case ID_EDIT_BLACK_FIRST:
        case ID_EDIT_RED_FIRST:
            if (!board_edit::SideCommandsEnabled(editing, shown.lastPly)) return false;
            m_editor.SetSideToMove(id == ID_EDIT_BLACK_FIRST ? SIDE_BLACK : SIDE_RED);
            return true;
        case ID_EDIT_FLIP_HORIZONTAL:
        case ID_EDIT_FLIP_VERTICAL:
            if (thinking) return false;
            m_view.DropSelection();
            id == ID_EDIT_FLIP_HORIZONTAL ? m_editor.MirrorBoard() : m_editor.FlipBoard();
            return true;
        case ID_VIEW_ROTATE:
            m_view.DropSelection();
            m_editor.RotateBoard();
            return true;
        case ID_GAME_AUTOPLAY:
            if (!m_editor.Replaying() && !board_edit::AutoReplayEnabled(shown.lastPly, thinking)) return false;
            m_editor.AutoReplay(SettingFile().ReadSettingInt("OTHER", "TimeAutoPlay", 1000));
            return true;
        case ID_GAME_TAKEBACK:
            if (!board_edit::TakeBackEnabled(shown.ply)) return false;
            RequestControl(kRequestTakeBack);
            return true;
        case ID_ENGINE_MOVE_NOW: {
            if (!m_moveNowAllowed || !m_moveNowAllowed()) return false;
            std::lock_guard lock(g_csMoveNow);
            g_bMoveNow = 1;
            return true;
        }
        case ID_VIEW_TAKEBACK:
            m_editor.TakeBack();
            return true;
        case ID_ENGINE_ANALYSE_PIECE: {
            const auto look = LookOf(id);
            if (!look || !look->enabled) return false;
            m_editor.AnalysePiece(m_view.Shared().m_nSelPiece);
            return true;
        }
        default:
            return false;
    }
}
