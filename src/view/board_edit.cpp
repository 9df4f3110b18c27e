#include "view/board_edit.h"

#include <cstdio>
#include <cstring>

#include "core/chess_game.h"
#include "core/chess_types.h"
#include "core/fen.h"
#include "core/notation.h"
#include "platform/command_ids.h"
#include "view/view_copy.h"

using namespace platform::command_ids;

namespace board_edit {

namespace {

void PlaceAll(ViewCopy& edit, const int board[256]) {
    edit.board.fill(0);
    edit.pieceSquare.fill(0);
    for (int square = 0; square < 256; ++square) {
        if (const int id = board[square]; id >= 16 && id < 48) {
            edit.board[square] = id;
            edit.pieceSquare[id] = square;
        }
    }
}

void TakeBackTo(CChessGame& game, int ply) {
    while (game.m_nPly > ply && game.m_nPly > 1) game.UndoMove();
}

}  // namespace

void ClearEditBoard(ViewCopy& edit) {
    edit.board.fill(0);
    edit.pieceSquare.fill(0);
}

void SetInitialEditBoard(ViewCopy& edit) {
    int board[256] = {}, pieceSquare[48] = {}, side = SIDE_RED;
    FenToBoard(START_FEN, board, pieceSquare, &side);
    PlaceAll(edit, board);
    edit.side = side;
}

void SwapColours(ViewCopy& edit) {
    int board[256] = {};
    for (int id = 16; id < 48; ++id) {
        const int square = edit.pieceSquare[id];
        if (square == 0) continue;
        board[FlipSquare(square)] = id < 32 ? id + 16 : id - 16;
    }
    PlaceAll(edit, board);
    edit.side = OpponentOf(edit.side);
}

void MoveEditPieces(ViewCopy& edit, int (*transform)(int)) {
    int board[256] = {};
    for (int id = 16; id < 48; ++id)
        if (const int square = edit.pieceSquare[id]; square != 0) board[transform(square) & 0xFF] = id;
    PlaceAll(edit, board);
}

int GameSquareOfEditSquare(int square, int flip) {
    switch (flip) {
        case 3:
            return TurnSquare(square);
        case 2:
            return FlipSquare(square);
        case 1:
            return MirrorSquare(square);
        default:
            return square;
    }
}

bool SetGameFromEditBoard(CChessGame& game, const ViewCopy& edit, int flip) {
    int board[256] = {};
    for (int id = 16; id < 48; ++id)
        if (const int square = edit.pieceSquare[id]; square != 0)
            board[GameSquareOfEditSquare(square, flip) & 0xFF] = id;
    game.Clear();
    return SetPosition(BoardToFen(board, edit.side).c_str(), &game) == 1;
}

void MirrorGame(CChessGame& game) {
    const int shownPly = game.m_nPly;
    TakeBackTo(game, 1);
    int board[256] = {};
    for (int id = 16; id < 48; ++id)
        if (const int square = game.m_pieceSquare[id]; square != 0) board[MirrorSquare(square)] = id;
    std::memcpy(game.m_board, board, sizeof board);
    for (int id = 0; id < 48; ++id) game.m_pieceSquare[id] = 0;
    for (int square = 0; square < 256; ++square)
        if (board[square]) game.m_pieceSquare[board[square]] = square;
    const int lastPly = game.m_nLastPly;
    game.InitFromBoard();
    // A saved record writes its start position before the moves: it must turn with them.
    if (game.m_szStartFen[0] != '\0')
        std::snprintf(game.m_szStartFen, sizeof game.m_szStartFen, "%s",
                      BoardToFen(game.m_board, game.m_nSide).c_str());
    game.m_nLastPly = lastPly;
    for (int ply = 1; ply < lastPly; ++ply) {
        const MOVE mirrored = MirrorMove(game.m_history[ply]);
        if (game.m_board[MoveFrom(mirrored)] == 0 || game.m_nPly >= MAX_PLIES) break;
        const std::string notation = MoveToChinese(mirrored, game.m_board);
        std::memcpy(game.m_notation[ply], notation.data(), std::min<std::size_t>(notation.size(), 8));
        game.MakeMove(mirrored);
    }
    TakeBackTo(game, shownPly);
}

void CutRecordAtCurrentPly(CChessGame& game) {
    for (int ply = game.m_nPly; ply < game.m_nLastPly && ply < MAX_PLIES; ++ply) game.m_history[ply] = 0;
    game.m_nLastPly = game.m_nPly;
}

int MarkPieceMoves(CChessGame& game, int square) {
    if (!game.MoveListCurrent()) game.RefreshMoveList();
    int marked = 0;
    for (int i = 0; i < game.m_nMoves; ++i) {
        std::uint32_t& entry = game.m_moves[i];
        if ((entry >> 8 & 0xFF) == static_cast<std::uint32_t>(square)) {
            entry |= MF_MARKED;
            ++marked;
        } else {
            entry &= ~MF_MARKED;
        }
    }
    game.m_bOnlyMarked = marked;
    return marked;
}

void LoadViewCopy(ViewCopy& copy, const CChessGame& game, int flip) { copy.Load(game, ViewTurned(flip)); }

int LastMoveMark(const CChessGame& game, int flip) {
    const int ply = game.m_nPly;
    const int move = ply >= 2 && ply <= MAX_PLIES ? static_cast<int>(game.m_history[ply - 1] & 0xFFFF) : 0;
    return move != 0 && ViewTurned(flip) ? 0xFEFE - move : move;
}

WindowRect EditingRect(WindowRect stored) {
    if (stored.Width() <= 590) stored.right += 130;
    return stored;
}

std::optional<GotoPly> ReplayStart(int shownPly, int lastPly) {
    if (shownPly >= lastPly) return GotoPly{1, 1, 1};
    return std::nullopt;
}

ReplayStep ReplayTick(int shownPly, int lastPly) {
    // At the last ply the replay only ends: a step beyond the record is no ply to show.
    if (shownPly >= lastPly) return {{lastPly, 1, 1}, true};
    return {{shownPly + 1, 1, 1}, false};
}

}  // namespace board_edit

