#include "online/net_game.h"

#include <algorithm>
#include <cstring>

#include "core/fen.h"
#include "core/notation.h"

namespace online {

NetGame g_netGame;

MOVE PlatformTextToMove(std::string_view text) {
    if (text.size() < 5) return 0;
    auto square = [](char file, char rank, char* out) {
        if (file < '0' || file > '8' || rank < 'A' || rank > 'J') return false;
        out[0] = static_cast<char>(file + 49);  // "0" .. "8" -> "a" .. "i"
        out[1] = static_cast<char>(rank - 17);  // "A" .. "J" -> "0" .. "9"
        return true;
    };
    char iccs[5] = {};
    if (!square(text[0], text[1], iccs) || !square(text[3], text[4], iccs + 2)) return 0;
    return IccsToMove(iccs);
}

NetGame::NetGame() : m_game(std::make_unique<CChessGame>()) { Reset(); }

void NetGame::Reset() {
    std::lock_guard guard(m_mutex);
    m_game->Clear();
    SetPosition(START_FEN, m_game.get());
    m_game->InitFromBoard();
    m_game->m_nPly = m_game->m_nLastPly = 1;
}

std::optional<std::string> NetGame::Play(std::string_view moveText) {
    const MOVE move = PlatformTextToMove(moveText);
    std::lock_guard guard(m_mutex);
    CChessGame& game = *m_game;
    if (move == 0 || game.m_nPly >= MAX_PLIES - 1 || !game.IsPseudoLegal(move)) return std::nullopt;
    const std::string notation = MoveToChinese(move, game.m_board);
    std::memcpy(game.m_notation[game.m_nPly], notation.data(), std::min<std::size_t>(notation.size(), 8));
    game.MakeMove(move);
    game.m_nLastPly = game.m_nPly;
    return notation;
}

MOVE NetGame::MoveAt(int ply) const {
    std::lock_guard guard(m_mutex);
    if (ply < 1 || ply >= m_game->m_nPly) return 0;
    return static_cast<MOVE>(m_game->m_history[ply] & 0xFFFF);
}

int NetGame::Ply() const {
    std::lock_guard guard(m_mutex);
    return m_game->m_nPly;
}

std::unique_ptr<CChessGame> NetGame::Copy() const {
    std::lock_guard guard(m_mutex);
    return std::make_unique<CChessGame>(*m_game);
}

}  // namespace online
