#include "gamedb/djk_table_cache.h"

#include <algorithm>
#include <limits>

#include "gamedb/djk_game_stretches.h"
#include "gamedb/djk_page_batches.h"
#include "gamedb/djk_row_fill.h"
#include "gamedb/djk_split_read.h"
#include "platform/sqlite_db.h"

namespace {

// Below this many rows a position reads in about a millisecond and is not worth keeping.
constexpr size_t kMinKeptRows = 512;
// All kept positions together: 16 MB, the start position of a million games.
constexpr size_t kMaxKeptRows = 1'000'000;

constexpr const char* kPositionRows = "select vno, vnextmove from djkbk where vkeyh=? and vkeyl=?;";
// A stretch of the table: the position's index gives its rows in rowid order, within a stretch
// too, and the ordering costs no sort.
constexpr const char* kPositionRowsBetween =
    "select vno, vnextmove from djkbk where vkeyh=? and vkeyl=? and rowid between ? and ? order by rowid;";
// The first row of the key half at or after a rowid: the index holds its entries in rowid order.
constexpr const char* kNextRunStart =
    "select rowid from djkbk indexed by idxbk2 where vkeyl=?1 and rowid between ?2 and ?3 order by rowid limit 1;";
// The table from a run's first row on: 2 for a row of the position, 1 for one of another high key
// half (still in the run), 0 where the run has ended. The comparisons are the WHERE clause's own,
// so a key that is not an integer is taken or left as the plain read takes or leaves it.
constexpr const char* kRunRows =
    "select case when vkeyl=?2 then case when vkeyh=?1 then 2 else 1 end else 0 end, vno, vnextmove, rowid "
    "from djkbk where rowid between ?3 and ?4;";
// Runs of fewer rows than this on the average are rows a game apart: the index's look-up into the
// table from each row then costs less than a seek per run. Judged once this many runs were read.
constexpr std::int64_t kMinRunRows = 8;
constexpr std::int64_t kRunsToJudge = 16;
// The rows added since the given last row (rows are added at the end of the table).
constexpr const char* kAddedPositionRows = "select vno, vnextmove from djkbk where vkeyh=? and vkeyl=? and rowid>?;";
// The unary plus keeps SQLite from taking the index on vdelete (the comparison stays the same: the
// column's integer affinity already applied when the value was stored): nearly every game is
// live, and the index's 100,000 look-ups into the games table took twice as long (21-24 ms) as
// walking that table's thousand pages in order.
constexpr const char* kLiveGames = "select vno, vresult from djkii where +vdelete=0";
// LIKE never matches a BLOB operand, and the names are stored as BLOBs of UTF-8.
constexpr const char* kNameCondition =
    " and (cast(vred as text) like ?1 escape '\\' or cast(vblack as text) like ?1 escape '\\')";

// From this many games on (by the last rowid) a games read of their own is split among the readers:
// below, one connection reads them in a few milliseconds.
constexpr std::int64_t kMinSplitGames = 10'000;

// Room reserved for the live games at most: 16 MB.
constexpr std::int64_t kMaxReservedGames = 1 << 20;

// The queries' own reads run to their end.
const std::atomic<bool> kNeverStop{false};

// Adds the rows of the statement (key halves bound) to `rows`; false when the read failed or stopped.
bool ReadRows(SqliteStatement& select, std::vector<DjkPositionRow>& rows, const std::atomic<bool>& stop) {
    SqliteQuery read = select.query();
    // A vno that is no integer (NULL, a damaged row) joins no game.
    for (; !read.eof(); read.nextRow()) {
        if (stop.load(std::memory_order_relaxed)) return false;
        if (const std::optional<std::int64_t> vno = read.integerField(0)) rows.push_back({*vno, read.getIntField(1)});
    }
    return !read.failed();
}

}  // namespace

std::optional<std::vector<DjkPositionRow>> ReadDjkPositionRows(SqliteDb& db, std::int32_t keyh, std::int32_t keyl,
                                                               const std::atomic<bool>& stop) {
    SqliteStatement& select = db.cachedStatement(kPositionRows);
    select.bind(1, std::int64_t{keyh});
    select.bind(2, std::int64_t{keyl});
    std::vector<DjkPositionRow> rows;
    if (!ReadRows(select, rows, stop)) return std::nullopt;
    return rows;
}

