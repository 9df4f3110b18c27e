#include "gamedb/djk_split_read.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <future>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "gamedb/djk_file_stamp.h"
#include "gamedb/djk_page_batches.h"
#include "platform/sqlite_db.h"

namespace {

constexpr int kMaxReaders = 4;
// The readers take the stretches one after another, four each on the average: with one stretch a
// reader, the last of four readers of the start position ended 17-29 ms after the first while the
// others waited. With this and the room made for the joined rows (RoomForRows), the first start
// query at opening took 66-67 ms instead of 72-80 (medians of 10-14 alternated runs).
constexpr std::int64_t kStretchesPerReader = 4;
// A writer holding the file is not waited for.
constexpr int kReaderBusyTimeoutMs = 200;
// With the cache size the builder writes into the file (8,000 pages) every page read took fresh
// memory: the start position's read on one connection took 0.64 s instead of 0.19-0.33 s with
// 100 pages. A reader goes through the tables in rowid order, so only the pages on the way to its
// present leaf are used again: 64 pages read about as many pages as 256 did (8,500 and 8,350
// reads in the bench's run of the first start query without saved rows), with a fifth fewer page
// faults (8,400 instead of 10,300).
constexpr const char* kReaderCacheSize = "pragma cache_size = 64;";

// Below this many rows one connection reads a position in 10-20 ms, little more than opening the
// readers and starting their threads costs.
constexpr int kMinSplitRows = 2'048;
// Bounded: the count walks the index entries of the key half, a few pages at most. A file
// without the builder's index has no count (the statement fails) and is read on one connection.
constexpr const char* kMuchPlayedKey =
    "select count(*) from (select 1 from djkbk indexed by idxbk2 where vkeyl=?1 limit ?2);";
// Every row of the position is in its key half's index, so its entries there bound the rows.
constexpr const char* kRowsBound = "select count(*) from djkbk indexed by idxbk2 where vkeyl=?1;";

// Room for the joined rows of the position, its memory written once: fresh memory is a page fault
// a page, and the join of the start position's rows into fresh memory took 4-8 ms after the last
// reader ended. Made while they read, the room waits for them instead. Empty when the index
// cannot tell.
std::vector<DjkPositionRow> RoomForRows(SqliteDb& reader, std::int32_t keyl) {
    try {
        SqliteStatement& count = reader.cachedStatement(kRowsBound);
        count.bind(1, std::int64_t{keyl});
        const SqliteQuery read = count.query();
        if (read.failed() || read.eof()) return {};
        return std::vector<DjkPositionRow>(static_cast<size_t>(std::max<std::int64_t>(read.getInt64Field(0), 0)));
    } catch (const SqliteError&) {
        return {};
    }
}

// The stretches' rows one after another in `room` (made by RoomForRows), which grows when the
// index listed fewer rows than the table holds (a damaged file).
std::vector<DjkPositionRow> Joined(std::vector<DjkPositionRow> room,
                                   const std::vector<std::vector<DjkPositionRow>>& stretches) {
    size_t count = 0;
    for (const auto& stretch : stretches) count += stretch.size();
    if (room.size() < count) room.resize(count);
    auto end = room.begin();
    for (const auto& stretch : stretches) end = std::copy(stretch.begin(), stretch.end(), end);
    room.resize(count);
    return room;
}

// Rows that lie together (as the builder writes a position's rows), in runs of this many
// rowids on the average or more, are read from the table run by run: the index's look-up into the
// table for each row, and the index read a second time, took most of the start position's read
// at 100,000 games. Rows a game apart (files of older builders) are read in page batches.
constexpr size_t kMinRunRows = 8;

bool LieTogether(const std::vector<std::int64_t>& rowids) {
    size_t runs = 0;
    for (size_t i = 0; i < rowids.size(); ++i) runs += i == 0 || rowids[i] != rowids[i - 1] + 1;
    return runs > 0 && runs * kMinRunRows <= rowids.size();
}

}  // namespace

void SetUpDjkReader(SqliteDb& reader) {
    reader.setBusyTimeout(kReaderBusyTimeoutMs);
    reader.exec(kReaderCacheSize);
}

