#include "core/fen.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/ascii_case.h"
#include "core/chess_game.h"
#include "core/move_tables.h"
#include "core/notation.h"

namespace {

// Written letters by piece type (black types 0..6, red 7..13).
const char kFenLetters[] = "krcnbapKRCNBAP";
// First id offset of each FEN piece code 1..7 (king, rook, cannon, knight, bishop, advisor,
// pawn) and how many ids that kind has.
const int kFirstOffset[8] = {0, 0, 1, 3, 5, 7, 9, 11};
const int kIdCount[8] = {0, 1, 2, 2, 2, 2, 2, 5};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

struct ParsedFen {
    int board[256] = {};
    int pieceSquare[48] = {};
    int side = SIDE_RED;
    char sideLetter = 'w';
    std::string_view placement;
    size_t end = 0;  // offset just past the side letter
};

// Reads placement and side strictly: exactly ten rows of nine columns, known letters only, no
// more pieces of a kind than a side has ids for, and a side field. A sixth pawn or a third rook
// would otherwise get the id of another kind or one beyond the piece table.
bool ParseFen(std::string_view text, ParsedFen& out) {
    size_t i = 0;
    int row = 3, col = 3;
    int used[2][8] = {};
    for (; i < text.size() && !IsBlank(text[i]); ++i) {
        char c = text[i];
        if (c == '/') {
            if (col != 12 || row == 12) return false;
            ++row;
            col = 3;
        } else if (c >= '1' && c <= '9') {
            col += c - '0';
            if (col > 12) return false;
        } else {
            int code = FenPieceCode(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
            if (code == 0 || col > 11) return false;
            int colour = std::isupper(static_cast<unsigned char>(c)) ? 1 : 0;
            if (used[colour][code] >= kIdCount[code]) return false;
            int id = (colour ? SIDE_RED : SIDE_BLACK) + kFirstOffset[code] + used[colour][code]++;
            int sq = row << 4 | col;
            out.board[sq] = id;
            out.pieceSquare[id] = sq;
            ++col;
        }
    }
    if (row != 12 || col != 12) return false;
    out.placement = text.substr(0, i);
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i >= text.size()) return false;
    out.sideLetter = text[i];
    out.side = text[i] == 'b' ? SIDE_BLACK : SIDE_RED;
    out.end = i + 1;
    return true;
}

std::string_view SkipBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    return text;
}

std::string Placement(const int board[256]) {
    std::string fen;
    for (int row = 3; row <= 12; ++row) {
        int empty = 0;
        for (int col = 3; col <= 11; ++col) {
            int piece = board[row << 4 | col];
            if (piece == 0) {
                ++empty;
                continue;
            }
            if (empty) fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += kFenLetters[g_pieceType[piece]];
        }
        if (empty) fen += static_cast<char>('0' + empty);
        if (row < 12) fen += '/';
    }
    return fen;
}

}  // namespace

int FenPieceCode(char upperLetter) {
    switch (upperLetter) {
        case 'K':
            return 1;
        case 'R':
            return 2;
        case 'C':
            return 3;
        case 'N':
        case 'H':
            return 4;
        case 'B':
        case 'E':
            return 5;
        case 'A':
        case 'G':
            return 6;
        case 'P':
            return 7;
        default:
            return 0;
    }
}

int FenToBoard(const char* fen, int board[256], int pieceSquare[48], int* side) {
    std::memset(board, 0, sizeof(int) * 256);
    std::memset(pieceSquare, 0, sizeof(int) * 48);
    ParsedFen parsed;
    if (!fen || !ParseFen(SkipBlanks(fen), parsed)) return 0;
    std::memcpy(board, parsed.board, sizeof(parsed.board));
    std::memcpy(pieceSquare, parsed.pieceSquare, sizeof(parsed.pieceSquare));
    *side = parsed.side;
    return 1;
}

std::string BoardToFen(const int board[256], int side) {
    return Placement(board) + (side == SIDE_BLACK ? " b" : " w") + " - - 0 1";
}

std::string CChessGame::GetFen(int ply) const {
    int moveNumber = ply > 1 ? ply / 2 : 1;
    return Placement(m_board) + " " + (m_nSide == SIDE_BLACK ? 'b' : 'w') + " - - 0 " + std::to_string(moveNumber);
}

int SetPosition(const char* text, CChessGame* game) {
    std::string_view rest = SkipBlanks(text ? text : "");
    for (std::string_view prefix : {"position fen ", "fen ", "setboard "}) {
        if (StartsWithNoCase(rest, prefix)) {
            rest.remove_prefix(prefix.size());
            break;
        }
    }
    rest = SkipBlanks(rest);
    ParsedFen parsed;
    if (!ParseFen(rest, parsed)) return 0;

    std::memcpy(game->m_board, parsed.board, sizeof(parsed.board));
    std::memcpy(game->m_pieceSquare, parsed.pieceSquare, sizeof(parsed.pieceSquare));
    game->m_nSide = game->m_nStartSide = parsed.side;
    std::string startFen = std::string(parsed.placement) + " " + parsed.sideLetter + " - - 0 1";
    std::snprintf(game->m_szStartFen, sizeof(game->m_szStartFen), "%s", startFen.c_str());
    game->InitFromBoard();

    std::string_view tail = rest.substr(parsed.end);
    size_t moves = tail.find(" moves ");
    if (moves != std::string_view::npos) {
        for (size_t i = moves + 7; i + 4 <= tail.size() && game->m_nPly < MAX_PLIES; i += 5) {
            MOVE m = IccsToMove(tail.data() + i);
            if (m == 0 || !game->IsPseudoLegal(m)) break;
            std::string notation = MoveToChinese(m, game->m_board);
            std::memcpy(game->m_notation[game->m_nPly], notation.data(), 8);
            game->MakeMove(m);
        }
    }
    game->m_nLastPly = game->m_nPly;
    return 1;
}