std::optional<std::vector<DjkPositionRow>> ReadDjkPositionRowsBetween(SqliteDb& db, std::int32_t keyh,
                                                                      std::int32_t keyl, std::int64_t firstRowid,
                                                                      std::int64_t lastRowid,
                                                                      const std::atomic<bool>& stop) {
    std::vector<DjkPositionRow> rows;
    if (!AddDjkPositionRowsBetween(db, keyh, keyl, firstRowid, lastRowid, stop, rows)) return std::nullopt;
    return rows;
}

bool AddDjkPositionRowsBetween(SqliteDb& db, std::int32_t keyh, std::int32_t keyl, std::int64_t firstRowid,
                               std::int64_t lastRowid, const std::atomic<bool>& stop,
                               std::vector<DjkPositionRow>& rows) {
    SqliteStatement& select = db.cachedStatement(kPositionRowsBetween);
    select.bind(1, std::int64_t{keyh});
    select.bind(2, std::int64_t{keyl});
    select.bind(3, firstRowid);
    select.bind(4, lastRowid);
    return ReadRows(select, rows, stop);
}

namespace {

enum class RunEnd { Ended, StretchEnded, Failed };

// Adds the position's rows of the run from `first` on; `next` is the rowid after the run's end.
RunEnd ReadRun(SqliteDb& db, std::int32_t keyh, std::int32_t keyl, std::int64_t first, std::int64_t last,
               const std::atomic<bool>& stop, std::vector<DjkPositionRow>& rows, std::int64_t& runRows,
               std::int64_t& next) {
    SqliteStatement& walk = db.cachedStatement(kRunRows);
    walk.bind(1, std::int64_t{keyh});
    walk.bind(2, std::int64_t{keyl});
    walk.bind(3, first);
    walk.bind(4, last);
    SqliteQuery read = walk.query();
    for (; !read.eof(); read.nextRow()) {
        if (stop.load(std::memory_order_relaxed)) return RunEnd::Failed;
        const int kind = read.getIntField(0);
        if (kind == 0) {
            const std::int64_t rowid = read.getInt64Field(3);
            if (rowid >= last) return RunEnd::StretchEnded;
            next = rowid + 1;
            return RunEnd::Ended;
        }
        ++runRows;
        // A vno that is no integer (NULL, a damaged row) joins no game.
        if (kind == 2)
            if (const std::optional<std::int64_t> vno = read.integerField(1))
                rows.push_back({*vno, read.getIntField(2)});
    }
    return read.failed() ? RunEnd::Failed : RunEnd::StretchEnded;
}

}  // namespace

DjkRunRead ReadDjkPositionRunsBetween(SqliteDb& db, std::int32_t keyh, std::int32_t keyl, std::int64_t firstRowid,
                                      std::int64_t lastRowid, const std::atomic<bool>& stop,
                                      std::vector<DjkPositionRow>& rows) {
    const size_t before = rows.size();
    std::int64_t runs = 0, runRows = 0;
    for (std::int64_t from = firstRowid; from <= lastRowid;) {
        std::int64_t first = 0;
        try {
            SqliteStatement& seek = db.cachedStatement(kNextRunStart);
            seek.bind(1, std::int64_t{keyl});
            seek.bind(2, from);
            seek.bind(3, lastRowid);
            const SqliteQuery start = seek.query();
            if (start.failed()) return DjkRunRead::Failed;
            if (start.eof()) break;
            first = start.getInt64Field(0);
        } catch (const SqliteError&) {
            rows.resize(before);
            return DjkRunRead::Apart;  // a table without the builder's index
        }
        const RunEnd end = ReadRun(db, keyh, keyl, first, lastRowid, stop, rows, runRows, from);
        if (end == RunEnd::Failed) return DjkRunRead::Failed;
        if (end == RunEnd::StretchEnded) break;
        if (++runs >= kRunsToJudge && runs * kMinRunRows > runRows) {
            rows.resize(before);
            return DjkRunRead::Apart;
        }
    }
    return DjkRunRead::Read;
}

bool DjkTableCache::AddRowsAfter(SqliteDb& db, std::int64_t lastRow) {
    SqliteStatement& select = db.cachedStatement(kAddedPositionRows);
    for (auto& [key, kept] : m_positions) {
        select.bind(1, std::int64_t{key.first});
        select.bind(2, std::int64_t{key.second});
        select.bind(3, lastRow);
        std::vector<DjkPositionRow> added;
        if (!ReadRows(select, added, kNeverStop)) return false;
        if (added.empty()) continue;
        // The kept vector may be the reader's too: the grown rows are a vector of their own.
        auto grown = std::make_shared<std::vector<DjkPositionRow>>(*kept.rows);
        grown->insert(grown->end(), added.begin(), added.end());
        kept.rows = std::move(grown);
        m_keptRowCount += added.size();
    }
    return m_keptRowCount <= kMaxKeptRows;
}

