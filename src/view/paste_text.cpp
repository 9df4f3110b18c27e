#include "view/paste_text.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "core/ascii_case.h"
#include "core/chess_game.h"
#include "core/fen.h"
#include "core/notation.h"
#include "view/clipboard_texts.h"
#include "view/view_copy.h"

const char* const kPasteErrorText = "粘贴数据有误,请重新复制并粘贴局面fen串!";

const char* const kDhtmlXQStartBrokenText = "网页棋谱的开局局面不完整！";

namespace {

constexpr std::string_view kBinitTag = "[DhtmlXQ_binit]";
constexpr std::string_view kMoveListTag = "[DhtmlXQ_movelist]";
constexpr std::size_t kShortText = 255;
constexpr std::size_t kLongestTagFen = 1023;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A web board's square: file from the left 0..8, row from black's side 0..9.
std::optional<int> SquareOfDigits(char file, char row) {
    if (!IsDigit(file) || !IsDigit(row) || file > '8') return std::nullopt;
    return (row - '0' + 3) * 16 + (file - '0' + 3);
}

// The game's moves go into a history of fixed length.
bool RoomForMove(const CChessGame& game) { return game.m_nPly < MAX_PLIES - 1; }

// Stores the move's notation at the current ply and plays it, when it obeys the movement rules.
bool PlayIfPseudoLegal(CChessGame& game, MOVE move) {
    if (move == 0 || !RoomForMove(game) || !game.IsPseudoLegal(move)) return false;
    const std::string notation = MoveToChinese(move, game.m_board);
    std::memcpy(game.m_notation[game.m_nPly], notation.data(), std::min<std::size_t>(notation.size(), 8));
    game.MakeMove(move);
    game.m_nLastPly = game.m_nPly;
    return true;
}

void SetGameFromBoard(CChessGame& game, const int board[256], int side) {
    SetPosition(BoardToFen(board, side).c_str(), &game);
}

bool IsFile(char c, char first) { return c >= first && c <= first + 8; }

// A move token ends at a blank, a line end or the text's end: a list copied from an engine line
// has no blank after its last move, and one move a line is a common way to write a list.
bool EndsToken(std::string_view text, std::size_t at) {
    return at == text.size() || text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n';
}

// Four characters h2e2 ending a token.
MOVE CoordinateMoveAt(std::string_view text, std::size_t at) {
    if (at + 4 > text.size() || !EndsToken(text, at + 4)) return 0;
    if (!IsFile(text[at], 'a') || !IsDigit(text[at + 1]) || !IsFile(text[at + 2], 'a') || !IsDigit(text[at + 3]))
        return 0;
    return IccsToMove(text.data() + at);
}

// Five characters H2-E2 ending a token.
MOVE DashedMoveAt(std::string_view text, std::size_t at) {
    if (at + 5 > text.size() || !EndsToken(text, at + 5)) return 0;
    if (!IsFile(text[at], 'A') || !IsDigit(text[at + 1]) || text[at + 2] != '-' || !IsFile(text[at + 3], 'A') ||
        !IsDigit(text[at + 4]))
        return 0;
    return IccsDashTextToMove(std::string(text.substr(at, 5)).c_str());
}

// Tries one notation over the text; width is how far the scan jumps behind an accepted move.
template <typename Reader>
int ScanMoves(std::string_view text, std::size_t start, std::size_t width, CChessGame& game, Reader read) {
    int played = 0;
    for (std::size_t at = start; at < text.size();) {
        if (PlayIfPseudoLegal(game, read(at))) {
            ++played;
            at += width;
        } else {
            ++at;
        }
    }
    return played;
}

}  // namespace

bool IsDhtmlXQText(std::string_view text) { return text.find(kBinitTag) != std::string_view::npos; }

std::optional<DhtmlXQGame> ReadDhtmlXQ(std::string_view text) {
    const std::size_t binit = text.find(kBinitTag);
    if (binit == std::string_view::npos) return std::nullopt;
    const std::string_view digits = text.substr(binit + kBinitTag.size());
    if (digits.size() < 64) return std::nullopt;
    DhtmlXQGame game;
    bool taken[256] = {};
    for (int pair = 0; pair < 32; ++pair) {
        const char file = digits[2 * pair], row = digits[2 * pair + 1];
        if (!IsDigit(file) || !IsDigit(row)) return std::nullopt;
        if (file == '9') continue;  // the piece is not on the board
        const std::optional<int> square = SquareOfDigits(file, row);
        if (!square || taken[*square]) return std::nullopt;
        taken[*square] = true;
        game.pieceSquare[kDhtmlXQPieceOrder[pair]] = *square;
    }
    const std::size_t list = text.find(kMoveListTag);
    if (list == std::string_view::npos) return game;
    std::string_view groups = text.substr(list + kMoveListTag.size());
    groups = groups.substr(0, groups.find('['));
    for (std::size_t at = 0; at + 4 <= groups.size(); at += 4) {
        const std::optional<int> from = SquareOfDigits(groups[at], groups[at + 1]);
        const std::optional<int> to = SquareOfDigits(groups[at + 2], groups[at + 3]);
        if (!from || !to) break;
        game.moves.push_back(static_cast<MOVE>(*from << 8 | *to));
    }
    return game;
}