namespace board_edit {

std::optional<CommandLook> LookOf(unsigned commandId, const CommandState& s) {
    switch (commandId) {
        case ID_EDIT_BOARD:  // 结束编辑(&E) / 编辑棋局(&E)
            return CommandLook{!s.engineThinking, s.editing, s.editing ? "结束编辑(&E)" : "编辑棋局(&E)"};
        case ID_VIEW_CANCEL_EDIT:
        case ID_EDIT_CLEAR_BOARD:
        case ID_EDIT_INITIAL_BOARD:
        case ID_EDIT_SWAP_COLOURS:
            return CommandLook{s.editing, std::nullopt, nullptr};
        case ID_EDIT_BLACK_FIRST:
            return CommandLook{SideCommandsEnabled(s.editing, s.lastPly), s.side == SIDE_BLACK, nullptr};
        case ID_EDIT_RED_FIRST:
            return CommandLook{SideCommandsEnabled(s.editing, s.lastPly), s.side == SIDE_RED, nullptr};
        case ID_EDIT_FLIP_HORIZONTAL:
            return CommandLook{!s.engineThinking, s.flip == 1, nullptr};
        case ID_EDIT_FLIP_VERTICAL:
            return CommandLook{!s.engineThinking, s.flip == 2, nullptr};
        case ID_VIEW_ROTATE:
            return CommandLook{true, s.flip == 3, nullptr};
        case ID_GAME_AUTOPLAY:
            return CommandLook{AutoReplayEnabled(s.lastPly, s.engineThinking), s.replaying, nullptr};
        case ID_GAME_TAKEBACK:
            return CommandLook{TakeBackEnabled(s.shownPly), std::nullopt, nullptr};
        case ID_ENGINE_MOVE_NOW:
            return CommandLook{s.moveNowAllowed, std::nullopt, nullptr};
        case ID_ENGINE_ANALYSE_PIECE:
            return CommandLook{s.pieceSelected && !s.leagueRunning && !s.engineThinking && s.idle, std::nullopt,
                               nullptr};
        default:
            return std::nullopt;
    }
}

}  // namespace board_edit