DjkTableCache::DjkTableCache() : m_batches(std::make_unique<DjkPageBatches>()) {}

DjkTableCache::DjkTableCache(DjkTableCache&&) noexcept = default;
DjkTableCache& DjkTableCache::operator=(DjkTableCache&&) noexcept = default;
DjkTableCache::~DjkTableCache() = default;

DjkTableStamp DjkTableStamp::Of(SqliteDb& db) {
    return {db.serial(), db.execScalar("pragma data_version;"), db.totalChanges()};
}

namespace {

// The table's last rowid; nothing when it cannot be read.
std::optional<std::int64_t> LastRowid(SqliteDb& db, const std::string& table) {
    const SqliteQuery last = db.query("select max(rowid) from " + table + ";");
    if (last.failed()) return std::nullopt;
    return last.eof() ? 0 : last.getInt64Field(0);
}

std::int64_t RowsAfter(SqliteDb& db, const std::string& table, std::int64_t lastRow) {
    SqliteStatement& count = db.cachedStatement("select count(*) from " + table + " where rowid>?;");
    count.bind(1, lastRow);
    const SqliteQuery read = count.query();
    return read.failed() || read.eof() ? -1 : read.getInt64Field(0);
}

// Changes that the connection's count of changed rows may not show (a conflict resolved by
// replacing a row deletes it uncounted) could hide among added rows: a file with any such
// constraint, or a trigger, has its games read again after every write.
constexpr const char* kUncountedChanges =
    "select count(*) from sqlite_master where type='trigger' or (tbl_name in ('djkii','djkis','djkbk') and "
    "(sql like '%unique%' or sql like '%primary%' or sql like '%replace%'));";

}  // namespace

void DjkTableCache::Sync(SqliteDb& db) {
    const DjkTableStamp now = DjkTableStamp::Of(db);
    if (now == m_stamp) return;
    // Through this connection position rows are only ever added at the table's end (an import; a
    // deletion marks the game), so its own writes leave the kept rows as they were but for the
    // rows added after them.
    const bool ownWrite = now.connection == m_stamp.connection && now.dataVersion == m_stamp.dataVersion;
    const std::int64_t lastPositionRow = LastRowid(db, "djkbk").value_or(0);
    // Once the last rowid is the largest there is, SQLite puts new rows anywhere.
    const bool added = lastPositionRow > m_lastPositionRow &&
                       lastPositionRow < std::numeric_limits<std::int64_t>::max() &&
                       AddRowsAfter(db, m_lastPositionRow);
    const bool kept = ownWrite && (lastPositionRow == m_lastPositionRow || added);
    if (!kept) {
        m_positions.clear();
        m_keptRowCount = 0;
    }
    // The games too are kept through an import: reading them all again took most of the query
    // after it.
    const std::optional<std::int64_t> lastGameRow = LastRowid(db, "djkii");
    const std::optional<std::int64_t> lastStoreRow = LastRowid(db, "djkis");
    const bool gamesKept =
        kept && lastGameRow && lastStoreRow &&
        OnlyRowsAdded(db, now.changes - m_stamp.changes, *lastGameRow, *lastStoreRow, lastPositionRow) &&
        AddGamesAfter(db, m_lastGameRow);
    if (!gamesKept) {
        m_allGames = {};
        m_namedGames = {};
    }
    m_stamp = now;
    m_lastPositionRow = lastPositionRow;
    m_lastGameRow = lastGameRow.value_or(0);
    m_lastStoreRow = lastStoreRow.value_or(0);
}

bool DjkTableCache::OnlyRowsAdded(SqliteDb& db, std::int64_t changes, std::int64_t lastGameRow,
                                  std::int64_t lastStoreRow, std::int64_t lastPositionRow) const {
    constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
    if (changes <= 0 || lastGameRow == kLargest || lastStoreRow == kLargest || lastPositionRow == kLargest ||
        lastGameRow < m_lastGameRow || lastStoreRow < m_lastStoreRow || lastPositionRow < m_lastPositionRow)
        return false;
    try {
        if (db.execScalar(kUncountedChanges) != 0) return false;
        const std::int64_t games = RowsAfter(db, "djkii", m_lastGameRow);
        const std::int64_t stored = RowsAfter(db, "djkis", m_lastStoreRow);
        const std::int64_t positions = RowsAfter(db, "djkbk", m_lastPositionRow);
        return games >= 0 && stored >= 0 && positions >= 0 && games + stored + positions == changes;
    } catch (const SqliteError&) {
        return false;
    }
}

