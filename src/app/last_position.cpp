#include "app/last_position.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/chess_game.h"
#include "core/fen.h"
#include "core/notation.h"

namespace {

// The next line without its line end; readers drop the CRs before the LF.
bool NextLine(std::string_view& text, std::string& line) {
    if (text.empty()) return false;
    const std::size_t end = text.find('\n');
    line.assign(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    while (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

}  // namespace

std::string LastPositionLogText(const CChessGame& game) {
    const char* const eol = "\r\r\n";
    // Line 2 is where the game began, not where it stands: the moves are replayed from it.
    auto start = std::make_unique<CChessGame>(game);
    while (start->m_nPly > 1) start->UndoMove();
    std::string text = std::to_string(game.m_nPly) + eol;
    text += "[FEN \"" + start->GetFen(1) + "\"]" + eol;
    for (int ply = 1; ply < game.m_nLastPly; ++ply) text += game.NotationAt(ply) + eol;
    return text;
}

void ReplayLastPositionLog(CChessGame& game, std::string_view text) {
    std::string line;
    if (!NextLine(text, line)) return;
    const int shownPly = std::atoi(line.c_str());
    if (!NextLine(text, line)) return;
    const std::size_t quote = line.find('"');
    if (quote == std::string::npos || quote <= 1) return;
    SetPosition(line.c_str() + quote + 1, &game);
    while (NextLine(text, line) && game.m_nPly < MAX_PLIES) {
        const MOVE move = game.ChineseToMove(std::string_view(line).substr(0, 8));
        if (move == 0 || !game.IsPseudoLegal(move)) break;
        const std::string notation = MoveToChinese(move, game.m_board);
        std::memset(game.m_notation[game.m_nPly], 0, sizeof game.m_notation[0]);
        std::memcpy(game.m_notation[game.m_nPly], notation.data(), std::min<std::size_t>(notation.size(), 8));
        game.MakeMove(move);
    }
    game.m_nLastPly = game.m_nPly;
    while (game.m_nPly > shownPly && game.m_nPly > 1) game.UndoMove();
}
