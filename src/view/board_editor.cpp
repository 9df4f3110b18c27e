#include "view/board_editor.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "base/ctrl_states.h"
#include "base/shared_words.h"
#include "core/chess_game.h"
#include "platform/window_messages.h"

namespace {

template <typename F, typename... Args>
void Call(const F& hook, Args&&... args) {
    if (hook) hook(std::forward<Args>(args)...);
}

}  // namespace

BoardEditor::BoardEditor(CChessGame& game, ViewCopy& copy, std::atomic<int>& boardFlip, Hooks hooks)
    : m_game(game), m_copy(copy), m_hooks(std::move(hooks)), m_nBoardFlip(boardFlip) {}

bool BoardEditor::Editing() const { return g_nCtrlState == kStateEditing; }
bool BoardEditor::Replaying() const { return g_nCtrlState == kStateReplay; }

void BoardEditor::ToggleBoardEdit() {
    if (Editing())
        LeaveEditing();
    else
        EnterEditing();
}

void BoardEditor::EnterEditing() {
    g_nCtrlState = kStateEditing;
    m_nMarkMove = 0;
    Call(m_hooks.showClocks, false);
    if (m_hooks.windowRect) {
        m_rcStored = m_hooks.windowRect();
        m_rcEditing = board_edit::EditingRect(m_rcStored);
        Call(m_hooks.setWindowRect, m_rcEditing);
    }
    Call(m_hooks.repaint);
}

void BoardEditor::LeaveEditing() {
    g_nCtrlState = kStateIdle;
    // The new game may have the view show the game again: the edit board is kept aside first.
    const ViewCopy edited = m_copy;
    Call(m_hooks.newGame);
    // The edited position is taken as it stands: a position without kings is a game too.
    board_edit::SetGameFromEditBoard(m_game, edited, m_nBoardFlip);
    if (m_rcEditing != m_rcStored) Call(m_hooks.setWindowRect, m_rcStored);
    m_rcEditing = m_rcStored;
    ResetOrientation();
    ReloadCopy();
    Call(m_hooks.newPosition);
    Call(m_hooks.showClocks, true);
    Call(m_hooks.repaint);
}

void BoardEditor::CancelEdit() {
    g_nCtrlState = kStateIdle;
    ReloadCopy();
    Call(m_hooks.showClocks, true);
    Call(m_hooks.repaint);
}

void BoardEditor::ClearBoard() {
    board_edit::ClearEditBoard(m_copy);
    Call(m_hooks.repaint);
}

void BoardEditor::InitialBoard() {
    board_edit::SetInitialEditBoard(m_copy);
    Call(m_hooks.repaint);
}

void BoardEditor::SwapColours() {
    board_edit::SwapColours(m_copy);
    Call(m_hooks.repaint);
}

void BoardEditor::SetSideToMove(int side) {
    m_copy.side = side;
    if (!Editing()) {
        m_game.m_nSide = side;
        // The start position's keys and check entry depend on the side to move: the game starts
        // afresh from its board (it has no moves: the command is enabled only then).
        if (m_game.m_nLastPly <= 1) m_game.InitFromBoard();
        m_game.m_nStartSide = side;
        const std::string fen = m_game.GetFen(1);
        std::snprintf(m_game.m_szStartFen, sizeof m_game.m_szStartFen, "%s", fen.c_str());
        ResetOrientation();
        Call(m_hooks.newPosition);
    }
    Call(m_hooks.repaint);
}

void BoardEditor::MirrorBoard() {
    m_nBoardFlip ^= 1;
    if (Editing()) {
        board_edit::MoveEditPieces(m_copy, board_edit::MirrorSquare);
        Call(m_hooks.repaint);
        return;
    }
    MirrorMainGame();
}

void BoardEditor::MirrorMainGame() {
    board_edit::MirrorGame(m_game);
    Call(m_hooks.rebuildBookLists);
    platform::MessageBus& bus = platform::MainBus();
    const auto game = reinterpret_cast<platform::WParam>(&m_game);
    bus.Send(m_hooks.bookMoves, platform::UM_VYNMOVES_UPDATE, game, m_game.m_nPly);
    bus.Send(m_hooks.auxBook, platform::UM_VYNMOVES_UPDATE, game, m_game.m_nPly);
    bus.Send(m_hooks.history, platform::UM_HISMOVE_SHOW, game, m_game.m_nPly);
    bus.Send(m_hooks.gameDb, platform::UM_DJK_QUERY, game, 0);
    bus.Send(m_hooks.cloud, platform::UM_CLOUD_QUERY, game, 0);
    ReloadCopy();
    Call(m_hooks.repaint);
}

void BoardEditor::FlipBoard() {
    // A turn top to bottom is a mirrored game seen turned by 180 degrees.
    m_nBoardFlip ^= 2;
    if (Editing()) {
        board_edit::MoveEditPieces(m_copy, board_edit::FlipSquare);
        Call(m_hooks.repaint);
        return;
    }
    MirrorMainGame();
    Call(m_hooks.layoutClocks);
}

