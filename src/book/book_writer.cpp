#include "book/book_writer.h"

#include <algorithm>
#include <vector>

#include "book/book_statements.h"

namespace {

// Parameters: ?1 key, ?2 move, then ?3 score, ?4 wins, ?5 draws, ?6 losses, ?7 allowed, ?8 ply.
constexpr const char* kInsertRow = "insert into qvvyn values(NULL,?1,?2,?3,?4,?5,?6,?7,NULL,?8);";
// The in-memory mode inserts its rows this many at a time: one statement per row would pay the
// statement's fixed cost (and the AUTOINCREMENT bookkeeping) once per row.
constexpr int kBatchRows = 64;
constexpr int kRowParameters = 8;

// "or rollback": a statement of many rows that may stop part-way with the default "abort" keeps a
// statement journal of every page it changes, to undo its own rows alone; a failed write ends
// the run and its transaction anyway.
std::string BatchInsert() {
    std::string sql = "insert or rollback into qvvyn values";
    for (int row = 0; row < kBatchRows; ++row)
        sql += row == 0 ? "(NULL,?,?,?,?,?,?,?,NULL,?)" : ",(NULL,?,?,?,?,?,?,?,NULL,?)";
    return sql + ";";
}

// The large and merge modes merge their occurrences this many at a time (24 bytes each, about
// 4,600 games). Larger batches meet more keys on each page, but they did not make a large book
// of 100,000 games faster (30.5 s in batches of 1 M, 29.4 s of 512 K, 30.7 s of this size, at
// load 7), while the peak grew with them (132 MB at 512 K against 102 MB at this size then).
constexpr std::size_t kMergeBatchOccurrences = std::size_t{1} << 18;

void CreateBookTable(SqliteDb& db) {
    db.exec("PRAGMA page_size = 4096;");
    db.exec("PRAGMA default_cache_size = 8000;");
    db.exec("PRAGMA count_changes = 0;");
    db.exec("PRAGMA synchronous = 0;");
    db.exec(
        "create table qvvyn([id] INTEGER PRIMARY KEY AUTOINCREMENT, [vkey] INTEGER, [vmove] INTEGER, "
        "[vscore] INTEGER, [vwin] INTEGER, [vdraw] INTEGER, [vlost] INTEGER, [vvalid] INTEGER, [vmemo] BLOB, "
        "[vindex] INTEGER);");
}

constexpr const char* kCreateKeyIndex = "create index idxkey on qvvyn(vkey);";
// As SQLite keeps it in the schema.
constexpr const char* kMoveIndexSql = "CREATE INDEX idxmv on qvvyn(vmove)";

// The move index is never read while a book is built, but each new row adds to it at the end of
// its move's entries, thousands of places apart: kept up row by row it took 60% of the large
// mode's writes (100,000 games: 5.0 s a batch with it, 2.1 s without and 3.4 s to make it at the
// end). A merge drops the target's move index while it runs when it is exactly ours.
bool DropsMoveIndex(SqliteDb& db) {
    {
        // The read must end before the schema changes.
        const SqliteQuery index = db.query("select sql from sqlite_master where type='index' and name='idxmv';");
        if (index.failed() || index.eof() || index.getStringField(0) != kMoveIndexSql) return false;
    }
    db.exec("drop index idxmv;");
    return true;
}

}  // namespace

