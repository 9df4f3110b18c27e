#include "gamedb/djk_page_batches.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>

#include "platform/io_ring.h"
#include "platform/sqlite_db.h"
#include "platform/sqlite_leaf_rows.h"
#include "platform/sqlite_page_feed.h"

namespace {

// Pages read per system call and fed to SQLite at a time: 60,000 scattered 4 KB pages took the
// same CPU in batches of 64 and 256 (97-117 ms), more in batches of 16 and of 1,024 (110-177 and
// 120-136 ms: the batch no longer stays in the processor's cache). 64, at most 256 KB a reader
// but never fewer than 16 pages: each reader's batch is fresh memory, a page fault per 4 KB.
constexpr size_t kBatchPages = 64;
constexpr size_t kMinBatchPages = 16;
constexpr size_t kMaxBatchBytes = 256 << 10;
constexpr size_t kFileHeaderBytes = 100;
constexpr char kMagic[] = "SQLite format 3";

// The position's rowids in a stretch, from its key half's index (the rows of the other key halves
// with that half only cost a page more).
constexpr const char* kRowidsBetween =
    "select rowid from djkbk indexed by idxbk2 where vkeyl=?1 and rowid between ?2 and ?3;";
constexpr const char* kTableRoot = "select rootpage from sqlite_master where type='table' and name='djkbk';";

// The position table's columns as the builder makes them, and the ones a row's pages are read for.
constexpr const char* kPositionColumnNames[] = {"vkeyh", "vkeyl", "vno", "vstep", "vnextmove"};
constexpr int kPositionColumnsInPages[] = {0, 1, 2, 4};  // vkeyh, vkeyl, vno, vnextmove

int PageSizeOf(const std::string& header) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(header[i]); };
    const int size = byte(16) << 8 | byte(17);
    return size == 1 ? 65536 : size;
}

}  // namespace

std::unique_ptr<platform::IoRing> DjkPageBatches::RingOn(const std::string& path, const std::string& header,
                                                         unsigned entries) {
    std::unique_ptr<platform::IoRing> ring = platform::IoRing::Open(path, entries);
    if (!ring) return nullptr;
    std::string read(kFileHeaderBytes, '\0');
    const platform::IoRing::Read first{0, read.data(), static_cast<unsigned>(read.size())};
    if (!ring->ReadAll(std::span(&first, 1)) || read != header) return nullptr;
    return ring;
}

bool DjkPageBatches::ReadPages(platform::IoRing& ring, std::span<const std::uint32_t> numbers, int pageSize,
                               char* bytes) {
    std::vector<platform::IoRing::Read> reads;
    reads.reserve(numbers.size());
    const auto size = static_cast<unsigned>(pageSize);
    for (size_t i = 0; i < numbers.size(); ++i)
        reads.push_back({static_cast<std::int64_t>(numbers[i] - 1) * pageSize, bytes + i * size, size});
    return ring.ReadAll(reads);
}

const char* DjkPageBatches::ReaderVfs() { return SqlitePageFeedVfs(); }

void DjkPageBatches::SetUpReader(SqliteDb& reader) {
    // Copying each fed page into SQLite's page cache was 3-4 % of the CPU of the first start query,
    // and page faults besides as the cache grew.
    if (ReaderVfs()) TakeFedPagesInPlace(reader);
}

bool DjkPageBatches::Prepare(SqliteDb& db, const DjkFileStamp& stamp, size_t readers) {
    m_buffers.resize(readers);
    // The leaves stay right while the file stays as it was: the reading ahead reads one position
    // after another.
    if (m_stamp == stamp && m_leaves) return true;
    m_stamp.reset();
    m_leaves.reset();
    if (!ReaderVfs() || stamp.header.size() != kFileHeaderBytes ||
        stamp.header.compare(0, sizeof kMagic, kMagic, sizeof kMagic) != 0)
        return false;
    m_path = db.mainFileName();
    if (PageSizeOf(stamp.header) != m_pageSize) {
        // The readers' buffers hold batches of pages of the size they were made for.
        m_buffers.clear();
        m_buffers.resize(readers);
        m_pageSize = PageSizeOf(stamp.header);
    }
    const int usableSize = m_pageSize - static_cast<unsigned char>(stamp.header[20]);
    m_usableSize = usableSize;
    m_rowsInPages = HasTheBuildersColumns(db, "djkbk", kPositionColumnNames);
    const SqliteQuery root = db.query(kTableRoot);
    if (root.failed() || root.eof() || !root.fieldIsInteger(0) || root.getInt64Field(0) <= 0) return false;
    const std::unique_ptr<platform::IoRing> ring = RingOn(m_path, stamp.header, kBatchPages);
    if (!ring) return false;
    const auto read = [&](std::span<const std::uint32_t> numbers, std::vector<char>& bytes) {
        bytes.resize(numbers.size() * static_cast<size_t>(m_pageSize));
        return ReadPages(*ring, numbers, m_pageSize, bytes.data());
    };
    m_leaves = SqliteTableLeaves::Walk(read, static_cast<std::uint32_t>(root.getInt64Field(0)), m_pageSize, usableSize);
    if (!m_leaves) return false;
    m_stamp = stamp;
    return true;
}

