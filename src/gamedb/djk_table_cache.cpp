#include "gamedb/djk_table_cache.h"

#include <algorithm>

#include "platform/sqlite_db.h"

namespace {

// Below this many rows a position reads in about a millisecond and is not worth keeping.
constexpr size_t kMinKeptRows = 512;
// All kept positions together: 16 MB, the start position of a million games.
constexpr size_t kMaxKeptRows = 1'000'000;

constexpr const char* kPositionRows = "select vno, vnextmove from djkbk where vkeyh=? and vkeyl=?;";
constexpr const char* kLiveGames = "select vno, vresult from djkii where vdelete=0";
// LIKE never matches a BLOB operand, and the names are stored as BLOBs of UTF-8.
constexpr const char* kNameCondition =
    " and (cast(vred as text) like ?1 escape '\\' or cast(vblack as text) like ?1 escape '\\')";

}  // namespace

void DjkTableCache::Sync(SqliteDb& db) {
    // data_version moves with every commit of another connection, total changes with ours.
    const Stamp now{db.serial(), db.execScalar("pragma data_version;"), db.totalChanges()};
    if (now == m_stamp) return;
    // Through this connection position rows are only ever added (an import; a deletion marks the
    // game), so its own writes leave the kept rows as they were unless the table grew.
    const bool ownWrite = now.connection == m_stamp.connection && now.dataVersion == m_stamp.dataVersion;
    const SqliteQuery last = db.query("select max(rowid) from djkbk;");
    const std::int64_t lastPositionRow = last.eof() ? 0 : last.getInt64Field(0);
    if (!ownWrite || lastPositionRow != m_lastPositionRow) {
        m_positions.clear();
        m_keptRowCount = 0;
    }
    m_stamp = now;
    m_lastPositionRow = lastPositionRow;
    m_allGames = {};
    m_namedGames = {};
}

const std::vector<DjkPositionRow>& DjkTableCache::PositionRows(SqliteDb& db, std::int32_t keyh, std::int32_t keyl) {
    const std::pair key{keyh, keyl};
    if (const auto kept = m_positions.find(key); kept != m_positions.end()) {
        kept->second.lastUse = ++m_uses;
        return kept->second.rows;
    }
    SqliteStatement& select = db.cachedStatement(kPositionRows);
    select.bind(1, std::int64_t{keyh});
    select.bind(2, std::int64_t{keyl});
    std::vector<DjkPositionRow> rows;
    SqliteQuery read = select.query();
    // A vno that is no integer (NULL, a damaged row) joins no game.
    for (; !read.eof(); read.nextRow())
        if (read.fieldIsInteger(0)) rows.push_back({read.getInt64Field(0), read.getIntField(1)});
    if (read.failed()) throw SqliteError(0, "reading the position rows: " + db.lastError());
    if (rows.size() < kMinKeptRows || rows.size() > kMaxKeptRows) {
        m_uncached = std::move(rows);
        return m_uncached;
    }
    Keep(key, std::move(rows));
    return m_positions.at(key).rows;
}

void DjkTableCache::Keep(std::pair<std::int32_t, std::int32_t> key, std::vector<DjkPositionRow>&& rows) {
    while (m_keptRowCount + rows.size() > kMaxKeptRows) {
        const auto oldest = std::min_element(m_positions.begin(), m_positions.end(), [](const auto& a, const auto& b) {
            return a.second.lastUse < b.second.lastUse;
        });
        m_keptRowCount -= oldest->second.rows.size();
        m_positions.erase(oldest);
    }
    m_keptRowCount += rows.size();
    m_positions[key] = {std::move(rows), ++m_uses};
}

const std::vector<DjkGameResult>& DjkTableCache::Games(SqliteDb& db, const std::string& namePattern) {
    KeptGames& kept = namePattern.empty() ? m_allGames : m_namedGames;
    if (!kept.read || kept.pattern != namePattern) {
        kept.games = ReadGames(db, namePattern);
        kept.pattern = namePattern;
        kept.read = true;
    }
    return kept.games;
}

std::vector<DjkGameResult> DjkTableCache::ReadGames(SqliteDb& db, const std::string& namePattern) const {
    SqliteStatement select = db.prepare(std::string(kLiveGames) + (namePattern.empty() ? "" : kNameCondition) + ";");
    if (!namePattern.empty()) select.bind(1, namePattern);
    std::vector<DjkGameResult> games;
    SqliteQuery read = select.query();
    for (; !read.eof(); read.nextRow())
        if (read.fieldIsInteger(0))
            games.push_back({read.getInt64Field(0), read.fieldIsInteger(1) ? read.getIntField(1) : 0});
    if (read.failed()) throw SqliteError(0, "reading the games: " + db.lastError());
    std::stable_sort(games.begin(), games.end(),
                     [](const DjkGameResult& a, const DjkGameResult& b) { return a.vno < b.vno; });
    return games;
}