namespace {

// A reader of db's file, or none when it cannot be opened (the read then goes without it).
std::unique_ptr<SqliteDb> OpenReaderBeside(const SqliteDb& db, const char* vfs = nullptr) {
    auto reader = std::make_unique<SqliteDb>();
    try {
        reader->openReadOnlyBeside(db, vfs);
        SetUpDjkReader(*reader);
    } catch (const SqliteError&) {
        return nullptr;
    }
    return reader;
}

}  // namespace

int DjkSplitRead::ReaderCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(cores), 1, kMaxReaders);
}

bool DjkSplitRead::WorthSplitting(SqliteDb& db, std::int32_t keyl) {
    try {
        SqliteStatement& count = db.cachedStatement(kMuchPlayedKey);
        count.bind(1, std::int64_t{keyl});
        count.bind(2, std::int64_t{kMinSplitRows});
        const SqliteQuery read = count.query();
        return !read.failed() && !read.eof() && read.getInt64Field(0) >= kMinSplitRows;
    } catch (const SqliteError&) {
        return false;
    }
}

DjkSplitRead::DjkSplitRead(const SqliteDb& db, int readers, DjkPageBatches* batches)
    : m_batches(batches ? *batches : m_ownBatches) {
    for (int i = 0; i < readers; ++i) {
        std::unique_ptr<SqliteDb> reader = OpenReaderBeside(db, DjkPageBatches::ReaderVfs());
        if (!reader) break;
        DjkPageBatches::SetUpReader(*reader);
        m_readers.push_back(std::move(reader));
    }
}

DjkSplitRead::~DjkSplitRead() = default;

std::optional<std::vector<DjkPositionRow>> DjkSplitRead::Rows(SqliteDb& db, std::int32_t keyh, std::int32_t keyl,
                                                              const std::atomic<bool>& stop,
                                                              const std::function<void(SqliteDb&)>& meanwhile) {
    // Inside a transaction `db` may see its own changes, which no other connection sees.
    if (m_readers.size() < 2 || db.inTransaction()) return std::nullopt;
    const std::optional<DjkFileStamp> before = DjkFileStamp::Read(db, db.mainFileName());
    if (!before || !before->SettledAt(std::chrono::system_clock::now())) return std::nullopt;
    std::vector<std::vector<DjkPositionRow>> stretches;
    std::vector<DjkPositionRow> room;
    if (!ReadStretches(db, *before, keyh, keyl, stop, meanwhile, stretches, room) || stop) return std::nullopt;
    if (DjkFileStamp::Read(db, db.mainFileName()) != before) return std::nullopt;
    return Joined(std::move(room), stretches);
}

std::optional<std::vector<DjkPositionRow>> DjkSplitRead::Read(SqliteDb& db, std::int32_t keyh, std::int32_t keyl,
                                                              const std::atomic<bool>& stop,
                                                              const std::function<void(SqliteDb&)>& meanwhile) {
    if (std::optional<std::vector<DjkPositionRow>> rows = Rows(db, keyh, keyl, stop, meanwhile)) return rows;
    return ReadDjkPositionRows(db, keyh, keyl, stop);
}

SqliteDb& DjkSplitRead::CallersReader(SqliteDb& db) {
    // On a reader of its own the caller's work (the games of a query) took half the time it took
    // on the program's connection, whose page cache is large and whose calls are locked.
    if (!m_callersReader) m_callersReader = OpenReaderBeside(db);
    return m_callersReader ? *m_callersReader : db;
}

