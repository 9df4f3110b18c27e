#pragma once
// Which leaf page of a table's b-tree holds a rowid, worked out from the tree's interior pages
// alone, as SQLite's file format lays them out: a reader that knows the rowids it will look up
// can then read their leaf pages in batches before SQLite asks for them one by one.
//
// The walk reads only interior pages (a few hundred for millions of rows) and a first page of
// each level. What it finds is a guess as good as the pages it read: anything unexpected (another
// page type, keys out of order, a cell outside its page, a tree deeper than SQLite makes) ends
// the walk with nothing, and a page that changed since only makes the guess miss.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class SqliteTableLeaves {
public:
    // Reads the pages of the given numbers (counted from 1), each pageSize bytes, one after
    // another into `bytes`; false when it cannot.
    using PageReader = std::function<bool(std::span<const std::uint32_t> numbers, std::vector<char>& bytes)>;

    // The leaves of the table b-tree whose root is `rootPage` in a file of `pageSize`-byte pages
    // of which the first `usableSize` bytes are used; nothing when the walk fails.
    static std::optional<SqliteTableLeaves> Walk(const PageReader& read, std::uint32_t rootPage, int pageSize,
                                                 int usableSize);

    // The leaf page that holds the rowid if the table has it (0 for a table without leaves).
    std::uint32_t LeafOf(std::int64_t rowid) const;
    // Its place in Pages() (LeafCount() for none).
    size_t IndexOf(std::int64_t rowid) const;
    size_t LeafCount() const { return m_pages.size(); }
    // The leaves in rowid order.
    const std::vector<std::uint32_t>& Pages() const { return m_pages; }

private:
    // Leaf i holds the rowids above m_lastRowids[i - 1] up to m_lastRowids[i].
    std::vector<std::int64_t> m_lastRowids;
    std::vector<std::uint32_t> m_pages;
};
