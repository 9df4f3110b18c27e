#include "view/clipboard_texts.h"

#include <string_view>

#include "core/chess_game.h"
#include "core/fen.h"
#include "core/notation.h"
#include "core/records/record_play.h"

const char* const kNoMoveYetText = "还没走棋?";

namespace {

// The copy commands build in fixed buffers: whatever does not fit is cut.
constexpr std::size_t kMoveListBuffer = 102400;
constexpr std::size_t kDhtmlXQBuffer = 10240;

// Web boards number files from the left and rows from black's side, one digit each.
void AppendSquareDigits(std::string& text, int square) {
    text += static_cast<char>('0' + (square & 15) - 3);
    text += static_cast<char>('0' + (square >> 4) - 3);
}

std::string ResultLine(int result) {
    switch (result) {
        case RESULT_REDWIN:
            return "[DhtmlXQ_result]红胜[/DhtmlXQ_result]";  // 红胜
        case RESULT_DRAW:
            return "[DhtmlXQ_result]和[/DhtmlXQ_result]";  // 和
        case RESULT_BLACKWIN:
            return "[DhtmlXQ_result]黑胜[/DhtmlXQ_result]";  // 黑胜
        default:
            return "[DhtmlXQ_result]未知[/DhtmlXQ_result]";  // 未知
    }
}

std::string Cut(std::string text, std::size_t buffer) {
    if (text.size() >= buffer) text.resize(buffer - 1);
    return text;
}

}  // namespace

std::string EditBoardFenText(const int board[256], int side) { return BoardToFen(board, side); }

std::string PositionFenText(const CChessGame& game) { return game.GetFen(game.m_nPly); }

std::optional<std::string> MoveListText(const CChessGame& game, int shownPly) {
    if (shownPly < 2) return std::nullopt;
    std::string text = "[FEN \"" + records::StartFenOf(game) + "\"]\r\n";
    for (int ply = 1; ply < game.m_nPly; ++ply) {
        const std::string notation = game.NotationAt(ply);
        text += std::string_view(notation).substr(0, notation.find('\0'));
        text += "\r\n";
    }
    return Cut(std::move(text), kMoveListBuffer);
}

std::string EnginePositionLineText(const CChessGame& game) {
    std::string text = "position fen " + game.GetFen(game.m_nPly);
    if (game.m_nPly < game.m_nLastPly) {
        text += " moves ";
        for (int ply = game.m_nPly; ply < game.m_nLastPly; ++ply)
            text += MoveToIccs(static_cast<MOVE>(game.m_history[ply] & 0xFFFF)) + " ";
    }
    return text;
}

std::string DhtmlXQStartDigits(const int pieceSquare[48]) {
    std::string digits;
    for (int id : kDhtmlXQPieceOrder) {
        if (pieceSquare[id] == 0)
            digits += "99";
        else
            AppendSquareDigits(digits, pieceSquare[id]);
    }
    return digits;
}

std::optional<std::string> DhtmlXQText(const CChessGame& game, int result, int shownPly) {
    if (shownPly < 2) return std::nullopt;
    int board[256] = {}, pieceSquare[48] = {}, side = SIDE_RED;
    FenToBoard(records::StartFenOf(game).c_str(), board, pieceSquare, &side);
    std::string text = "[DhtmlXQ]\r\n";
    text += "[DhtmlXQ_ver]qorvel[/DhtmlXQ_ver]\r\n";
    text += "[DhtmlXQ_init]500,350[/DhtmlXQ_init]\r\n";
    text += "[DhtmlXQ_title]Qorvel[/DhtmlXQ_title]\r\n";
    text += ResultLine(result) + "\r\n";
    text += "[DhtmlXQ_binit]" + DhtmlXQStartDigits(pieceSquare) + "[/DhtmlXQ_binit]\r\n";
    text += "[DhtmlXQ_movelist]";
    for (int ply = 1; ply < game.m_nLastPly; ++ply) {
        const MOVE move = static_cast<MOVE>(game.m_history[ply] & 0xFFFF);
        AppendSquareDigits(text, move >> 8);
        AppendSquareDigits(text, move & 0xFF);
    }
    text += "[/DhtmlXQ_movelist]\r\n";
    text += "[DhtmlXQ_refer]https%3A//qorvel.example/%0D%0Ahttps%3A//qorvel.example/hldcg/dhtmlxq/[/DhtmlXQ_refer]\r\n";
    text += "[DhtmlXQ_generator]qorvel.example[/DhtmlXQ_generator]\r\n";
    text += "[/DhtmlXQ]";
    return Cut(std::move(text), kDhtmlXQBuffer);
}
