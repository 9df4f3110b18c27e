#include "view/mini_board_line.h"

#include <algorithm>

#include "core/chess_game.h"
#include "core/fen.h"
#include "core/notation.h"
#include "platform/format_text.h"
#include "platform/safe_file_writer.h"

namespace {

// The PGN writer stops numbering here, as the game's history does.
constexpr int kLastMoveNumber = 2047;

// Eight notation bytes as "%.8s" prints them: up to the first zero byte.
std::string MoveNotation(MOVE move, const int board[256]) {
    const std::string bytes = MoveToChinese(move, board);
    return bytes.substr(0, bytes.find('\0'));
}

void PlayOnBoard(std::array<int, 256>& board, MOVE move) {
    board[MoveTo(move)] = board[MoveFrom(move)];
    board[MoveFrom(move)] = 0;
}

}  // namespace

MiniBoardData MakeMiniBoardData(const int board[256], int side, const std::vector<MOVE>& moves) {
    MiniBoardData data;
    std::copy(board, board + 256, data.board.begin());
    data.side = side;
    const int stored = std::min(static_cast<int>(moves.size()), kMiniMoveTable - 1);
    std::copy(moves.begin(), moves.begin() + stored, data.moves.begin() + 1);
    data.count = stored + 1;
    return data;
}

MiniBoardLine::MiniBoardLine(const MiniBoardData& data, int flip) : m_data(data), m_flip(flip) {
    // Openers may hand over a longer line than the table holds; the list and the stepping stop
    // at the table's end, and at the first empty move.
    int count = std::clamp(m_data.count, 1, kMiniMoveTable);
    for (int i = 1; i < count; ++i)
        if (m_data.moves[static_cast<std::size_t>(i)] == 0) {
            count = i;
            break;
        }
    m_data.count = count;
    if (m_data.side != SIDE_BLACK) m_data.side = SIDE_RED;
}

std::vector<std::string> MiniBoardLine::MoveTexts() const {
    std::vector<std::string> texts{"*"};
    std::array<int, 256> board = m_data.board;
    for (int i = 1; i < Count(); ++i) {
        const MOVE move = static_cast<MOVE>(m_data.moves[static_cast<std::size_t>(i)]);
        const std::string notation = MoveNotation(move, board.data());
        texts.push_back(i % 2 == 1 ? platform::FormatText("%d %s", i / 2 + 1, notation.c_str()) : notation);
        PlayOnBoard(board, move);
    }
    texts.push_back("==End==");
    return texts;
}

bool MiniBoardLine::SetPly(int ply) {
    ply = std::clamp(ply, 0, Count());
    if (ply == m_ply) return false;
    m_ply = ply;
    return true;
}

void MiniBoardLine::ToggleAutoPlay() {
    if (m_autoPlay) {
        m_autoPlay = false;
        return;
    }
    m_autoPlay = true;
    if (m_ply == Count()) m_ply = 0;
}

bool MiniBoardLine::AutoPlayTick() {
    if (!m_autoPlay) return false;
    if (m_ply < Count()) {
        ++m_ply;
        return true;
    }
    m_autoPlay = false;
    return false;
}

std::array<int, 256> MiniBoardLine::WorkBoard() const {
    std::array<int, 256> board = m_data.board;
    for (int i = 1; i <= std::min(m_ply, Count() - 1); ++i)
        PlayOnBoard(board, static_cast<MOVE>(m_data.moves[static_cast<std::size_t>(i)]));
    return board;
}

std::optional<MOVE> MiniBoardLine::MarkedMove() const {
    if (m_ply < 1 || m_ply >= Count()) return std::nullopt;
    return static_cast<MOVE>(m_data.moves[static_cast<std::size_t>(m_ply)]);
}

int MiniBoardLine::SideToMove() const {
    // The end mark shows the position after the last move, so it counts the moves made, not the ply.
    const int made = std::min(m_ply, Count() - 1);
    return made % 2 == 0 ? m_data.side : OpponentOf(m_data.side);
}

std::string MiniBoardLine::ShownFen() const {
    const std::array<int, 256> board = WorkBoard();
    return BoardToFen(board.data(), SideToMove());
}

