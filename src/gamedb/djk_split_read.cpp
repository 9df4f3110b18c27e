#include "gamedb/djk_split_read.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "gamedb/djk_file_stamp.h"
#include "gamedb/djk_page_batches.h"
#include "platform/sqlite_db.h"
#include "platform/timings.h"

namespace {

constexpr int kMaxReaders = 4;
// The readers take the stretches one after another, four each on the average: with one stretch a
// reader, the last of four readers of the start position ended 17-29 ms after the first while the
// others waited. With this and the room made for the joined rows (RoomForRows), the first start
// query at opening took 66-67 ms instead of 72-80 (medians of 10-14 alternated runs).
constexpr std::int64_t kStretchesPerReader = 4;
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
// The stretches' rows one after another.
std::vector<DjkPositionRow> Joined(const std::vector<std::vector<DjkPositionRow>>& stretches) {
    size_t count = 0;
    for (const auto& stretch : stretches) count += stretch.size();
    std::vector<DjkPositionRow> rows;
    rows.reserve(count);
    for (const auto& stretch : stretches) rows.insert(rows.end(), stretch.begin(), stretch.end());
    return rows;
}

// The side reads handed out one at a time to whichever connection is free, each run once; the
// first failure is kept and raised once every thread is done.
class SideReadQueue {
public:
    SideReadQueue(const std::vector<DjkSideRead>& reads, const std::atomic<bool>& stop)
        : m_reads(reads), m_stop(stop) {}

    void RunOn(SqliteDb& on) {
        for (size_t i = m_next++; i < m_reads.size() && !m_stop; i = m_next++) {
            try {
                m_reads[i](on);
            } catch (...) {
                const std::lock_guard lock(m_failing);
                if (!m_failure) m_failure = std::current_exception();
            }
        }
    }
    void RaiseFailure() const {
        if (m_failure) std::rethrow_exception(m_failure);
    }

private:
    const std::vector<DjkSideRead>& m_reads;
    const std::atomic<bool>& m_stop;
    std::atomic<size_t> m_next{0};
    std::mutex m_failing;
    std::exception_ptr m_failure;
};

// The side reads alone run to their end.
const std::atomic<bool> kSideReadsNeverStop{false};

}  // namespace

void SetUpDjkReader(SqliteDb& reader) {
    reader.setBusyTimeout(platform::programTimings().database.splitReaderBusyMs);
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
                                                              const std::vector<DjkSideRead>& sideReads) {
    // Inside a transaction `db` may see its own changes, which no other connection sees.
    if (m_readers.size() < 2 || db.inTransaction()) return std::nullopt;
    const std::optional<DjkFileStamp> before = DjkFileStamp::Read(db, db.mainFileName());
    if (!before || !before->SettledAt(std::chrono::system_clock::now())) return std::nullopt;
    std::vector<std::vector<DjkPositionRow>> stretches;
    if (!ReadStretches(db, *before, keyh, keyl, stop, sideReads, stretches) || stop) return std::nullopt;
    if (DjkFileStamp::Read(db, db.mainFileName()) != before) return std::nullopt;
    return Joined(stretches);
}

std::optional<std::vector<DjkPositionRow>> DjkSplitRead::Read(SqliteDb& db, std::int32_t keyh, std::int32_t keyl,
                                                              const std::atomic<bool>& stop) {
    if (std::optional<std::vector<DjkPositionRow>> rows = Rows(db, keyh, keyl, stop)) return rows;
    return ReadDjkPositionRows(db, keyh, keyl, stop);
}

SqliteDb& DjkSplitRead::CallersReader(SqliteDb& db) {
    // On a reader of its own the caller's work (the games of a query) took half the time it took
    // on the program's connection, whose page cache is large and whose calls are locked.
    if (!m_callersReader) m_callersReader = OpenReaderBeside(db);
    return m_callersReader ? *m_callersReader : db;
}

