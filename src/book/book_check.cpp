#include "book/book_check.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sqlite_row_sum.h"
#include "platform/timings.h"

namespace {

std::string Quoted(const std::string& name) {
    std::string quoted = "\"";
    for (const char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// The count of the rows and, for each group of columns, the row sum of their values.
std::vector<std::string> SumsOf(SqliteDb& db, const std::vector<std::vector<std::string>>& groups,
                                const std::string& from) {
    std::string sql = "select count(*)";
    for (const std::vector<std::string>& columns : groups) {
        sql += ",row_sum(rowid";
        for (const std::string& column : columns) sql += "," + Quoted(column);
        sql += ")";
    }
    SqliteQuery sums = db.query(sql + " from qvvyn " + from + ";");
    if (sums.failed() || sums.eof()) throw SqliteError(0, "reading the book failed: " + db.lastError());
    std::vector<std::string> values;
    for (int column = 0; column <= static_cast<int>(groups.size()); ++column)
        values.push_back(sums.getStringField(column));
    return values;
}

bool PragmaSaysOk(SqliteDb& db, const std::string& pragma) {
    SqliteQuery check = db.query(pragma);
    if (check.failed()) throw SqliteError(0, "checking the book failed: " + db.lastError());
    return !check.eof() && check.getStringField(0) == "ok";
}

struct Index {
    std::string name;
    std::vector<std::string> columns;
};

// The indexes of the book table, or nothing when one of them cannot be summed: a partial index
// (of some of the rows), or one of an expression or the row id.
std::optional<std::vector<Index>> IndexesOfBookTable(SqliteDb& db) {
    std::vector<Index> indexes;
    SqliteQuery list = db.query("select name,partial from pragma_index_list('qvvyn');");
    for (; !list.eof(); list.nextRow()) {
        if (list.getIntField(1) != 0) return std::nullopt;
        indexes.push_back({list.getStringField(0), {}});
    }
    if (list.failed()) throw SqliteError(0, "reading the book's indexes failed");
    for (Index& index : indexes) {
        SqliteStatement& statement = db.cachedStatement("select cid,name from pragma_index_info(?1) order by seqno;");
        statement.bind(1, index.name);
        SqliteQuery info = statement.query();
        for (; !info.eof(); info.nextRow()) {
            if (info.getIntField(0) < 0) return std::nullopt;
            index.columns.push_back(info.getStringField(1));
        }
        if (info.failed()) throw SqliteError(0, "reading the book's index columns failed");
    }
    return indexes;
}

// The table is read once for the columns of all its indexes, then each index from end to end.
bool IndexesAgree(SqliteDb& db) {
    const std::optional<std::vector<Index>> indexes = IndexesOfBookTable(db);
    if (!indexes) return PragmaSaysOk(db, "PRAGMA integrity_check(qvvyn);");
    std::vector<std::vector<std::string>> groups;
    for (const Index& index : *indexes) groups.push_back(index.columns);
    const std::vector<std::string> ofTable = SumsOf(db, groups, "not indexed");
    for (std::size_t i = 0; i < indexes->size(); ++i) {
        const Index& index = (*indexes)[i];
        const std::vector<std::string> expected = {ofTable[0], ofTable[i + 1]};
        if (SumsOf(db, {index.columns}, "indexed by " + Quoted(index.name)) != expected) return false;
    }
    return true;
}

}  // namespace

bool BookTableIsSound(SqliteDb& db) {
    platform::AddRowSum(db);
    // One read transaction: a commit of the slot's between reading the table and an index would
    // otherwise look like an index that lost rows.
    db.exec("begin;");
    try {
        const bool sound = IndexesAgree(db);
        db.exec("commit;");
        return sound;
    } catch (const SqliteError&) {
        if (db.inTransaction()) db.query("rollback;");
        throw;
    }
}

BookCheck::BookCheck(const SqliteDb& book) {
    m_db.openReadOnlyBeside(book);
    m_db.setBusyTimeout(platform::programTimings().database.busyTimeoutMs);
    m_db.stopWhen(&m_stop);
    m_thread = std::thread([this] { Run(); });
}

BookCheck::~BookCheck() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}

void BookCheck::Run() {
    bool sound = false;
    try {
        sound = BookTableIsSound(m_db);
    } catch (const SqliteError&) {
        sound = false;
    }
    // Closed before the verdict is out: a writer that closes the book once it has the verdict is
    // then its last connection, and SQLite moves the write-ahead log into the file and removes it,
    // which leaves a settled version to keep the verdict for.
    m_db.close();
    {
        std::lock_guard lock(m_mutex);
        m_sound = sound;
    }
    m_done.notify_all();
}

bool BookCheck::Sound() {
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_sound.has_value(); });
    return *m_sound;
}

std::optional<bool> BookCheck::Verdict() {
    std::lock_guard lock(m_mutex);
    return m_sound;
}
