#pragma once
// Pages of a database file read beforehand, in batches, served to one connection's page reads
// from memory instead of one system call each.
//
// A connection opened through the VFS named by SqlitePageFeedVfs() reads its files as SQLite's
// default VFS does (it locks, writes and reads through it), except that a whole-page read of the
// main file is answered from the pages fed to it, when it holds that page. The caller vouches
// that the fed bytes are the file's bytes in the state the connection reads (for example by a
// stamp of the file taken before the pages were read and after the connection's reads).
#include <cstdint>
#include <vector>

class SqliteDb;

struct SqliteFedPages {
    int pageSize = 0;
    // Page numbers (counted from 1) in ascending order, and their bytes, pageSize each, in the
    // same order.
    std::vector<std::uint32_t> numbers;
    const char* bytes = nullptr;
};

// The name of the VFS that serves fed pages, registered with SQLite on first use (never as the
// default); null when it cannot be registered.
const char* SqlitePageFeedVfs();

// Lets `db`, a connection opened through SqlitePageFeedVfs(), use fed pages where they lie instead
// of copying each into its page cache, through SQLite's interface for memory-mapped files (which
// maps nothing here: SQLite takes a fed page, or reads the page as before). The fed pages must
// then stay as they are until every statement that read them has ended.
void TakeFedPagesInPlace(SqliteDb& db);

// Lets the main file's reads of `db`, a connection opened through SqlitePageFeedVfs(), take the
// pages of `pages` until the next call (null: none). The pages must stay valid until then. False
// when `db` was not opened through that VFS.
bool FeedPages(SqliteDb& db, const SqliteFedPages* pages);

// Feeds pages to a connection for the life of the object, and takes them back at its end.
class SqlitePageFeeding {
public:
    SqlitePageFeeding(SqliteDb& db, const SqliteFedPages& pages) : m_db(db), m_fed(FeedPages(db, &pages)) {}
    SqlitePageFeeding(const SqlitePageFeeding&) = delete;
    SqlitePageFeeding& operator=(const SqlitePageFeeding&) = delete;
    ~SqlitePageFeeding() {
        if (m_fed) FeedPages(m_db, nullptr);
    }
    bool Fed() const { return m_fed; }

private:
    SqliteDb& m_db;
    bool m_fed;
};
