#pragma once
// The rows of a much-played position read by several connections at once, each taking the next
// unread stretch of the position table until none is left.
//
// Each row of such a position lies on a page of its own, anywhere in the file: the start position
// of 100,000 games reads some 60,000 pages, one system call each, 0.3-0.8 s on one thread even
// with the file in the system's cache. Memory-mapping the file instead measured slower for a
// first read (0.5-0.6 s of page faults) and ends the program when another one cuts the file
// short, so the pages are read by four threads at a time, in batches where the system allows
// (djk_page_batches.h).
//
// Connections cannot share one read snapshot, so the file's stamp is taken before and after the
// reads: the rows are given only when it did not move in between, that is when no commit fell
// between them. A file that has no stamp (frames in its -wal file) or was written in the last
// seconds (a commit then could leave the stamp as it was) is read by the caller on one connection.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gamedb/djk_page_batches.h"
#include "gamedb/djk_table_cache.h"

class SqliteDb;

// Work done beside a position's rows by whichever connection is free (the games of the same query,
// in stretches of their table): run once, on a read-only connection to the file in the state the
// rows are read in.
using DjkSideRead = std::function<void(SqliteDb&)>;

// `count` stretches of rowids of `table` (a name of ours, not the user's), together every rowid
// there is, split evenly by the table's present first and last rowid as `db` sees them.
std::vector<std::pair<std::int64_t, std::int64_t>> DjkRowidStretches(SqliteDb& db, const std::string& table,
                                                                     std::int64_t count);

// Sets up a read-only connection of the reading ahead: it waits only briefly for a writer (the
// queries then read for themselves) and keeps few pages, as its reads use each page once.
void SetUpDjkReader(SqliteDb& reader);

class DjkSplitRead {
public:
    // The readers for this machine: one per core, at most four (more measured no faster on
    // eight cores, and the rest of the program keeps its share).
    static int ReaderCount();
    // True when the position whose key halves end in `keyl` may have so many rows that reading
    // them at once pays for opening the readers: counted in the key's index alone, which stays
    // cheap however large the table.
    static bool WorthSplitting(SqliteDb& db, std::int32_t keyl);

    // `readers` read-only connections to the file `db` is connected to; fewer (perhaps none) when
    // they cannot be opened. The page batches are `batches` when given (kept by the caller from one
    // split read to the next, so that the table's leaves are found once while the file stays as it
    // was), else the split read's own.
    DjkSplitRead(const SqliteDb& db, int readers, DjkPageBatches* batches = nullptr);
    DjkSplitRead(const DjkSplitRead&) = delete;
    DjkSplitRead& operator=(const DjkSplitRead&) = delete;
    ~DjkSplitRead();
    // The readers that could be opened.
    int Readers() const { return static_cast<int>(m_readers.size()); }

    // The rows ReadDjkPositionRows gives through `db` (outside a transaction), read by every reader
    // at once, each on a thread of its own taking the next stretch of the table unread; the side
    // reads are run meanwhile by this thread on a reader of its own (`db` when none can be
    // opened) and by the readers done with the stretches, each once: what they read there is the
    // state the rows were read in when rows are given. Nothing when the rows could not be read so
    // (fewer than two readers, the file changed meanwhile or has no stamp, a read failed, `stop`
    // was set); the side reads may then not all have run. What a side read raises is raised here
    // once the readers are done.
    std::optional<std::vector<DjkPositionRow>> Rows(SqliteDb& db, std::int32_t keyh, std::int32_t keyl,
                                                    const std::atomic<bool>& stop,
                                                    const std::vector<DjkSideRead>& sideReads = {});

    // Runs the side reads (reads through SQLite alone, no page of the file read beside it) on every
    // reader at once and on this thread's own, each once. True when they all ran on the tables as
    // `db` sees them: `db` outside a transaction and no other connection's commit between their
    // start and their end. What a side read raises is raised here once the readers are done.
    bool SideReads(SqliteDb& db, const std::vector<DjkSideRead>& sideReads);

    // The rows as Rows reads them, else as ReadDjkPositionRows reads them through `db` alone;
    // nothing like ReadDjkPositionRows.
    std::optional<std::vector<DjkPositionRow>> Read(SqliteDb& db, std::int32_t keyh, std::int32_t keyl,
                                                    const std::atomic<bool>& stop);

private:
    SqliteDb& CallersReader(SqliteDb& db);
    // The caller's own reader, else `db` when it cannot be opened.
    SqliteDb& CallersReaderOr(SqliteDb& db);
    // A thread per reader running read(reader); fewer when the system gives no more.
    std::vector<std::thread> Started(const std::function<void(size_t)>& read);
    // The rows of one reader's stretch: its runs where the position's rows lie together, else its
    // pages in batches once `batched` tells that they can be had (it makes them ready on its first
    // call), else page by page; nothing when the read failed or stopped.
    std::optional<std::vector<DjkPositionRow>> ReadStretch(size_t reader, std::pair<std::int64_t, std::int64_t> stretch,
                                                           std::int32_t keyh, std::int32_t keyl,
                                                           const std::function<bool()>& batched,
                                                           const std::atomic<bool>& stop);
    // Reads the stretches, each reader on a thread of its own taking the next stretch unread (with
    // its pages in batches when they can be had for the file in the state of `stamp`), then the
    // side reads left, which this thread takes from the start; false when any stretch's read failed.
    bool ReadStretches(SqliteDb& db, const DjkFileStamp& stamp, std::int32_t keyh, std::int32_t keyl,
                       const std::atomic<bool>& stop, const std::vector<DjkSideRead>& sideReads,
                       std::vector<std::vector<DjkPositionRow>>& rows);

    std::vector<std::unique_ptr<SqliteDb>> m_readers;
    DjkPageBatches m_ownBatches;
    DjkPageBatches& m_batches;
    // The caller's own reader, opened when first wanted.
    std::unique_ptr<SqliteDb> m_callersReader;
};