std::vector<std::pair<std::int64_t, std::int64_t>> DjkRowidStretches(SqliteDb& db, const std::string& table,
                                                                     std::int64_t count) {
    // Two statements: SQLite finds a lone min() or max() of the rowid at the table's edge, but
    // walks the whole table for both in one.
    const SqliteQuery firstRow = db.query("select min(rowid) from " + table + ";");
    const std::int64_t first = firstRow.eof() ? 0 : firstRow.getInt64Field(0);
    const SqliteQuery lastRow = db.query("select max(rowid) from " + table + ";");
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
                                                                     const std::function<bool()>& batched,
                                                                     const std::atomic<bool>& stop) {
    SqliteDb& db = *m_readers[reader];
    const auto [first, last] = stretch;
    std::vector<DjkPositionRow> rows;
    switch (ReadDjkPositionRunsBetween(db, keyh, keyl, first, last, stop, rows)) {
        case DjkRunRead::Read:
            return rows;
        case DjkRunRead::Failed:
            return std::nullopt;
        case DjkRunRead::Apart:
            break;
    }
    if (batched())
        if (const std::optional<std::vector<std::int64_t>> rowids = DjkPageBatches::Rowids(db, keyl, first, last))
            if (auto batchedRows = m_batches.Rows(db, reader, *rowids, keyh, keyl, first, last, stop))
                return batchedRows;
    return ReadDjkPositionRowsBetween(db, keyh, keyl, first, last, stop);
}

bool DjkSplitRead::ReadStretches(SqliteDb& db, const DjkFileStamp& stamp, std::int32_t keyh, std::int32_t keyl,
                                 const std::atomic<bool>& stop, const std::vector<DjkSideRead>& sideReads,
                                 std::vector<std::vector<DjkPositionRow>>& rows) {
    const std::vector<std::pair<std::int64_t, std::int64_t>> stretches = DjkRowidStretches(
        *m_readers.front(), "djkbk", static_cast<std::int64_t>(m_readers.size()) * kStretchesPerReader);
    rows.assign(stretches.size(), {});
    std::vector<char> read(stretches.size(), 0);
    std::atomic<size_t> nextStretch{0};
    // The table's leaves are found only when rows lie apart (files of older builders), by the
    // first reader to find them so, on its own connection: the file is in the stamp's state for
    // all of them.
    std::once_flag preparing;
    bool ready = false;
    const auto batched = [&](size_t reader) {
        std::call_once(preparing, [&] {
            try {
                ready = m_batches.Prepare(*m_readers[reader], stamp, m_readers.size());
            } catch (const std::exception&) {
            }
        });
        return ready;
    };
    SideReadQueue side(sideReads, stop);
    const auto readStretches = [&](size_t reader) {
        for (size_t i = nextStretch++; i < stretches.size() && !stop; i = nextStretch++) {
            // Whatever fails here fails this read alone: the caller then reads on one connection.
            try {
                std::optional<std::vector<DjkPositionRow>> stretch = ReadStretch(
                    reader, stretches[i], keyh, keyl, [&] { return batched(reader); }, stop);
                if (stretch) rows[i] = std::move(*stretch);
                read[i] = stretch.has_value();
            } catch (const std::exception&) {
            }
        }
        side.RunOn(*m_readers[reader]);
    };
    std::vector<std::thread> threads = Started(readStretches);
    if (!sideReads.empty()) side.RunOn(CallersReaderOr(db));
    for (std::thread& thread : threads) thread.join();
    side.RaiseFailure();
    return std::all_of(read.begin(), read.end(), [](char done) { return done != 0; });
}

bool DjkSplitRead::SideReads(SqliteDb& db, const std::vector<DjkSideRead>& sideReads) {
    // Inside a transaction `db` may see its own changes, which no other connection sees.
    if (m_readers.empty() || db.inTransaction()) return false;
    // Another connection's commit moves the data version that `db` sees: the same version after
    // the reads as before means that every reader read the tables as `db` sees them. The file's
    // stamp stands for what a side read took from the file's pages (a settled file's only).
    const std::int64_t before = db.execScalar("pragma data_version;");
    const std::optional<DjkFileStamp> file = DjkFileStamp::Read(db, db.mainFileName());
    SideReadQueue side(sideReads, kSideReadsNeverStop);
    std::vector<std::thread> threads = Started([&](size_t reader) { side.RunOn(*m_readers[reader]); });
    side.RunOn(CallersReaderOr(db));
    for (std::thread& thread : threads) thread.join();
    side.RaiseFailure();
    return DjkFileStamp::Read(db, db.mainFileName()) == file && db.execScalar("pragma data_version;") == before;
}

std::vector<std::thread> DjkSplitRead::Started(const std::function<void(size_t)>& read) {
    std::vector<std::thread> threads;
    try {
        for (size_t i = 0; i < m_readers.size(); ++i) threads.emplace_back(read, i);
    } catch (const std::system_error&) {
        // Fewer threads: those begun, and the caller's, do the work between them.
    }
    return threads;
}

SqliteDb& DjkSplitRead::CallersReaderOr(SqliteDb& db) {
    try {
        return CallersReader(db);
    } catch (const std::exception&) {
        return db;
    }
}
