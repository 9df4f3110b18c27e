#pragma once
// Rows of a table b-tree's leaf page found by rowid in the page's bytes, as SQLite's file format
// lays them out, for a reader that holds the page in memory already (read in a batch): asking
// SQLite for them meant a look-up in an index and one in the table for each row, several thousand
// instructions, where the page itself gives the row in a few hundred.
//
// Only what can be told for certain is given: integer and NULL columns of a row stored whole on
// its page. Anything else (a real, a text or a blob where an integer is asked for, a row that
// spills into overflow pages, another page type, a cell outside its page, cells out of rowid
// order) is Unreadable, and the caller asks SQLite instead.
#include <cstdint>
#include <optional>
#include <span>

class SqliteLeafRows {
public:
    enum class Found { Row, Absent, Unreadable };

    // The leaf page `number` (counted from 1) whose first `usableSize` bytes are `bytes`; nothing
    // when it is no table leaf page.
    static std::optional<SqliteLeafRows> Of(const char* bytes, std::uint32_t number, int usableSize);

    // The columns `columns` (in rising order) of the row `rowid`, each as an integer or nothing for
    // NULL (and for a column beyond those the row stores, which SQLite reads as NULL too).
    Found Find(std::int64_t rowid, std::span<const int> columns, std::span<std::optional<std::int64_t>> values) const;

    // The rows on the page, in rowid order.
    std::uint32_t RowCount() const { return m_cells; }
    // The row `index` (below RowCount()): its rowid, and its columns as Find gives them; Row or
    // Unreadable.
    Found At(std::uint32_t index, std::int64_t& rowid, std::span<const int> columns,
             std::span<std::optional<std::int64_t>> values) const;

private:
    SqliteLeafRows(const unsigned char* page, size_t pointers, std::uint32_t cells, size_t usable)
        : m_page(page), m_pointers(pointers), m_cells(cells), m_usable(usable) {}
    // The cell's rowid and where its payload begins; nothing when the cell is malformed.
    struct Cell {
        std::int64_t rowid = 0;
        std::uint64_t payloadSize = 0;
        size_t payload = 0;
    };
    std::optional<Cell> CellAt(std::uint32_t index) const;
    // The cell of the rowid into `found` (Row), or why not.
    Found Locate(std::int64_t rowid, Cell& found) const;
    Found Columns(const Cell& cell, std::span<const int> columns, std::span<std::optional<std::int64_t>> values) const;

    const unsigned char* m_page;
    size_t m_pointers;
    std::uint32_t m_cells;
    size_t m_usable;
    std::optional<std::int64_t> m_firstRowid;
};