std::optional<std::vector<std::int64_t>> DjkPageBatches::Rowids(SqliteDb& reader, std::int32_t keyl,
                                                                std::int64_t firstRowid, std::int64_t lastRowid) {
    SqliteQuery read;
    try {
        SqliteStatement& select = reader.cachedStatement(kRowidsBetween);
        select.bind(1, std::int64_t{keyl});
        select.bind(2, firstRowid);
        select.bind(3, lastRowid);
        read = select.query();
    } catch (const SqliteError&) {
        return std::nullopt;  // a table without the builder's index
    }
    std::vector<std::int64_t> rowids;
    for (; !read.eof(); read.nextRow()) rowids.push_back(read.integerField(0).value_or(0));
    if (read.failed()) return std::nullopt;
    return rowids;
}

std::vector<DjkPageBatches::Leaf> DjkPageBatches::LeavesOf(const std::vector<std::int64_t>& rowids) const {
    std::vector<Leaf> leaves;
    leaves.reserve(rowids.size());  // at most one leaf a rowid; untouched room takes no memory
    for (const std::int64_t rowid : rowids) {
        const std::uint32_t page = m_leaves->LeafOf(rowid);
        if (leaves.empty() || leaves.back().page != page) leaves.push_back({page, 0, rowid});
        ++leaves.back().rows;
        leaves.back().lastRowid = rowid;
    }
    return leaves;
}

size_t DjkPageBatches::BatchPages() const {
    return std::clamp<size_t>(kMaxBatchBytes / static_cast<size_t>(m_pageSize), kMinBatchPages, kBatchPages);
}

std::optional<std::vector<DjkPositionRow>> DjkPageBatches::Rows(SqliteDb& reader, size_t slot,
                                                                const std::vector<std::int64_t>& rowids,
                                                                std::int32_t keyh, std::int32_t keyl,
                                                                std::int64_t firstRowid, std::int64_t lastRowid,
                                                                const std::atomic<bool>& stop) {
    if (!m_leaves || !m_stamp || slot >= m_buffers.size()) return std::nullopt;
    const size_t batchPages = BatchPages();
    const std::unique_ptr<platform::IoRing> ring = RingOn(m_path, m_stamp->header, static_cast<unsigned>(batchPages));
    if (!ring) return std::nullopt;
    const std::vector<Leaf> leaves = LeavesOf(rowids);
    if (!m_buffers[slot])
        m_buffers[slot] = std::make_unique_for_overwrite<char[]>(batchPages * static_cast<size_t>(m_pageSize));
    std::vector<DjkPositionRow> rows;
    size_t count = 0;
    for (const Leaf& leaf : leaves) count += leaf.rows;
    rows.reserve(count);
    // Each batch reads the rows up to the last of its leaves, the last one to the stretch's end:
    // together the batches cover the whole stretch whatever the leaves are.
    const std::span<const Leaf> all(leaves);
    std::int64_t from = firstRowid;
    size_t firstRowidOfBatch = 0;
    for (size_t first = 0; first < all.size(); first += batchPages) {
        const std::span<const Leaf> batch = all.subspan(first, std::min(batchPages, all.size() - first));
        const bool lastBatch = first + batch.size() == all.size();
        size_t batchRowids = 0;
        for (const Leaf& leaf : batch) batchRowids += leaf.rows;
        // The last stretch ends at the largest rowid there is: nothing may follow it.
        const std::int64_t to = lastBatch ? lastRowid : batch.back().lastRowid;
        if (stop ||
            !ReadBatch(reader, *ring, m_buffers[slot].get(), batch,
                       std::span(rowids).subspan(firstRowidOfBatch, batchRowids), {keyh, keyl}, {from, to}, stop, rows))
            return std::nullopt;
        firstRowidOfBatch += batchRowids;
        if (!lastBatch) from = to + 1;
    }
    // No row of the position in the stretch, as far as its index tells.
    if (all.empty() && !AddDjkPositionRowsBetween(reader, keyh, keyl, firstRowid, lastRowid, stop, rows))
        return std::nullopt;
    return rows;
}

