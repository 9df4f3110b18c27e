#pragma once
// What a position query reads of the game-database tables, kept in memory while the file stays
// as it was read: the live games' results (by name pattern) and the position rows of the
// positions that many games passed through.
//
// The start position is on every stored game, and the position table has no index on the whole
// key: each of its rows costs one more page read from anywhere in the file, a tenth of a second
// per 100,000 games even with the file cached. The user's file gets no index of ours, so the
// rows of such positions are kept here instead. Anything written by another connection drops all
// of it; a write through this one drops the games, and the rows too when it added some.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class SqliteDb;

struct DjkPositionRow {
    std::int64_t vno = 0;
    int vnextmove = 0;
};

struct DjkGameResult {
    std::int64_t vno = 0;
    int vresult = 0;  // a value that is not an integer reads as 0
};

class DjkTableCache {
public:
    // Forgets everything when `db` is another connection than the last one or the file changed
    // since; call it before the reads of one query, whose results stay valid until the next call.
    void Sync(SqliteDb& db);
    // The rows of djkbk for the key halves, in the table's order. Raises SqliteError when the
    // table cannot be read.
    const std::vector<DjkPositionRow>& PositionRows(SqliteDb& db, std::int32_t keyh, std::int32_t keyl);
    // The games not marked deleted whose red or black name matches the LIKE pattern (every
    // game for an empty pattern), ordered by number. Raises SqliteError like PositionRows.
    const std::vector<DjkGameResult>& Games(SqliteDb& db, const std::string& namePattern);

private:
    struct Stamp {
        std::uint64_t connection = 0;
        std::int64_t dataVersion = 0, changes = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct KeptRows {
        std::vector<DjkPositionRow> rows;
        std::uint64_t lastUse = 0;
    };
    struct KeptGames {
        bool read = false;
        std::string pattern;
        std::vector<DjkGameResult> games;
    };

    void Keep(std::pair<std::int32_t, std::int32_t> key, std::vector<DjkPositionRow>&& rows);
    std::vector<DjkGameResult> ReadGames(SqliteDb& db, const std::string& namePattern) const;

    Stamp m_stamp;
    std::int64_t m_lastPositionRow = 0;
    std::map<std::pair<std::int32_t, std::int32_t>, KeptRows> m_positions;
    size_t m_keptRowCount = 0;
    std::uint64_t m_uses = 0;
    std::vector<DjkPositionRow> m_uncached;
    KeptGames m_allGames, m_namedGames;
};
