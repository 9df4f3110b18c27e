#pragma once
// A stretch of a position's rows read with the position table's leaf pages fetched in batches.
//
// The rows of a much-played position lie one or two to a leaf page, all over the file: the start
// position of 100,000 games reads some 60,000 pages, and a pread each cost as much CPU as all the
// rest of the query (in a virtual machine a system call is dear). The rowids are in the
// position's index before the table is read, and the table's interior pages tell their leaves,
// so a reader reads those leaves 64 at a time through an io_uring ring (one system call
// each). The rows are then read from the leaves themselves (sqlite_leaf_rows.h): SQLite's
// look-ups, one into the table for each row, cost five times as much as the page's bytes. Where a
// leaf does not tell a row for certain (a value that is no integer, a row that spills over its
// page, a table whose columns are not the builder's), SQLite reads the batch, taking the pages
// from memory through the page feed.
//
// The pages are read in the state the caller's file stamp describes: they count only when the
// stamp is the same after the readers' reads (DjkSplitRead checks it). Whatever cannot be had or
// looks unexpected (no ring, another file behind the name, a page that is not what the walk
// expects) gives no batches, and the rows are read page by page as before.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "gamedb/djk_file_stamp.h"
#include "gamedb/djk_table_cache.h"
#include "platform/sqlite_table_leaves.h"

class SqliteDb;
namespace platform {
class IoRing;
}

// True when the table's columns are `names`, in that order, each stored in the row's record:
// no other column, none hidden or generated, none the rowid under another name. Only then may
// its rows be read from the leaf pages by column number.
bool HasTheBuildersColumns(SqliteDb& db, const char* table, std::span<const char* const> names);

class DjkPageBatches {
public:
    // A ring reading the file at `path` (GBK), when the file there is still the one whose first
    // 100 bytes are `header`; null when none can be had.
    static std::unique_ptr<platform::IoRing> RingOn(const std::string& path, const std::string& header,
                                                    unsigned entries);
    // Reads the pages `numbers` (counted from 1) one after another into `bytes`.
    static bool ReadPages(platform::IoRing& ring, std::span<const std::uint32_t> numbers, int pageSize, char* bytes);

    // The VFS the readers of batches are opened through (null: the default, and no batches).
    static const char* ReaderVfs();
    // Sets up a reader opened through ReaderVfs() to take the batches' pages in place.
    static void SetUpReader(SqliteDb& reader);

    // Makes ready for `readers` readers of the file `db` is connected to, in the state `stamp`
    // describes (taken through `db` just before): finds the position table's leaves from its
    // interior pages. False when batches cannot be had; the readers then read page by page.
    bool Prepare(SqliteDb& db, const DjkFileStamp& stamp, size_t readers);

    // The rowids of the position's key half `keyl` in [firstRowid, lastRowid], from its index, in
    // rowid order; nothing when the file has not the builder's index.
    static std::optional<std::vector<std::int64_t>> Rowids(SqliteDb& reader, std::int32_t keyl, std::int64_t firstRowid,
                                                           std::int64_t lastRowid);

    // The rows ReadDjkPositionRowsBetween gives through `reader` (opened through ReaderVfs() and
    // set up by SetUpReader), with the leaves of the `rowids` Rowids gave read in batches; nothing
    // when that cannot be done (the caller then reads page by page) or `stop` was set. Each reader
    // calls it with its own `slot` (below the count given to Prepare), so that readers may call it
    // at once.
    std::optional<std::vector<DjkPositionRow>> Rows(SqliteDb& reader, size_t slot,
                                                    const std::vector<std::int64_t>& rowids, std::int32_t keyh,
                                                    std::int32_t keyl, std::int64_t firstRowid, std::int64_t lastRowid,
                                                    const std::atomic<bool>& stop);

private:
    struct Leaf {
        std::uint32_t page = 0;
        std::uint32_t rows = 0;      // the position's rowids on it
        std::int64_t lastRowid = 0;  // the last of them
    };
    // The leaves of the rowids, in rowid order.
    std::vector<Leaf> LeavesOf(const std::vector<std::int64_t>& rowids) const;
    // Pages read and fed to SQLite at a time.
    size_t BatchPages() const;
    // Reads the leaves' pages into `buffer` and adds the rows of the key halves whose rowids lie in
    // the range: from the pages themselves when they tell them for certain, else with the pages
    // fed to the reader; false when the reads failed.
    bool ReadBatch(SqliteDb& reader, platform::IoRing& ring, char* buffer, std::span<const Leaf> leaves,
                   std::span<const std::int64_t> leafRowids, std::pair<std::int32_t, std::int32_t> key,
                   std::pair<std::int64_t, std::int64_t> rowids, const std::atomic<bool>& stop,
                   std::vector<DjkPositionRow>& rows) const;
    // Adds the rows of the key halves among `leafRowids` (the rowids on the leaves, in order), read
    // from the leaves' pages in `buffer` (the pages `numbers`, in that order); false, with `rows` as
    // it was, when a page does not tell them for certain.
    bool AddRowsOfPages(const char* buffer, std::span<const std::uint32_t> numbers, std::span<const Leaf> leaves,
                        std::span<const std::int64_t> leafRowids, std::pair<std::int32_t, std::int32_t> key,
                        std::vector<DjkPositionRow>& rows) const;

    std::string m_path;
    std::optional<DjkFileStamp> m_stamp;
    int m_pageSize = 0;
    int m_usableSize = 0;
    // The position table's columns are the builder's, in its order, each stored in its row: its
    // rows can be read from its pages.
    bool m_rowsInPages = false;
    std::optional<SqliteTableLeaves> m_leaves;
    // Each reader's batch of pages, kept from one batch and position to the next and never
    // cleared (the reads fill it): fresh memory is a page fault per page.
    std::vector<std::unique_ptr<char[]>> m_buffers;
};