void SetGameFromDhtmlXQ(const DhtmlXQGame& dhtml, CChessGame& game) {
    int board[256] = {};
    for (int id = 16; id < 48; ++id)
        if (dhtml.pieceSquare[id] != 0) board[dhtml.pieceSquare[id]] = id;
    const int mover = dhtml.moves.empty() ? 0 : board[dhtml.moves.front() >> 8];
    SetGameFromBoard(game, board, dhtml.moves.empty() || mover >= SIDE_RED ? SIDE_RED : SIDE_BLACK);
    for (MOVE move : dhtml.moves) PlayIfPseudoLegal(game, move);
}

namespace {

// The text begins with a word of the engine protocols that sets up a position.
bool StartsWithPositionWord(std::string_view text) {
    return StartsWithNoCase(text, "position fen ") || StartsWithNoCase(text, "fen ") ||
           StartsWithNoCase(text, "setboard ");
}

}  // namespace

bool PasteTextAccepted(std::string_view text) { return text.size() <= kShortText || StartsWithPositionWord(text); }

namespace {

// The FEN part of a text and where a move list may start behind it; no FEN when none is found.
// An engine line's " moves " list is cut from its FEN: the list is played once, by the scan that
// starts behind it.
struct FenPart {
    std::optional<std::string> fen;
    std::size_t scanStart = 0;
    bool listedMoves = false;  // the text is an engine line with a " moves " list
};

constexpr std::string_view kMovesWord = " moves ";

FenPart FindFenPart(std::string_view text) {
    if (const std::size_t bracket = text.find('['); bracket != std::string_view::npos) {
        const std::size_t open = text.find('"', bracket);
        if (open == std::string_view::npos) return {std::nullopt, text.size()};
        const std::size_t close = text.find('"', open + 1);
        const std::size_t end = close == std::string_view::npos ? text.size() : close;
        return {std::string(text.substr(open + 1, std::min(end - open - 1, kLongestTagFen))), end};
    }
    const bool hasSide = text.find(" w") != std::string_view::npos || text.find(" r") != std::string_view::npos ||
                         text.find(" b") != std::string_view::npos;
    if (text.find('/') != std::string_view::npos && hasSide) {
        const std::size_t moves = text.find(kMovesWord);
        if (moves == std::string_view::npos) return {std::string(text), 0};
        return {std::string(text.substr(0, moves)), moves + kMovesWord.size(), true};
    }
    if (text.find(" -") != std::string_view::npos) {
        const std::size_t dash = text.find('-');
        return {std::string(text.substr(0, dash)), dash};
    }
    return {};
}

// Whether the text sets up a position at all: a text that does not must not cost the user the
// game on the board.
bool HoldsPosition(std::string_view text) {
    const FenPart part = FindFenPart(text);
    if (!part.fen) return false;
    auto scratch = std::make_unique<CChessGame>();
    return SetPosition(part.fen->c_str(), scratch.get()) == 1;
}

}  // namespace

std::size_t SetGameFromFenText(std::string_view text, CChessGame& game) {
    const FenPart part = FindFenPart(text);
    if (!part.fen) return part.scanStart;
    SetPosition(part.fen->c_str(), &game);
    // The position paste keeps an engine line's moves; the move paste plays them itself.
    if (part.listedMoves)
        ScanMoves(text, part.scanStart, 4, game, [&](std::size_t at) { return CoordinateMoveAt(text, at); });
    return part.scanStart;
}

bool SetEditBoardFromFen(std::string_view text, ViewCopy& edit) {
    int board[256] = {}, pieceSquare[48] = {}, side = SIDE_RED;
    if (!FenToBoard(std::string(text).c_str(), board, pieceSquare, &side)) return false;
    std::copy(std::begin(board), std::end(board), edit.board.begin());
    std::copy(std::begin(pieceSquare), std::end(pieceSquare), edit.pieceSquare.begin());
    edit.side = side;
    return true;
}