std::string MiniBoardLine::LineText() const {
    std::string text = platform::FormatText("[FEN \"%s\"]\r\n", ShownFen().c_str());
    std::array<int, 256> board = WorkBoard();
    for (int i = m_ply + 1; i < Count(); ++i) {
        const MOVE move = static_cast<MOVE>(m_data.moves[static_cast<std::size_t>(i)]);
        text += MoveNotation(move, board.data()) + "\r\n";
        PlayOnBoard(board, move);
    }
    return text;
}

std::string MiniBoardLine::PgnText(const MiniBoardDate& date) const {
    // The file is written in text mode, so every line ends in CR LF as the program's other text
    // files do.
    std::string text = "[Game \"Chinese Chess\"]\r\n[Event \"Miniboard\"]\r\n[Site \"QORVEL\"]\r\n";
    text += platform::FormatText("[Date \"%04d-%02d-%02d\"]\r\n", date.year, date.month, date.day);
    text += "[Result \"*\"]\r\n";
    text += platform::FormatText("[Fen \"%s\"]\r\n", BoardToFen(m_data.board.data(), m_data.side).c_str());
    std::array<int, 256> board = m_data.board;
    int side = m_data.side;
    int number = 1;
    bool lineStart = true;
    for (int i = 1; i < Count() && number <= kLastMoveNumber; ++i) {
        const MOVE move = static_cast<MOVE>(m_data.moves[static_cast<std::size_t>(i)]);
        const std::string notation = MoveNotation(move, board.data());
        if (notation.empty()) break;
        if (lineStart) {
            text += platform::FormatText("%3d. ", number);
            // Only a line that black begins gets here with black to move: red's place stays blank.
            if (side == SIDE_BLACK) text += "         ";
            lineStart = false;
        }
        if (side == SIDE_RED) {
            text += notation + " ";
        } else {
            text += notation + "\r\n";
            ++number;
            lineStart = true;
        }
        PlayOnBoard(board, move);
        side = OpponentOf(side);
    }
    text += "*\r\n";
    return text;
}

std::unique_ptr<CChessGame> MiniBoardLine::BookGame() const {
    auto game = std::make_unique<CChessGame>();
    SetPosition(BoardToFen(m_data.board.data(), m_data.side).c_str(), game.get());
    for (int i = 1; i < Count() && game->m_nPly < MAX_PLIES - 1; ++i) {
        const MOVE move = static_cast<MOVE>(m_data.moves[static_cast<std::size_t>(i)]);
        if (!game->IsPseudoLegal(move)) break;
        game->MakeMove(move);
    }
    game->m_nLastPly = game->m_nPly;
    return game;
}

bool WriteMiniBoardPgn(const std::string& gbkPath, const std::string& text) {
    return platform::WriteFileSafely(gbkPath, text);
}

std::string MiniBoardPgnPath(const std::string& chosen) {
    const std::size_t slash = chosen.rfind('/');
    const std::size_t dot = chosen.rfind('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (hasExtension ? chosen.substr(0, dot) : chosen) + ".pgn";
}

MiniBoardPoint MiniBoardSquarePoint(int square, bool turned, int pitchX, int pitchY, int width, int height) {
    if (turned) square = 254 - square;
    const int column = SquareColumn(square), row = SquareRow(square);
    return {(column - 3) * pitchX + pitchX / 2 - width / 2 + 2, (row - 3) * pitchY + pitchY / 2 - height / 2 + 2};
}

int MiniBoardPictureIndex(int piece) {
    static constexpr int kKindOfOffset[16] = {
        KIND_KING,   KIND_ROOK,    KIND_ROOK,    KIND_CANNON, KIND_CANNON, KIND_KNIGHT, KIND_KNIGHT, KIND_BISHOP,
        KIND_BISHOP, KIND_ADVISOR, KIND_ADVISOR, KIND_PAWN,   KIND_PAWN,   KIND_PAWN,   KIND_PAWN,   KIND_PAWN};
    if (piece < 16 || piece > 47) return 0;
    return 1 + kKindOfOffset[piece & 15] + (piece >= SIDE_RED ? 7 : 0);
}
