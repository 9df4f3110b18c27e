#include "core/engine_lines.h"

#include <cctype>
#include <string_view>

#include "core/chess_game.h"
#include "core/fen.h"
#include "core/notation.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view SkipBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    return text;
}

std::string TrimmedLower(const char* prefix) {
    std::string_view text = SkipBlanks(prefix ? prefix : "");
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

int BuildPositionCommand(const char* prefix, CChessGame* game, std::string& out) {
    const int startPly = game->m_nPly;
    // The start entry's captured-piece field is never 0, so this stops there at the latest.
    while (((game->m_history[game->m_nPly - 1] >> 16) & 0x3F) == 0) game->UndoMove();
    out = TrimmedLower(prefix) + " " + game->GetFen(game->m_nPly);
    if (game->m_quietPlies[startPly - 1] != 0) {
        out += " moves";
        while (game->m_nPly < startPly) {
            MOVE m = static_cast<MOVE>(game->m_history[game->m_nPly] & 0xFFFF);
            out += " " + MoveToIccs(m);
            game->MakeMove(m);
        }
    }
    return static_cast<int>(out.size());
}

void AppendPositionMove(std::string& cmd, CChessGame* game, MOVE m, bool bAppendOnly, const char* prefix) {
    const std::string move = MoveToIccs(m);
    if (bAppendOnly) {
        cmd += (cmd.find(" moves ") != std::string::npos ? " " : " moves ") + move;
    } else {
        const int quiet = game->m_quietPlies[game->m_nPly - 1];
        if (quiet == 0) {
            cmd = game->GetFen(game->m_nPly);
        } else if (quiet == 1) {
            cmd += " moves " + move;
        } else {
            cmd += (cmd.find(" moves") != std::string::npos ? " " : " moves ") + move;
        }
    }
    std::string_view body = cmd;
    if (size_t fen = body.find("fen "); fen != std::string_view::npos) body = SkipBlanks(body.substr(fen + 4));
    cmd = TrimmedLower(prefix) + " " + std::string(body);
}

int CChessGame::AppendSearchMoves(MOVE m, std::string& cmd) {
    const size_t start = cmd.size();
    cmd += " searchmoves";
    const size_t listStart = cmd.size();
    int firstAppended = -1;
    for (int i = 0; i < m_nMoves; ++i) {
        if ((m_moves[i] & 0xFFFF) == m) {
            m_moves[i] |= MF_SEARCHED;
        } else if (!(m_moves[i] & (MF_SEARCHED | MF_BANNED))) {
            cmd += " " + MoveToIccs(static_cast<MOVE>(m_moves[i]));
            if (firstAppended < 0) firstAppended = i;
        }
    }
    if (firstAppended >= 0) {
        m_moves[firstAppended] |= MF_SEARCHED;
    } else {
        // Every move has been offered once: start over with all that are allowed.
        for (int i = 0; i < m_nMoves; ++i) {
            m_moves[i] &= ~MF_SEARCHED;
            if (!(m_moves[i] & MF_BANNED)) cmd += " " + MoveToIccs(static_cast<MOVE>(m_moves[i]));
        }
    }
    if (cmd.size() == listStart) {
        cmd.resize(start);
        return 0;
    }
    return static_cast<int>(cmd.size() - start);
}

std::string CChessGame::BuildBanMoves() const {
    std::string line = "banmoves";
    for (int i = 0; i < m_nMoves; ++i) {
        const uint32_t entry = m_moves[i];
        if ((entry & MF_BANNED) || (m_bOnlyMarked && !(entry & MF_MARKED)))
            line += " " + MoveToIccs(static_cast<MOVE>(entry));
    }
    return line.size() > std::string_view("banmoves").size() ? line : std::string();
}

int BuildMarkedMovePosition(CChessGame* game, MOVE* out, const char* prefix, std::string& position,
                            std::string& analysis) {
    MOVE marked = 0;
    for (int i = 0; i < game->m_nMoves; ++i) {
        if (game->m_moves[i] & MF_MARKED) {
            game->m_moves[i] &= ~MF_MARKED;
            marked = static_cast<MOVE>(game->m_moves[i]);
            *out = marked;
            break;
        }
    }
    const std::string head = TrimmedLower(prefix) + " ";
    position = head + BoardToFen(game->m_board, game->m_nSide);
    ChessPosition after = *game;
    if (marked) after.MovePiece(marked);
    analysis = head + BoardToFen(after.m_board, OpponentOf(game->m_nSide));
    return 1;
}

int DecodeEngineMove(const std::string& text, std::size_t at) {
    if (at + 4 > text.size()) return 0;
    return IccsToMove(text.c_str() + at);
}
