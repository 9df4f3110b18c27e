#include "platform/sqlite_leaf_rows.h"

#include <algorithm>

#include "platform/sqlite_page_bytes.h"

namespace {

using platform::sqlite_page::BigEndian;
using platform::sqlite_page::kLeafTable;
using platform::sqlite_page::Varint;

constexpr size_t kLeafHeaderBytes = 8;
// The file's header before the first page's own.
constexpr size_t kFileHeaderBytes = 100;
constexpr size_t kMaxLocalMargin = 35;

// The bytes a value of the serial type takes; nothing for the reserved types.
std::optional<std::uint64_t> ValueBytes(std::uint64_t type) {
    static constexpr std::uint64_t kIntegerBytes[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    if (type < 10) return kIntegerBytes[type];
    if (type < 12) return std::nullopt;
    return (type - 12) / 2;
}

// A big-endian two's-complement integer of `count` bytes.
std::int64_t SignedBigEndian(const unsigned char* bytes, std::uint64_t count) {
    std::uint64_t value = bytes[0] & 0x80 ? ~std::uint64_t{0} : 0;
    for (std::uint64_t i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return static_cast<std::int64_t>(value);
}

}  // namespace

std::optional<SqliteLeafRows> SqliteLeafRows::Of(const char* bytes, std::uint32_t number, int usableSize) {
    const auto* page = reinterpret_cast<const unsigned char*>(bytes);
    const size_t header = number == 1 ? kFileHeaderBytes : 0;
    const auto usable = static_cast<size_t>(std::max(usableSize, 0));
    if (usable <= kFileHeaderBytes + kMaxLocalMargin || header + kLeafHeaderBytes > usable ||
        page[header] != kLeafTable)
        return std::nullopt;
    const std::uint32_t cells = BigEndian(page + header + 3, 2);
    const size_t pointers = header + kLeafHeaderBytes;
    if (pointers + 2 * size_t{cells} > usable) return std::nullopt;
    SqliteLeafRows rows(page, pointers, cells, usable);
    if (cells > 0)
        if (const std::optional<Cell> first = rows.CellAt(0)) rows.m_firstRowid = first->rowid;
    return rows;
}

std::optional<SqliteLeafRows::Cell> SqliteLeafRows::CellAt(std::uint32_t index) const {
    size_t at = BigEndian(m_page + m_pointers + 2 * size_t{index}, 2);
    if (at < m_pointers + 2 * size_t{m_cells} || at >= m_usable) return std::nullopt;
    const std::optional<std::uint64_t> size = Varint(m_page, at, m_usable);
    const std::optional<std::uint64_t> rowid = size ? Varint(m_page, at, m_usable) : std::nullopt;
    if (!rowid) return std::nullopt;
    return Cell{static_cast<std::int64_t>(*rowid), *size, at};
}

SqliteLeafRows::Found SqliteLeafRows::Locate(std::int64_t rowid, Cell& found) const {
    // The cells lie in rising rowid order, and mostly rowid after rowid: the cell as far from the
    // first as the rowid is from its rowid is tried first (a search took most of the time).
    if (m_firstRowid && rowid >= *m_firstRowid &&
        static_cast<std::uint64_t>(rowid) - static_cast<std::uint64_t>(*m_firstRowid) < m_cells) {
        const std::optional<Cell> guess = CellAt(
            static_cast<std::uint32_t>(static_cast<std::uint64_t>(rowid) - static_cast<std::uint64_t>(*m_firstRowid)));
        if (guess && guess->rowid == rowid) {
            found = *guess;
            return Found::Row;
        }
    }
    std::uint32_t low = 0, high = m_cells;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        const std::optional<Cell> cell = CellAt(middle);
        if (!cell) return Found::Unreadable;
        if (cell->rowid == rowid) {
            found = *cell;
            return Found::Row;
        }
        if (cell->rowid < rowid)
            low = middle + 1;
        else
            high = middle;
    }
    return Found::Absent;
}

SqliteLeafRows::Found SqliteLeafRows::Find(std::int64_t rowid, std::span<const int> columns,
                                           std::span<std::optional<std::int64_t>> values) const {
    Cell cell;
    if (const Found located = Locate(rowid, cell); located != Found::Row) return located;
    return Columns(cell, columns, values);
}

SqliteLeafRows::Found SqliteLeafRows::At(std::uint32_t index, std::int64_t& rowid, std::span<const int> columns,
                                         std::span<std::optional<std::int64_t>> values) const {
    const std::optional<Cell> cell = index < m_cells ? CellAt(index) : std::nullopt;
    if (!cell) return Found::Unreadable;
    rowid = cell->rowid;
    return Columns(*cell, columns, values);
}

SqliteLeafRows::Found SqliteLeafRows::Columns(const Cell& cell, std::span<const int> columns,
                                              std::span<std::optional<std::int64_t>> values) const {
    // A payload of more than this keeps its tail on overflow pages (the format's rule for table
    // leaves); one that fits must end on the page.
    if (cell.payloadSize > m_usable - kMaxLocalMargin || cell.payloadSize > m_usable - cell.payload)
        return Found::Unreadable;
    const size_t end = cell.payload + static_cast<size_t>(cell.payloadSize);
    size_t at = cell.payload;
    const std::optional<std::uint64_t> headerSize = Varint(m_page, at, end);
    if (!headerSize || *headerSize > cell.payloadSize) return Found::Unreadable;
    const size_t headerEnd = cell.payload + static_cast<size_t>(*headerSize);
    if (headerEnd < at) return Found::Unreadable;
    std::uint64_t body = *headerSize;  // where the next value begins, from the payload's start
    size_t wanted = 0;
    for (int column = 0; wanted < columns.size(); ++column) {
        if (at >= headerEnd) {
            // The row stores no more columns: the rest read as NULL.
            for (; wanted < columns.size(); ++wanted) values[wanted].reset();
            break;
        }
        const std::optional<std::uint64_t> type = Varint(m_page, at, headerEnd);
        const std::optional<std::uint64_t> bytes = type ? ValueBytes(*type) : std::nullopt;
        if (!bytes || body + *bytes > cell.payloadSize) return Found::Unreadable;
        if (column == columns[wanted]) {
            if (*type == 0)
                values[wanted].reset();
            else if (*type == 8 || *type == 9)
                values[wanted] = static_cast<std::int64_t>(*type - 8);
            else if (*type <= 6)
                values[wanted] = SignedBigEndian(m_page + cell.payload + body, *bytes);
            else
                return Found::Unreadable;
            ++wanted;
        }
        body += *bytes;
    }
    return Found::Row;
}
