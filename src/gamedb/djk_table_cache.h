#pragma once
// What a position query reads of the game-database tables, kept in memory while the file stays
// as it was read: the live games' results (by name pattern) and the position rows of the
// positions that many games passed through.
//
// The start position is on every stored game, and the position table has no index on the whole
// key: each of its rows costs one more page read from anywhere in the file, half a second and
// more per 100,000 games even with the file cached. The user's file gets no index of ours, so the
// rows of such positions are kept here instead (and read ahead by DjkRowFill). Anything written
// by another connection drops all of it; a write through this one drops the games and adds its
// new rows to the kept ones.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class SqliteDb;

struct DjkPositionRow {
    std::int64_t vno = 0;
    int vnextmove = 0;
};

// What the tables looked like through one connection: another connection's commit moves the data
// version, a write through this one its total changes.
struct DjkTableStamp {
    std::uint64_t connection = 0;
    std::int64_t dataVersion = 0, changes = 0;
    bool operator==(const DjkTableStamp&) const = default;
    static DjkTableStamp Of(SqliteDb& db);
};

class DjkRowFill;

struct DjkGameResult {
    std::int64_t vno = 0;
    int vresult = 0;  // a value that is not an integer reads as 0
};

// Rows as the reader and the queries of one handle share them: a hundred thousand of them are
// megabytes, and copying them for each query measured as a good part of the first query's time.
// Never changed once shared; whoever adds rows makes a new vector.
using DjkSharedRows = std::shared_ptr<const std::vector<DjkPositionRow>>;
using DjkSharedGames = std::shared_ptr<const std::vector<DjkGameResult>>;

// The rows of djkbk for the key halves in the table's order; nothing when the read failed or
// `stop` was set meanwhile.
std::optional<std::vector<DjkPositionRow>> ReadDjkPositionRows(SqliteDb& db, std::int32_t keyh, std::int32_t keyl,
                                                               const std::atomic<bool>& stop);

// The same rows among those whose rowid lies in [firstRowid, lastRowid], in rowid order (the
// order of the whole read): what one of several readers reads.
std::optional<std::vector<DjkPositionRow>> ReadDjkPositionRowsBetween(SqliteDb& db, std::int32_t keyh,
                                                                      std::int32_t keyl, std::int64_t firstRowid,
                                                                      std::int64_t lastRowid,
                                                                      const std::atomic<bool>& stop);
// Adds those rows to `rows`; false when the read failed or `stop` was set meanwhile.
bool AddDjkPositionRowsBetween(SqliteDb& db, std::int32_t keyh, std::int32_t keyl, std::int64_t firstRowid,
                               std::int64_t lastRowid, const std::atomic<bool>& stop,
                               std::vector<DjkPositionRow>& rows);

// How ReadDjkPositionRunsBetween ended.
enum class DjkRunRead { Read, Apart, Failed };

// The rows ReadDjkPositionRowsBetween gives, added to `rows`, for rows that lie together (as the
// builder writes a position's rows): the key half's index is sought for the first row of each
// run and the table walked from there to the run's end, its rows of other key halves left out.
// Apart (and `rows` as it was) when the runs turn out short (rows a game apart, as older builders
// wrote them) or the table has no index on the key half; Failed when the read failed or `stop`
// was set meanwhile.
DjkRunRead ReadDjkPositionRunsBetween(SqliteDb& db, std::int32_t keyh, std::int32_t keyl, std::int64_t firstRowid,
                                      std::int64_t lastRowid, const std::atomic<bool>& stop,
                                      std::vector<DjkPositionRow>& rows);

// The games that DjkTableCache::Games gives, read through `db`; nothing when the read failed or
// `stop` was set meanwhile.
std::optional<std::vector<DjkGameResult>> ReadDjkGames(SqliteDb& db, const std::string& namePattern,
                                                       const std::atomic<bool>& stop);
// Those of them whose rowid lies in [firstRowid, lastRowid], in rowid order (not yet by number);
// false when the read failed or `stop` was set meanwhile.
bool AddDjkGamesBetween(SqliteDb& db, const std::string& namePattern, std::int64_t firstRowid, std::int64_t lastRowid,
                        const std::atomic<bool>& stop, std::vector<DjkGameResult>& games);
