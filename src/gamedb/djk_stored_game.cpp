#include "gamedb/djk_stored_game.h"

#include <cstring>

#include "core/fen.h"
#include "core/notation.h"
#include "platform/sqlite_db.h"

std::optional<DjkStoredGame> ReadStoredGame(SqliteDb& db, int vno) {
    if (vno < 1) return std::nullopt;
    SqliteQuery row;
    try {
        SqliteStatement& select = db.cachedStatement("select vfen,vstep from djkis where vno=?;");
        select.bind(1, std::int64_t{vno});
        row = select.query();
    } catch (const SqliteError&) {
        return std::nullopt;
    }
    if (row.failed() || row.eof()) return std::nullopt;
    DjkStoredGame stored;
    const std::vector<unsigned char> fen = row.getBlobField(0);
    stored.fen.assign(fen.begin(), fen.end());
    stored.fen = stored.fen.substr(0, stored.fen.find('\0'));
    const std::vector<unsigned char> steps = row.getBlobField(1);
    // 16-bit entries, low byte first; a leading 0 entry holds no move, and the list ends at the
    // first 0 or at the blob's end, whichever comes first, never past the record's ply limit.
    size_t entry = steps.size() >= 2 && steps[0] == 0 && steps[1] == 0 ? 1 : 0;
    for (; entry * 2 + 1 < steps.size() && stored.moves.size() < MAX_PLIES - 1; ++entry) {
        const MOVE move = steps[entry * 2] | (steps[entry * 2 + 1] << 8);
        if (move == 0) break;
        stored.moves.push_back(move);
    }
    return stored;
}

std::optional<DjkReplay> ReplayStoredGame(const DjkStoredGame& stored, std::uint64_t key, CChessGame& game) {
    game.Clear();
    if (SetPosition(stored.fen.c_str(), &game) != 1) return std::nullopt;
    DjkReplay replay;
    int played = 0;
    for (const MOVE move : stored.moves) {
        if (game.m_key == key) replay.matchedMoves = played;
        const uint32_t flags = game.GetMoveFlags(move);
        if (flags & (MF_ILLEGAL | MF_SUICIDE)) {
            replay.damaged = true;
            break;
        }
        const std::string notation = MoveToChinese(move, game.m_board);
        std::memcpy(game.m_notation[game.m_nPly], notation.data(), sizeof game.m_notation[0]);
        game.MakeMove(move);
        ++played;
    }
    if (game.m_key == key) replay.matchedMoves = played;
    game.m_nLastPly = game.m_nPly;
    while (game.m_nPly > replay.matchedMoves + 1) game.UndoMove();
    return replay;
}
