#include "gamedb/djk_table_cache.h"

#include <algorithm>

#include "gamedb/djk_row_fill.h"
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

// The queries' own reads run to their end.
const std::atomic<bool> kNeverStop{false};

}  // namespace

std::optional<std::vector<DjkPositionRow>> ReadDjkPositionRows(SqliteDb& db, std::int32_t keyh, std::int32_t keyl,
                                                               const std::atomic<bool>& stop) {
    SqliteStatement& select = db.cachedStatement(kPositionRows);
    select.bind(1, std::int64_t{keyh});
    select.bind(2, std::int64_t{keyl});
    std::vector<DjkPositionRow> rows;
    SqliteQuery read = select.query();
    // A vno that is no integer (NULL, a damaged row) joins no game.
    for (; !read.eof(); read.nextRow()) {
        if (stop.load(std::memory_order_relaxed)) return std::nullopt;
        if (read.fieldIsInteger(0)) rows.push_back({read.getInt64Field(0), read.getIntField(1)});
    }
    if (read.failed()) return std::nullopt;
    return rows;
}

DjkTableStamp DjkTableStamp::Of(SqliteDb& db) {
    return {db.serial(), db.execScalar("pragma data_version;"), db.totalChanges()};
}

void DjkTableCache::Sync(SqliteDb& db) {
    const DjkTableStamp now = DjkTableStamp::Of(db);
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

const std::vector<DjkPositionRow>& DjkTableCache::PositionRows(SqliteDb& db, std::int32_t keyh, std::int32_t keyl,
                                                               DjkRowFill* fill) {
    const std::pair key{keyh, keyl};
    if (const auto kept = m_positions.find(key); kept != m_positions.end()) {
        kept->second.lastUse = ++m_uses;
        return kept->second.rows;
    }
    if (fill)
        if (std::optional<std::vector<DjkPositionRow>> filled = fill->Take(m_stamp, keyh, keyl))
            return Hold(key, std::move(*filled));
    std::optional<std::vector<DjkPositionRow>> rows = ReadDjkPositionRows(db, keyh, keyl, kNeverStop);
    if (!rows) throw SqliteError(0, "reading the position rows: " + db.lastError());
    return Hold(key, std::move(*rows));
}

const std::vector<DjkPositionRow>& DjkTableCache::Hold(std::pair<std::int32_t, std::int32_t> key,
                                                       std::vector<DjkPositionRow>&& rows) {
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

const std::vector<DjkGameResult>& DjkTableCache::Games(SqliteDb& db, const std::string& namePattern, DjkRowFill* fill) {
    KeptGames& kept = namePattern.empty() ? m_allGames : m_namedGames;
    if (!kept.read || kept.pattern != namePattern) {
        std::optional<std::vector<DjkGameResult>> filled;
        if (fill && namePattern.empty()) filled = fill->TakeGames(m_stamp);
        if (!filled) filled = ReadDjkGames(db, namePattern, kNeverStop);
        if (!filled) throw SqliteError(0, "reading the games: " + db.lastError());
        kept.games = std::move(*filled);
        kept.pattern = namePattern;
        kept.read = true;
    }
    return kept.games;
}

std::optional<std::vector<DjkGameResult>> ReadDjkGames(SqliteDb& db, const std::string& namePattern,
                                                       const std::atomic<bool>& stop) {
    SqliteStatement select = db.prepare(std::string(kLiveGames) + (namePattern.empty() ? "" : kNameCondition) + ";");
    if (!namePattern.empty()) select.bind(1, namePattern);
    std::vector<DjkGameResult> games;
    SqliteQuery read = select.query();
    for (; !read.eof(); read.nextRow()) {
        if (stop.load(std::memory_order_relaxed)) return std::nullopt;
        if (read.fieldIsInteger(0))
            games.push_back({read.getInt64Field(0), read.fieldIsInteger(1) ? read.getIntField(1) : 0});
    }
    if (read.failed()) return std::nullopt;
    std::stable_sort(games.begin(), games.end(),
                     [](const DjkGameResult& a, const DjkGameResult& b) { return a.vno < b.vno; });
    return games;
}
