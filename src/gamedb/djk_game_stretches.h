#pragma once
// The live games (as DjkTableCache::Games lists them) read in stretches of their table by several
// connections at once, beside a much-played position's rows: on one connection the 100,000 games
// of a file took longer than the start position's rows on four readers, and every query waits for
// both.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gamedb/djk_split_read.h"
#include "gamedb/djk_table_cache.h"
#include "platform/sqlite_table_leaves.h"

class SqliteDb;

class DjkGameStretches {
public:
    // Stretches for each connection that reads them: two, so that one that started late or
    // reads slowly (the machine is busy) leaves the rest to the others.
    static constexpr size_t kPerReader = 2;

    // `count` stretches of the games table as `db` finds its rowids now; none when it cannot.
    DjkGameStretches(SqliteDb& db, std::string namePattern, size_t count);
    DjkGameStretches(const DjkGameStretches&) = delete;
    DjkGameStretches& operator=(const DjkGameStretches&) = delete;

    // One read a stretch, each to be run once, on any connection to the file in the same state.
    std::vector<DjkSideRead> Reads();
    // The games of every stretch, in the order ReadDjkGames gives them; nothing when a stretch was
    // not read (it failed or never ran) or there are no stretches.
    std::optional<std::vector<DjkGameResult>> Games() const;

private:
    // The games table's leaf pages and how to read them: its games are read from the pages
    // themselves where they tell them for certain, a tenth of what SQLite's walk over the table
    // costs (the names before the results make each row dear there).
    struct Pages {
        std::string path, header;
        int pageSize = 0, usableSize = 0;
        SqliteTableLeaves leaves;
    };
    // Finds them through `db` (once, by the first stretch's read) when every game is listed and
    // the table's columns are the builder's.
    void FindPages(SqliteDb& db);
    // The stretch's games read from its leaf pages; nothing when a page does not tell them for
    // certain (a value that is no integer, a row that spills over its page) or cannot be read.
    std::optional<std::vector<DjkGameResult>> GamesOfPages(std::pair<std::int64_t, std::int64_t> stretch) const;

    std::string m_namePattern;
    std::once_flag m_findingPages;
    std::optional<Pages> m_pages;
    std::vector<std::pair<std::int64_t, std::int64_t>> m_stretches;
    std::vector<std::optional<std::vector<DjkGameResult>>> m_games;
};