std::vector<std::pair<std::int64_t, std::int64_t>> DjkSplitRead::Stretches(std::int64_t count) {
    // Two statements: SQLite finds a lone min() or max() of the rowid at the table's edge, but
    // walks the whole table for both in one.
    SqliteDb& reader = *m_readers.front();
    const SqliteQuery firstRow = reader.query("select min(rowid) from djkbk;");
    const std::int64_t first = firstRow.eof() ? 0 : firstRow.getInt64Field(0);
    const SqliteQuery lastRow = reader.query("select max(rowid) from djkbk;");
    const std::int64_t last = lastRow.eof() ? 0 : lastRow.getInt64Field(0);
    // The first and the last stretch reach to the ends of the rowids, so that whatever rows the
    // readers see, each lies in exactly one stretch.
    const std::int64_t width = last > first ? (last - first) / count + 1 : 1;
    std::vector<std::pair<std::int64_t, std::int64_t>> stretches;
    std::int64_t from = std::numeric_limits<std::int64_t>::min();
    for (std::int64_t i = 1; i < count; ++i) {
        const std::int64_t to = first + i * width - 1;
        stretches.push_back({from, to});
        from = to + 1;
    }
    stretches.push_back({from, std::numeric_limits<std::int64_t>::max()});
    return stretches;
}

std::optional<std::vector<DjkPositionRow>> DjkSplitRead::ReadStretch(size_t reader,
                                                                     std::pair<std::int64_t, std::int64_t> stretch,
                                                                     std::int32_t keyh, std::int32_t keyl,
                                                                     const std::shared_future<bool>& batched,
                                                                     const std::atomic<bool>& stop) {
    SqliteDb& db = *m_readers[reader];
    const auto [first, last] = stretch;
    // The rowids are read while the caller makes the batches ready.
    const std::optional<std::vector<std::int64_t>> rowids = DjkPageBatches::Rowids(db, keyl, first, last);
    if (rowids && LieTogether(*rowids)) return ReadDjkPositionRowsOfRuns(db, keyh, keyl, *rowids, stop);
    if (batched.get() && rowids)
        if (auto rows = m_batches.Rows(db, reader, *rowids, keyh, keyl, first, last, stop)) return rows;
    return ReadDjkPositionRowsBetween(db, keyh, keyl, first, last, stop);
}

bool DjkSplitRead::ReadStretches(SqliteDb& db, const DjkFileStamp& stamp, std::int32_t keyh, std::int32_t keyl,
                                 const std::atomic<bool>& stop, const std::function<void(SqliteDb&)>& meanwhile,
                                 std::vector<std::vector<DjkPositionRow>>& rows, std::vector<DjkPositionRow>& room) {
    const std::vector<std::pair<std::int64_t, std::int64_t>> stretches =
        Stretches(static_cast<std::int64_t>(m_readers.size()) * kStretchesPerReader);
    rows.assign(stretches.size(), {});
    std::vector<char> read(stretches.size(), 0);
    std::atomic<size_t> nextStretch{0};
    std::promise<bool> prepared;
    const std::shared_future<bool> batched = prepared.get_future().share();
    const auto readStretches = [&](size_t reader) {
        for (size_t i = nextStretch++; i < stretches.size() && !stop; i = nextStretch++) {
            // Whatever fails here fails this read alone: the caller then reads on one connection.
            try {
                std::optional<std::vector<DjkPositionRow>> stretch =
                    ReadStretch(reader, stretches[i], keyh, keyl, batched, stop);
                if (stretch) rows[i] = std::move(*stretch);
                read[i] = stretch.has_value();
            } catch (const std::exception&) {
            }
        }
    };
    std::vector<std::thread> threads;
    try {
        for (size_t i = 0; i < m_readers.size(); ++i) threads.emplace_back(readStretches, i);
    } catch (const std::system_error&) {
        // Fewer threads: those begun read every stretch between them.
    }
    // Finding the table's leaves took 2-11 ms on this thread before the readers began; they now
    // read their rowids meanwhile. The readers wait for the answer, so there must be one.
    bool ready = false;
    try {
        ready = m_batches.Prepare(db, stamp, m_readers.size());
    } catch (const std::exception&) {
    }
    prepared.set_value(ready);
    std::exception_ptr failure;
    try {
        if (meanwhile) meanwhile(CallersReader(db));
        room = RoomForRows(CallersReader(db), keyl);
    } catch (...) {
        failure = std::current_exception();
    }
    for (std::thread& thread : threads) thread.join();
    if (failure) std::rethrow_exception(failure);
    return std::all_of(read.begin(), read.end(), [](char done) { return done != 0; });
}
