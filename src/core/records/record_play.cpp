#include "core/records/record_play.h"

#include "core/fen.h"
#include "core/notation.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace records {

int SquareOfFileRank(int x, int y) {
    if (x < 0 || x > 8 || y < 0 || y > 9) return -1;
    return MakeSquare(12 - y, x + 3);
}

std::string CoordinateText(MOVE m) {
    const int from = MoveFrom(m), to = MoveTo(m);
    return {static_cast<char>(SquareColumn(from) + 94), static_cast<char>(60 - SquareRow(from)),
            static_cast<char>(SquareColumn(to) + 94), static_cast<char>(60 - SquareRow(to))};
}

std::string BoardFenText(const int board[256], int side) {
    static constexpr char kLetters[] = "krrccnnbbaappppp";
    std::string fen;
    for (int row = 3; row <= 12; ++row) {
        int empty = 0;
        for (int column = 3; column <= 11; ++column) {
            const int id = board[MakeSquare(row, column)];
            if (id == 0) {
                ++empty;
                continue;
            }
            if (empty > 0) fen += static_cast<char>('0' + empty);
            empty = 0;
            const char letter = kLetters[id & 15];
            fen += (id & SIDE_RED) ? static_cast<char>(letter - 'a' + 'A') : letter;
        }
        if (empty > 0) fen += static_cast<char>('0' + empty);
        if (row < 12) fen += '/';
    }
    fen += side == SIDE_BLACK ? " b - - 0 1" : " w - - 0 1";
    return fen;
}

std::string StartFenOf(const CChessGame& game) {
    if (game.m_szStartFen[0] != '\0') return game.m_szStartFen;
    // Taken back on a copy, so the game itself stays where it stands.
    auto start = std::make_unique<CChessGame>(game);
    while (start->m_nPly > 1) start->UndoMove();
    return BoardFenText(start->m_board, start->m_nSide);
}

void ClearBoard(CChessGame& game) {
    game.Clear();
    std::memset(game.m_board, 0, sizeof game.m_board);
    std::memset(game.m_pieceSquare, 0, sizeof game.m_pieceSquare);
}

bool PlacePiece(CChessGame& game, int id, int square) {
    if (square < 0 || id < 16 || id > 47) return false;
    const int row = SquareRow(square), column = SquareColumn(square);
    if (row < 3 || row > 12 || column < 3 || column > 11) return false;
    if (game.m_board[square] != 0 || game.m_pieceSquare[id] != 0) return false;
    game.m_board[square] = id;
    game.m_pieceSquare[id] = square;
    return true;
}

void StartFromBoard(CChessGame& game, int side) {
    game.m_nSide = side;
    const std::string fen = BoardFenText(game.m_board, side);
    std::snprintf(game.m_szStartFen, sizeof game.m_szStartFen, "%s", fen.c_str());
    game.InitFromBoard();
}

namespace {

// The start position's board with its bit sets, and its keys.
struct StandardStart {
    ChessPosition position;
    uint64_t key, mirrorKey, swapKey, mirrorSwapKey;
};

StandardStart StandardStartOfGame() {
    auto game = std::make_unique<CChessGame>();
    FenToBoard(kStandardStartFen, game->m_board, game->m_pieceSquare, &game->m_nSide);
    game->InitFromBoard();
    return {*game, game->m_key, game->m_mirrorKey, game->m_swapKey, game->m_mirrorSwapKey};
}

}  // namespace

void SetStandardStart(CChessGame& game) {
    // The board is read from its FEN, and its bit sets and keys worked out, once: reading the FEN
    // again for every game of a collection cost nearly a tenth of the time of reading it, and the
    // bit sets and keys a fiftieth.
    static const StandardStart start = StandardStartOfGame();
    game.Clear();
    static_cast<ChessPosition&>(game) = start.position;
    game.m_key = start.key;
    game.m_mirrorKey = start.mirrorKey;
    game.m_swapKey = start.swapKey;
    game.m_mirrorSwapKey = start.mirrorSwapKey;
    static_assert(sizeof kStandardStartFen <= sizeof game.m_szStartFen);
    std::memcpy(game.m_szStartFen, kStandardStartFen, sizeof kStandardStartFen);
    game.InitFromKnownBoard();
}

bool PlayRecordMove(CChessGame& game, MOVE m) {
    if (!HasRoomForMove(game) || !game.IsPseudoLegal(m)) return false;
    WriteMoveToChinese(m, game, game.m_notation[game.m_nPly]);
    game.MakeMove(m);
    game.m_nLastPly = game.m_nPly;
    return true;
}

bool PlayRecordMoveWritten(CChessGame& game, MOVE m, const char notation[8]) {
    if (!HasRoomForMove(game) || !game.IsPseudoLegal(m)) return false;
    std::memcpy(game.m_notation[game.m_nPly], notation, 8);
    game.MakeMove(m);
    game.m_nLastPly = game.m_nPly;
    return true;
}

}  // namespace records