void SetEditBoardFromGame(const CChessGame& game, ViewCopy& edit) {
    SetEditBoardFromFen(BoardToFen(game.m_board, game.m_nSide), edit);
}

bool TurnUpsideDownPosition(int board[256], int pieceSquare[48]) {
    auto inPalace = [](int square, int top) {
        const int row = square >> 4, column = square & 15;
        return row >= top && row <= top + 2 && column >= 6 && column <= 8;
    };
    if (inPalace(pieceSquare[16], 3) && inPalace(pieceSquare[32], 10)) return false;
    int turned[256] = {};
    for (int id = 16; id < 48; ++id) {
        if (pieceSquare[id] == 0) continue;
        pieceSquare[id] ^= 0xF0;
        turned[pieceSquare[id]] = id;
    }
    std::copy(std::begin(turned), std::end(turned), board);
    return true;
}

bool TurnUpsideDownGame(CChessGame& game) {
    int board[256], pieceSquare[48];
    std::copy(std::begin(game.m_board), std::end(game.m_board), board);
    std::copy(std::begin(game.m_pieceSquare), std::end(game.m_pieceSquare), pieceSquare);
    if (!TurnUpsideDownPosition(board, pieceSquare)) return false;
    SetGameFromBoard(game, board, game.m_nSide);
    return true;
}

bool TurnUpsideDownEditBoard(ViewCopy& edit) {
    return TurnUpsideDownPosition(edit.board.data(), edit.pieceSquare.data());
}

int PasteMoveList(std::string_view text, std::size_t scanStart, CChessGame& game) {
    int played = ScanMoves(text, scanStart, 4, game, [&](std::size_t at) { return CoordinateMoveAt(text, at); });
    if (played == 0) played = ScanMoves(text, 0, 5, game, [&](std::size_t at) { return DashedMoveAt(text, at); });
    if (played == 0)
        played = ScanMoves(text, 0, 8, game, [&](std::size_t at) -> MOVE {
            if ((static_cast<unsigned char>(text[at]) & 0x80) == 0 || at + 8 > text.size()) return 0;
            return game.ChineseToMove(text.substr(at, 8));
        });
    return played;
}

PasteOutcome PastePositionText(std::string_view text, CChessGame& game, const std::function<void()>& startNewGame) {
    if (IsDhtmlXQText(text)) {
        const std::optional<DhtmlXQGame> dhtml = ReadDhtmlXQ(text);
        if (!dhtml) return {kDhtmlXQStartBrokenText};
        startNewGame();
        SetGameFromDhtmlXQ(*dhtml, game);
        return {};
    }
    if (!PasteTextAccepted(text) || !HoldsPosition(text)) return {kPasteErrorText};
    startNewGame();
    SetGameFromFenText(text, game);
    TurnUpsideDownGame(game);
    return {};
}

PasteOutcome PastePositionIntoEditBoard(std::string_view text, ViewCopy& edit) {
    if (IsDhtmlXQText(text)) {
        const std::optional<DhtmlXQGame> dhtml = ReadDhtmlXQ(text);
        if (!dhtml) return {kDhtmlXQStartBrokenText};
        auto scratch = std::make_unique<CChessGame>();
        scratch->Clear();
        SetGameFromDhtmlXQ(*dhtml, *scratch);
        SetEditBoardFromGame(*scratch, edit);
        return {};
    }
    if (!PasteTextAccepted(text) || !SetEditBoardFromFen(text, edit)) return {kPasteErrorText};
    TurnUpsideDownEditBoard(edit);
    return {};
}

PasteOutcome PasteMovesText(std::string_view text, CChessGame& game, const std::function<void()>& startNewGame,
                            int* played) {
    const FenPart part = FindFenPart(text);
    // A FEN part without a "/" is no position (the first tag of a pasted PGN game, a list with a
    // dash in it): the moves start from the start position. Behind an engine's position word it
    // is meant as one, whatever it holds.
    const bool namesPosition = StartsWithPositionWord(text) || (part.fen && part.fen->find('/') != std::string::npos);
    auto scratch = std::make_unique<CChessGame>();
    if (namesPosition && (!part.fen || SetPosition(part.fen->c_str(), scratch.get()) != 1)) return {kPasteErrorText};
    startNewGame();
    if (part.fen) SetPosition(part.fen->c_str(), &game);
    const int count = PasteMoveList(text, part.scanStart, game);
    if (played != nullptr) *played = count;
    return {};
}
