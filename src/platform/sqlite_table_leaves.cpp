#include "platform/sqlite_table_leaves.h"

#include <algorithm>
#include <limits>

#include "platform/sqlite_page_bytes.h"

namespace {

using platform::sqlite_page::BigEndian;
using platform::sqlite_page::kLeafTable;
using platform::sqlite_page::Varint;

// SQLite never builds a deeper tree.
constexpr int kMaxDepth = 20;
constexpr unsigned char kInteriorTable = 0x05;
// Beyond this an interior level is no longer "few pages" and the walk gives up.
constexpr size_t kMaxLevelBytes = 64 << 20;
// Interior pages read at a time, into the same memory.
constexpr size_t kPagesPerRead = 64;
constexpr int kMinPageSize = 512;
constexpr int kMinUsableSize = 480;
// A child's page number, a one-byte key and its cell pointer.
constexpr size_t kMinInteriorCellBytes = 7;

// The first page holds the file's 100-byte header before its own.
size_t HeaderOffset(std::uint32_t page) { return page == 1 ? 100 : 0; }

unsigned char PageType(const char* page, std::uint32_t number) {
    return static_cast<unsigned char>(page[HeaderOffset(number)]);
}

// Adds the children of the interior table page `number`, whose rowids go up to `lastRowid`, each
// with the last rowid it may hold; false when the page is no such page.
bool AddChildren(const char* bytes, std::uint32_t number, std::int64_t lastRowid, int usableSize,
                 std::vector<std::uint32_t>& pages, std::vector<std::int64_t>& lastRowids) {
    const auto* page = reinterpret_cast<const unsigned char*>(bytes);
    const size_t header = HeaderOffset(number);
    if (page[header] != kInteriorTable) return false;
    const std::uint32_t cells = BigEndian(page + header + 3, 2);
    const size_t pointers = header + 12;
    const auto usable = static_cast<size_t>(usableSize);
    if (pointers + 2 * cells > usable) return false;
    std::int64_t previous = std::numeric_limits<std::int64_t>::min();
    for (std::uint32_t i = 0; i < cells; ++i) {
        const size_t cell = BigEndian(page + pointers + 2 * i, 2);
        if (cell < pointers + 2 * cells || cell + 5 > usable) return false;
        const std::uint32_t child = BigEndian(page + cell, 4);
        size_t at = cell + 4;
        const std::optional<std::uint64_t> varint = Varint(page, at, usable);
        if (!varint) return false;
        const auto key = static_cast<std::int64_t>(*varint);
        if (child == 0 || (i > 0 && key <= previous) || key > lastRowid) return false;
        pages.push_back(child);
        lastRowids.push_back(key);
        previous = key;
    }
    const std::uint32_t rightmost = BigEndian(page + header + 8, 4);
    if (rightmost == 0) return false;
    pages.push_back(rightmost);
    lastRowids.push_back(lastRowid);
    return true;
}

}  // namespace

std::optional<SqliteTableLeaves> SqliteTableLeaves::Walk(const PageReader& read, std::uint32_t rootPage, int pageSize,
                                                         int usableSize) {
    if (rootPage == 0 || pageSize < kMinPageSize || usableSize < kMinUsableSize || usableSize > pageSize)
        return std::nullopt;
    const auto pageBytes = static_cast<size_t>(pageSize);
    // Each level is kept as the leaves are: page numbers and the last rowid of each.
    SqliteTableLeaves level;
    level.m_pages = {rootPage};
    level.m_lastRowids = {std::numeric_limits<std::int64_t>::max()};
    std::vector<char> bytes;
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        const std::span<const std::uint32_t> pages(level.m_pages);
        if (pages.size() * pageBytes > kMaxLevelBytes) return std::nullopt;
        SqliteTableLeaves next;
        // Room for the most cells the pages can hold: only what is filled takes memory, and the
        // level above the leaves of a large table grew to a megabyte in steps, each fresh memory
        // (a page fault here costs 20 us: the walk took 10-12 ms with them, 1 ms without).
        const size_t most = pages.size() * (static_cast<size_t>(usableSize) / kMinInteriorCellBytes + 1);
        next.m_pages.reserve(most);
        next.m_lastRowids.reserve(most);
        for (size_t first = 0; first < pages.size(); first += kPagesPerRead) {
            const std::span<const std::uint32_t> part =
                pages.subspan(first, std::min(kPagesPerRead, pages.size() - first));
            if (!read(part, bytes) || bytes.size() != part.size() * pageBytes) return std::nullopt;
            // A table of one page.
            if (depth == 0 && PageType(bytes.data(), rootPage) == kLeafTable) return level;
            for (size_t i = 0; i < part.size(); ++i)
                if (!AddChildren(bytes.data() + i * pageBytes, part[i], level.m_lastRowids[first + i], usableSize,
                                 next.m_pages, next.m_lastRowids))
                    return std::nullopt;
        }
        // Every leaf of a b-tree lies at the same depth: the first page of the next level tells
        // whether that level is the leaves, without reading them all.
        const std::uint32_t first = next.m_pages.front();
        if (!read(std::span(&first, 1), bytes) || bytes.size() != pageBytes) return std::nullopt;
        const unsigned char type = PageType(bytes.data(), first);
        if (type == kLeafTable) return next;
        if (type != kInteriorTable) return std::nullopt;
        level = std::move(next);
    }
    return std::nullopt;
}

std::uint32_t SqliteTableLeaves::LeafOf(std::int64_t rowid) const {
    const size_t index = IndexOf(rowid);
    return index < m_pages.size() ? m_pages[index] : 0;
}

size_t SqliteTableLeaves::IndexOf(std::int64_t rowid) const {
    return static_cast<size_t>(std::lower_bound(m_lastRowids.begin(), m_lastRowids.end(), rowid) -
                               m_lastRowids.begin());
}