void BoardEditor::RotateBoard() {
    m_nBoardFlip ^= 3;
    board_edit::MoveEditPieces(m_copy, board_edit::TurnSquare);
    m_nMarkMove = board_edit::LastMoveMark(m_game, m_nBoardFlip);
    Call(m_hooks.layoutClocks);
    TellBookAndSearchPanes();
    Call(m_hooks.repaint);
}

void BoardEditor::TellBookAndSearchPanes() {
    platform::MessageBus& bus = platform::MainBus();
    const auto game = reinterpret_cast<platform::WParam>(&m_game);
    bus.Send(m_hooks.bookMoves, platform::UM_VYNMOVES_UPDATE, game, m_game.m_nPly);
    bus.Send(m_hooks.auxBook, platform::UM_VYNMOVES_UPDATE, game, m_game.m_nPly);
    bus.Send(m_hooks.gameDb, platform::UM_DJK_QUERY, game, 0);
    bus.Send(m_hooks.cloud, platform::UM_CLOUD_QUERY, game, 0);
}

void BoardEditor::AutoReplay(int replayInterval) {
    if (Replaying()) {
        Call(m_hooks.stopReplayTimer);
        g_nCtrlState = kStateIdle;
        return;
    }
    g_nCtrlState = kStateReplay;
    if (const auto restart = board_edit::ReplayStart(m_copy.ply, m_copy.lastPly)) {
        std::lock_guard lock(g_csRequest);
        Call(m_hooks.requestPly, *restart);
        g_bUserNavigate = 1;
    }
    Call(m_hooks.startReplayTimer, replayInterval);
}

void BoardEditor::ReplayTick() {
    if (Editing()) {
        Call(m_hooks.stopReplayTimer);
        return;
    }
    const board_edit::ReplayStep step = board_edit::ReplayTick(m_copy.ply, m_copy.lastPly);
    if (!step.ends) {
        std::lock_guard lock(g_csRequest);
        Call(m_hooks.requestPly, step.request);
        g_bUserNavigate = 1;
        return;
    }
    Call(m_hooks.stopReplayTimer);
    g_nCtrlState = kStateIdle;
}

void BoardEditor::TakeBack() {
    if (!board_edit::TakeBackEnabled(m_copy.ply)) return;
    Call(m_hooks.stopSearchTimer);
    Call(m_hooks.gotoPlyNow, m_copy.ply - 1);
    TruncateGame(true);
}

void BoardEditor::TruncateGame(bool bRecountClocks) {
    if (m_hooks.linkPly && m_game.m_nLastPly == m_hooks.linkPly()) return;
    platform::MessageBus& bus = platform::MainBus();
    const auto game = reinterpret_cast<platform::WParam>(&m_game);
    bus.Send(m_hooks.history, platform::UM_HISMOVE_TRUNCATE, game, 0);
    if (bRecountClocks) Call(m_hooks.recountClocks);
    m_nMarkMove = board_edit::LastMoveMark(m_game, m_nBoardFlip);
    Call(m_hooks.rebuildEnginePosition);
    board_edit::CutRecordAtCurrentPly(m_game);
    m_copy.ply = m_game.m_nPly;
    m_copy.lastPly = m_game.m_nLastPly;
    bus.Send(m_hooks.history, platform::UM_HISMOVE_SHOW, game, m_game.m_nPly);
    // The moves that ended the game are gone: the game goes on, so its verdict no longer holds.
    if (g_nGameResult.exchange(RESULT_NONE) != RESULT_NONE)
        bus.Post(m_hooks.verdict, platform::UM_GAMEVERDICT, 0, 0, std::string());
    Call(m_hooks.playNewGameSound);
    Call(m_hooks.documentSaved);
    Call(m_hooks.repaint);
}

void BoardEditor::ReloadCopy() {
    board_edit::LoadViewCopy(m_copy, m_game, m_nBoardFlip);
    m_nMarkMove = board_edit::LastMoveMark(m_game, m_nBoardFlip);
}

void BoardEditor::AnalysePiece(int selectedPiece) {
    if (selectedPiece < 16 || selectedPiece > 47) return;
    const int viewSquare = m_copy.pieceSquare[selectedPiece];
    if (viewSquare == 0) return;
    const int square = board_edit::ViewTurned(m_nBoardFlip) ? board_edit::TurnSquare(viewSquare) : viewSquare;
    if (board_edit::MarkPieceMoves(m_game, square) > 0) Call(m_hooks.analysisMode);
}

void BoardEditor::ResetOrientation() {
    if (board_edit::ViewTurned(m_nBoardFlip)) Call(m_hooks.layoutClocks);
    m_nBoardFlip = 0;
}