// Games read in rowid order put in the order of their numbers, as ReadDjkGames gives them.
void OrderDjkGames(std::vector<DjkGameResult>& games);

class DjkPageBatches;
class DjkSplitRead;

class DjkTableCache {
public:
    DjkTableCache();
    DjkTableCache(DjkTableCache&&) noexcept;
    DjkTableCache& operator=(DjkTableCache&&) noexcept;
    ~DjkTableCache();

    // Forgets everything when `db` is another connection than the last one or the file changed
    // since; call it before the reads of one query, whose results stay valid until the next call.
    void Sync(SqliteDb& db);
    // The rows of djkbk for the key halves, in the table's order, taken from `fill` when it read
    // them for the file as it is now. A much-played position is read by several readers at once;
    // when the same query lists the games of `gamesBeside` (a name pattern as Games takes it) and
    // neither they are kept nor `fill` gives them, the readers read those games too, in stretches,
    // and Games then takes them. Raises SqliteError when the table cannot be read.
    const std::vector<DjkPositionRow>& PositionRows(SqliteDb& db, std::int32_t keyh, std::int32_t keyl,
                                                    DjkRowFill* fill = nullptr,
                                                    const std::optional<std::string>& gamesBeside = std::nullopt);
    // The games not marked deleted whose red or black name matches the LIKE pattern (every
    // game for an empty pattern, taken from `fill` like the rows), ordered by number. Raises
    // SqliteError like PositionRows.
    const std::vector<DjkGameResult>& Games(SqliteDb& db, const std::string& namePattern, DjkRowFill* fill = nullptr);

private:
    struct KeptRows {
        DjkSharedRows rows;
        std::uint64_t lastUse = 0;
    };
    struct KeptGames {
        std::string pattern;
        DjkSharedGames games;  // null until read
    };

    // Adds the rows after lastRow to the kept positions; false when they cannot be kept so.
    bool AddRowsAfter(SqliteDb& db, std::int64_t lastRow);
    // True when a write through the connection of `changes` rows did nothing but add rows after
    // the last ones of the three tables (an import).
    bool OnlyRowsAdded(SqliteDb& db, std::int64_t changes, std::int64_t lastGameRow, std::int64_t lastStoreRow,
                       std::int64_t lastPositionRow) const;
    // Adds the games after lastRow to the kept games; false when they cannot be kept so.
    bool AddGamesAfter(SqliteDb& db, std::int64_t lastRow);
    // The games of the pattern are kept, or `fill` gives them.
    bool GamesAtHand(const std::string& namePattern, DjkRowFill* fill);
    void KeepGames(const std::string& namePattern, DjkSharedGames games);
    // The games of the pattern read from the tables: by the readers at once in a large file,
    // else through `db`. Raises SqliteError like Games.
    DjkSharedGames ReadGames(SqliteDb& db, const std::string& namePattern);
    // Keeps the rows when they are worth it; the rows of this query either way.
    const std::vector<DjkPositionRow>& Hold(std::pair<std::int32_t, std::int32_t> key, DjkSharedRows rows);
    void Keep(std::pair<std::int32_t, std::int32_t> key, DjkSharedRows rows);

    DjkTableStamp m_stamp;
    std::int64_t m_lastPositionRow = 0;
    // The last rowids of the games table and of the stored games' table when last synced.
    std::int64_t m_lastGameRow = 0, m_lastStoreRow = 0;
    std::map<std::pair<std::int32_t, std::int32_t>, KeptRows> m_positions;
    size_t m_keptRowCount = 0;
    std::uint64_t m_uses = 0;
    DjkSharedRows m_uncached;
    KeptGames m_allGames, m_namedGames;
    // The split reads' page batches: the table's leaves are found again only when the file changed.
    std::unique_ptr<DjkPageBatches> m_batches;
    // The readers of much-played positions, kept open for the connection they read beside (its
    // serial): opening four connections for each such position took most of a query of a few
    // thousand rows. Destroyed before the batches they use.
    std::unique_ptr<DjkSplitRead> m_splitRead;
    std::uint64_t m_splitReadConnection = 0;

    DjkSplitRead& SplitReadBeside(SqliteDb& db);
};