bool DjkTableCache::AddGamesAfter(SqliteDb& db, std::int64_t lastRow) {
    for (KeptGames* kept : {&m_allGames, &m_namedGames}) {
        if (!kept->games) continue;
        std::vector<DjkGameResult> added;
        try {
            if (!AddDjkGamesBetween(db, kept->pattern, lastRow + 1, std::numeric_limits<std::int64_t>::max(),
                                    kNeverStop, added))
                return false;
        } catch (const SqliteError&) {
            return false;
        }
        if (added.empty()) continue;
        // The kept vector may be the reader's too: the grown games are a vector of their own.
        std::vector<DjkGameResult> grown(*kept->games);
        grown.insert(grown.end(), added.begin(), added.end());
        OrderDjkGames(grown);
        kept->games = std::make_shared<const std::vector<DjkGameResult>>(std::move(grown));
    }
    return true;
}

const std::vector<DjkPositionRow>& DjkTableCache::PositionRows(SqliteDb& db, std::int32_t keyh, std::int32_t keyl,
                                                               DjkRowFill* fill,
                                                               const std::optional<std::string>& gamesBeside) {
    const std::pair key{keyh, keyl};
    if (const auto kept = m_positions.find(key); kept != m_positions.end()) {
        kept->second.lastUse = ++m_uses;
        return *kept->second.rows;
    }
    if (fill)
        if (DjkSharedRows filled = fill->Rows(m_stamp, keyh, keyl)) return Hold(key, std::move(filled));
    std::optional<std::vector<DjkPositionRow>> rows;
    if (DjkSplitRead::WorthSplitting(db, keyl)) {
        DjkSplitRead& split = SplitReadBeside(db);
        // On one connection the games took longer than the position's rows on four: they are read
        // by the same readers, in stretches of their table.
        std::optional<DjkGameStretches> games;
        if (gamesBeside && !GamesAtHand(*gamesBeside, fill))
            games.emplace(db, *gamesBeside, static_cast<size_t>(split.Readers() + 1) * DjkGameStretches::kPerReader);
        rows = split.Rows(db, keyh, keyl, kNeverStop, games ? games->Reads() : std::vector<DjkSideRead>{});
        if (rows && games)
            if (std::optional<std::vector<DjkGameResult>> read = games->Games())
                KeepGames(*gamesBeside, std::make_shared<const std::vector<DjkGameResult>>(std::move(*read)));
    }
    if (!rows) rows = ReadDjkPositionRows(db, keyh, keyl, kNeverStop);
    if (!rows) throw SqliteError(0, "reading the position rows: " + db.lastError());
    return Hold(key, std::make_shared<const std::vector<DjkPositionRow>>(std::move(*rows)));
}

DjkSplitRead& DjkTableCache::SplitReadBeside(SqliteDb& db) {
    // Readers that could not all be opened (a file locked for a moment) are tried again.
    if (!m_splitRead || m_splitReadConnection != db.serial() || m_splitRead->Readers() < DjkSplitRead::ReaderCount()) {
        m_splitRead.reset();
        m_splitRead = std::make_unique<DjkSplitRead>(db, DjkSplitRead::ReaderCount(), m_batches.get());
        m_splitReadConnection = db.serial();
    }
    return *m_splitRead;
}

const std::vector<DjkPositionRow>& DjkTableCache::Hold(std::pair<std::int32_t, std::int32_t> key, DjkSharedRows rows) {
    if (rows->size() < kMinKeptRows || rows->size() > kMaxKeptRows) {
        m_uncached = std::move(rows);
        return *m_uncached;
    }
    Keep(key, rows);
    return *rows;
}

void DjkTableCache::Keep(std::pair<std::int32_t, std::int32_t> key, DjkSharedRows rows) {
    while (m_keptRowCount + rows->size() > kMaxKeptRows) {
        const auto oldest = std::min_element(m_positions.begin(), m_positions.end(), [](const auto& a, const auto& b) {
            return a.second.lastUse < b.second.lastUse;
        });
        m_keptRowCount -= oldest->second.rows->size();
        m_positions.erase(oldest);
    }
    m_keptRowCount += rows->size();
    m_positions[key] = {std::move(rows), ++m_uses};
}

bool DjkTableCache::GamesAtHand(const std::string& namePattern, DjkRowFill* fill) {
    const KeptGames& kept = namePattern.empty() ? m_allGames : m_namedGames;
    return (kept.games && kept.pattern == namePattern) || (fill && namePattern.empty() && fill->GivesGames(m_stamp));
}