bool DjkPageBatches::ReadBatch(SqliteDb& reader, platform::IoRing& ring, char* buffer, std::span<const Leaf> leaves,
                               std::span<const std::int64_t> leafRowids, std::pair<std::int32_t, std::int32_t> key,
                               std::pair<std::int64_t, std::int64_t> rowids, const std::atomic<bool>& stop,
                               std::vector<DjkPositionRow>& rows) const {
    SqliteFedPages fed;
    fed.pageSize = m_pageSize;
    for (const Leaf& leaf : leaves) fed.numbers.push_back(leaf.page);
    std::sort(fed.numbers.begin(), fed.numbers.end());
    fed.numbers.erase(std::unique(fed.numbers.begin(), fed.numbers.end()), fed.numbers.end());
    fed.bytes = buffer;
    if (!ReadPages(ring, fed.numbers, m_pageSize, buffer)) return false;
    if (m_rowsInPages && AddRowsOfPages(buffer, fed.numbers, leaves, leafRowids, key, rows)) return true;
    const SqlitePageFeeding feeding(reader, fed);
    return feeding.Fed() &&
           AddDjkPositionRowsBetween(reader, key.first, key.second, rowids.first, rowids.second, stop, rows);
}

bool DjkPageBatches::AddRowsOfPages(const char* buffer, std::span<const std::uint32_t> numbers,
                                    std::span<const Leaf> leaves, std::span<const std::int64_t> leafRowids,
                                    std::pair<std::int32_t, std::int32_t> key,
                                    std::vector<DjkPositionRow>& rows) const {
    // The rows SQLite gives through the key half's index: those of its rowids whose row holds both
    // halves of the key and an integer game number (a NULL move reads as 0).
    const size_t before = rows.size();
    const auto unread = [&] {
        rows.resize(before);
        return false;
    };
    std::array<std::optional<std::int64_t>, std::size(kPositionColumnsInPages)> values;
    size_t next = 0;
    for (const Leaf& leaf : leaves) {
        const auto at = std::lower_bound(numbers.begin(), numbers.end(), leaf.page);
        if (at == numbers.end() || *at != leaf.page) return unread();
        const std::optional<SqliteLeafRows> page =
            SqliteLeafRows::Of(buffer + static_cast<size_t>(at - numbers.begin()) * static_cast<size_t>(m_pageSize),
                               leaf.page, m_usableSize);
        if (!page || next + leaf.rows > leafRowids.size()) return unread();
        for (std::uint32_t i = 0; i < leaf.rows; ++i, ++next) {
            // A rowid of the index that the page lacks: the guess of its leaf missed, or the file is
            // damaged; SQLite decides.
            if (page->Find(leafRowids[next], kPositionColumnsInPages, values) != SqliteLeafRows::Found::Row)
                return unread();
            if (values[0] == key.first && values[1] == key.second && values[2])
                rows.push_back({*values[2], static_cast<int>(values[3].value_or(0))});
        }
    }
    return next == leafRowids.size() || unread();
}

bool HasTheBuildersColumns(SqliteDb& db, const char* table, std::span<const char* const> names) {
    std::optional<SqliteStatement> read;
    try {
        read.emplace(db.prepare("select name, hidden, pk from pragma_table_xinfo(?) order by cid;"));
        read->bind(1, std::string_view(table));
    } catch (const SqliteError&) {
        return false;  // the rows are then read by SQLite
    }
    SqliteQuery rows = read->query();
    size_t count = 0;
    for (; !rows.eof(); rows.nextRow(), ++count)
        if (count >= names.size() || rows.getStringField(0) != names[count] || rows.getIntField(1) != 0 ||
            rows.getIntField(2) != 0)
            return false;
    return !rows.failed() && count == names.size();
}