bool CBookWriter::Prepare(const std::string& gbkTarget, bool merge, bool gatherFirst, std::string* error) {
    m_insert.reset();
    m_batchInsert.reset();
    m_mergeQueue.reset();
    m_batch.clear();
    m_rowsWritten = 0;
    m_keyIndexLater = m_moveIndexLater = false;
    if (!m_output.Open(gbkTarget, merge, error)) return false;
    m_output.MakesABook();
    SqliteDb& db = m_output.Db();
    try {
        db.exec("PRAGMA case_sensitive_like = 1;");
        db.exec("PRAGMA temp_store = 2;");
        // The stored cache size only applies to later connections; this one gets it as well.
        db.exec("PRAGMA cache_size = 8000;");
        const bool newTable = !db.tableExists("qvvyn");
        if (newTable) {
            CreateBookTable(db);
            // The in-memory mode only appends to a new table: its indexes are made faster from
            // the finished rows, in the commit's transaction.
            m_keyIndexLater = !merge && gatherFirst;
            if (!m_keyIndexLater) db.exec(kCreateKeyIndex);
        } else {
            db.exec("PRAGMA synchronous = 0;");
        }
        db.exec("begin transaction;");
        m_moveIndexLater = newTable || DropsMoveIndex(db);
        m_insert.emplace(db.prepare(kInsertRow));
        m_batchInsert.emplace(db.prepare(BatchInsert()));
        m_mergeQueue.emplace(db, kMergeBatchOccurrences);
    } catch (const SqliteError& failure) {
        *error = failure.what();
        m_output.Discard();
        return false;
    }
    return true;
}

void CBookWriter::WriteRow(SqliteStatement& statement, BookKey key, unsigned move, std::initializer_list<int> values) {
    statement.reset();
    book_sql::BindKey(statement, 1, key);
    statement.bind(2, std::int64_t{move});
    int parameter = 3;
    for (int value : values) statement.bind(parameter++, std::int64_t{value});
    statement.execDML();
    ++m_rowsWritten;
}

void CBookWriter::WriteGathered(BookKey key, unsigned move, const MoveStat& stat, const BookRowRules& rules) {
    const int score = rules.maxScore ? std::min(stat.score, rules.maxScoreValue) : stat.score;
    const bool valid = GatheredRowValid(rules, stat.firstPly, stat.count(), stat.wins, score);
    m_batch.push_back({key, move, {score, stat.wins, stat.draws, stat.losses, valid ? 1 : 0, stat.firstPly}});
    if (m_batch.size() == kBatchRows) FlushBatch();
}

void CBookWriter::FlushBatch() {
    if (m_batch.size() == kBatchRows) {
        SqliteStatement& statement = *m_batchInsert;
        statement.reset();
        int parameter = 1;
        for (const PendingRow& row : m_batch) {
            book_sql::BindKey(statement, parameter, row.key);
            statement.bind(parameter + 1, std::int64_t{row.move});
            for (int i = 0; i < kRowParameters - 2; ++i) statement.bind(parameter + 2 + i, std::int64_t{row.values[i]});
            parameter += kRowParameters;
        }
        statement.execDML();
        m_rowsWritten += kBatchRows;
    } else {
        for (const PendingRow& row : m_batch) {
            const int* v = row.values;
            WriteRow(*m_insert, row.key, row.move, {v[0], v[1], v[2], v[3], v[4], v[5]});
        }
    }
    m_batch.clear();
}

void CBookWriter::MergeMove(const BookOccurrence& o, const BookRowRules& rules) {
    m_mergeQueue->Add(o, rules);
    // Each occurrence updates or adds one row.
    ++m_rowsWritten;
}

void CBookWriter::Commit() {
    FlushBatch();
    if (m_mergeQueue) m_mergeQueue->Finish();
    m_mergeQueue.reset();
    SqliteDb& db = m_output.Db();
    const std::string createMoveIndex = std::string(kMoveIndexSql) + ";";
    std::vector<const char*> laterIndexes;
    if (m_keyIndexLater) laterIndexes.push_back(kCreateKeyIndex);
    if (m_moveIndexLater) laterIndexes.push_back(createMoveIndex.c_str());
    if (!laterIndexes.empty()) MakeIndexesOfRows(db, laterIndexes);
    m_keyIndexLater = m_moveIndexLater = false;
    m_batchInsert.reset();
    m_insert.reset();
    db.exec("commit transaction;");
}

void CBookWriter::Repair() {
    SqliteDb& db = m_output.Db();
    db.exec("begin transaction;");
    db.exec("update qvvyn set vvalid=1 where vwin=0 and vdraw>=10 and vlost=0;");
    db.exec("update qvvyn set vvalid=0 where vwin=0 and vdraw>0 and vlost>=1;");
    db.exec("update qvvyn set vwin=1 where vwin=0 and vdraw>=10 and vlost=0;");
    db.exec("commit transaction;");
}