void DjkTableCache::KeepGames(const std::string& namePattern, DjkSharedGames games) {
    KeptGames& kept = namePattern.empty() ? m_allGames : m_namedGames;
    kept.games = std::move(games);
    kept.pattern = namePattern;
}

const std::vector<DjkGameResult>& DjkTableCache::Games(SqliteDb& db, const std::string& namePattern, DjkRowFill* fill) {
    KeptGames& kept = namePattern.empty() ? m_allGames : m_namedGames;
    if (!kept.games || kept.pattern != namePattern) {
        DjkSharedGames games = fill && namePattern.empty() ? fill->Games(m_stamp) : nullptr;
        if (!games) games = ReadGames(db, namePattern);
        KeepGames(namePattern, std::move(games));
    }
    return *kept.games;
}

DjkSharedGames DjkTableCache::ReadGames(SqliteDb& db, const std::string& namePattern) {
    // Read through SQLite on one connection, 100,000 games took 160 million instructions: after a
    // write that left the kept rows, the whole of the start position's query.
    if (m_lastGameRow >= kMinSplitGames && !db.inTransaction()) {
        DjkSplitRead& split = SplitReadBeside(db);
        DjkGameStretches stretches(db, namePattern,
                                   static_cast<size_t>(split.Readers() + 1) * DjkGameStretches::kPerReader);
        if (split.SideReads(db, stretches.Reads()))
            if (std::optional<std::vector<DjkGameResult>> games = stretches.Games())
                return std::make_shared<const std::vector<DjkGameResult>>(std::move(*games));
    }
    std::optional<std::vector<DjkGameResult>> read = ReadDjkGames(db, namePattern, kNeverStop);
    if (!read) throw SqliteError(0, "reading the games: " + db.lastError());
    return std::make_shared<const std::vector<DjkGameResult>>(std::move(*read));
}

namespace {

std::string LiveGames(const std::string& namePattern, const char* more = "") {
    return std::string(kLiveGames) + (namePattern.empty() ? "" : kNameCondition) + more + ";";
}

bool AddGames(SqliteStatement& select, const std::string& namePattern, const std::atomic<bool>& stop,
              std::vector<DjkGameResult>& games) {
    if (!namePattern.empty()) select.bind(1, namePattern);
    SqliteQuery read = select.query();
    for (; !read.eof(); read.nextRow()) {
        if (stop.load(std::memory_order_relaxed)) return false;
        if (const std::optional<std::int64_t> vno = read.integerField(0))
            games.push_back({*vno, static_cast<int>(read.integerField(1).value_or(0))});
    }
    return !read.failed();
}

}  // namespace

std::optional<std::vector<DjkGameResult>> ReadDjkGames(SqliteDb& db, const std::string& namePattern,
                                                       const std::atomic<bool>& stop) {
    SqliteStatement select = db.prepare(LiveGames(namePattern));
    std::vector<DjkGameResult> games;
    // Room for every game at once: grown game by game, the vector took a new block at each step,
    // fresh memory twice its size, and page faults on fresh memory were a tenth of the first
    // start query's CPU. The last rowid counts the games unless many were removed.
    const SqliteQuery last = db.query("select max(rowid) from djkii;");
    if (!last.eof())
        games.reserve(static_cast<size_t>(std::clamp<std::int64_t>(last.getInt64Field(0), 0, kMaxReservedGames)));
    if (!AddGames(select, namePattern, stop, games)) return std::nullopt;
    OrderDjkGames(games);
    return games;
}

bool AddDjkGamesBetween(SqliteDb& db, const std::string& namePattern, std::int64_t firstRowid, std::int64_t lastRowid,
                        const std::atomic<bool>& stop, std::vector<DjkGameResult>& games) {
    SqliteStatement& select = db.cachedStatement(LiveGames(namePattern, " and rowid between ?2 and ?3"));
    select.bind(2, firstRowid);
    select.bind(3, lastRowid);
    return AddGames(select, namePattern, stop, games);
}

void OrderDjkGames(std::vector<DjkGameResult>& games) {
    // The games are mostly stored in the order of their numbers; a sort of sorted games still took
    // a tenth of the games' read.
    const auto byNumber = [](const DjkGameResult& a, const DjkGameResult& b) { return a.vno < b.vno; };
    if (!std::is_sorted(games.begin(), games.end(), byNumber)) std::stable_sort(games.begin(), games.end(), byNumber);
}
