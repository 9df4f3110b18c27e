#include "book/book_add_batch.h"

#include <algorithm>
#include <limits>

namespace {

// Whether the book's table may refuse a row or change rows behind the writer's back: a trigger,
// a unique index, or a constraint in the table's definition. Books of our making have none.
bool RowsMayBeRefused(SqliteDb& db) {
    return db.execScalar(
               "select count(*) from sqlite_master where tbl_name='qvvyn' and (type='trigger' or "
               "(type='index' and (name like 'sqlite_autoindex%' or sql like 'create unique%')) or "
               "(type='table' and (sql like '%check%' or sql like '%not null%' or sql like '%without rowid%')));") != 0;
}

// What tells whether the book changed since the batch's last commit: SQLite's count of other
// connections' commits and this connection's count of changed rows (the pane may edit rows on it
// between two commits).
std::string ChangeMarks(SqliteDb& db) {
    const SqliteQuery marks = db.query("select (select data_version from pragma_data_version),total_changes();");
    if (marks.failed() || marks.eof()) return {};
    return std::to_string(marks.getInt64Field(0)) + "," + std::to_string(marks.getInt64Field(1));
}

}  // namespace

BookAddBatch::~BookAddBatch() {
    Finish();
    if (!m_cacheBefore || !m_slot.IsOpen()) return;
    try {
        m_slot.m_db.exec("PRAGMA cache_size = " + *m_cacheBefore + ";");
    } catch (const SqliteError&) {
        // The setting is the connection's own and ends with it; the book is not touched.
    }
}

void BookAddBatch::GrowCacheFor(std::int64_t pages) {
    if (m_cacheBefore) return;
    const SqliteQuery size = m_slot.m_db.query("select cache_size,page_size from pragma_cache_size,pragma_page_size;");
    if (size.failed() || size.eof()) return;
    // A setting of N > 0 is N pages, of -N a size of N KB.
    const std::int64_t setting = size.getInt64Field(0);
    const std::int64_t pageKiB = std::max<std::int64_t>(1, size.getInt64Field(1) / 1024);
    const std::int64_t kib = setting >= 0 ? setting * pageKiB : -setting;
    if (kib >= kCacheKiB || pages <= kib / pageKiB) return;
    try {
        m_slot.m_db.exec("PRAGMA cache_size = " + std::to_string(-kCacheKiB) + ";");
        m_cacheBefore = std::to_string(setting);
    } catch (const SqliteError&) {
        // The batch goes on with the book's own cache: slower, and no less right.
    }
}

void BookAddBatch::SizeTheCommit() {
    // The highest id is one step down the table's tree; a count would read the whole table.
    const SqliteQuery highest = m_slot.m_db.query("select max(rowid) from qvvyn;");
    const std::int64_t rows = highest.failed() || highest.eof() ? 0 : highest.getInt64Field(0);
    m_addsPerCommit =
        static_cast<int>(std::clamp<std::int64_t>(rows / kRowsPerAdd, kAddsPerCommit, kMostAddsPerCommit));
}

bool BookAddBatch::Begin() {
    if (m_transaction) return true;
    if (!m_slot.Writable()) return false;
    try {
        m_transaction.emplace(m_slot.m_db);
        SizeTheCommit();
        if (RowsMayBeRefused(m_slot.m_db)) {
            m_rows.reset();
            return true;
        }
        // The rows of the last commit were forgotten; which keys it wrote is kept while nothing
        // but this batch wrote to the book since.
        const std::string marks = ChangeMarks(m_slot.m_db);
        if (m_rows && (marks.empty() || marks != m_marksAtCommit)) m_rows.reset();
        if (!m_rows) {
            m_rows.emplace(m_slot.m_db, m_slot.m_nType == CBookSlot::kFlippedBook);
            if (!marks.empty() && m_slot.m_db.execScalar("select exists(select 1 from qvvyn);") == 0)
                m_rows->StartWithEmptyBook();
        }
        return true;
    } catch (const SqliteError&) {
        m_transaction.reset();
        return false;
    }
}

void BookAddBatch::AfterAdd(bool added) {
    // A failed statement may have made SQLite roll back the whole transaction, the games before
    // this one with it; a savepoint's own rollback leaves it open.
    if (!added && !m_slot.m_db.inTransaction()) {
        m_transaction.reset();
        m_rows.reset();
        m_lost = true;
    }
    if (++m_addsSinceCommit >= m_addsPerCommit && !Finish()) m_lost = true;
}

bool BookAddBatch::AddGame(const BookGameLine& game, int red, int startPly, int endPly, const AddGameOptions& options,
                           int result) {
    if (!Begin()) return false;
    bool added = true;
    if (m_rows)
        m_rows->AddGame(game, red, startPly, endPly, options, result);
    else
        added = m_slot.AddGame(game, red, startPly, endPly, options, result);
    AfterAdd(added);
    return added;
}

bool BookAddBatch::AddGame(const CChessGame& game, int red, int startPly, int endPly, const AddGameOptions& options,
                           int result) {
    return AddGame(BookLine(game), red, startPly, endPly, options, result);
}

bool BookAddBatch::Finish() {
    m_addsSinceCommit = 0;
    if (m_transaction) {
        try {
            if (m_rows) {
                GrowCacheFor(static_cast<std::int64_t>(m_rows->PositionsToRead()));
                m_rows->Write();
                // Read before the commit: another writer's commit after it must count as a change.
                m_marksAtCommit = ChangeMarks(m_slot.m_db);
            }
            m_transaction->commit();
            m_transaction.reset();
            GrowCacheFor(std::numeric_limits<std::int64_t>::max());
        } catch (const SqliteError&) {
            // Rows written in part are rolled back with the transaction.
            m_lost = true;
            m_transaction.reset();
            m_rows.reset();
        }
    }
    return !m_lost;
}
