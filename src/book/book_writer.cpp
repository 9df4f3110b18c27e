#include "book/book_writer.h"

#include <algorithm>

#include "book/book_statements.h"

namespace {

// Parameters: ?1 key, ?2 move, then ?3 score, ?4 wins, ?5 draws, ?6 losses, ?7 allowed, ?8 ply.
constexpr const char* kInsertRow = "insert into qvvyn values(NULL,?1,?2,?3,?4,?5,?6,?7,NULL,?8);";
// The in-memory mode inserts its rows this many at a time: one statement per row would pay the
// statement's fixed cost (and the AUTOINCREMENT bookkeeping) once per row.
constexpr int kBatchRows = 64;
constexpr int kRowParameters = 8;

std::string BatchInsert() {
    std::string sql = "insert into qvvyn values";
    for (int row = 0; row < kBatchRows; ++row)
        sql += row == 0 ? "(NULL,?,?,?,?,?,?,?,NULL,?)" : ",(NULL,?,?,?,?,?,?,?,NULL,?)";
    return sql + ";";
}

// The large and merge modes merge their occurrences this many at a time (24 bytes each): the
// batch, the rows of its positions and its sorted keys take about 100 MB at the most, whatever
// the number of games.
constexpr std::size_t kMergeBatchOccurrences = std::size_t{1} << 20;

bool RuleHolds(const FilterRule& rule, float winRatio, int ply, int games, int wins, int score) {
    return rule.start <= ply && ply <= rule.end && games >= rule.leastGames && score >= rule.leastScore &&
           wins >= rule.leastWins && static_cast<float>(wins) >= static_cast<float>(games) * winRatio;
}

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

void CreateBookIndexes(SqliteDb& db) {
    // Sorting millions of index entries is the longest step of a large book.
    ShareOutSorting(db);
    db.exec("create index idxkey on qvvyn(vkey);");
    db.exec("create index idxmv on qvvyn(vmove);");
}

}  // namespace

bool GatheredRowValid(const BookRowRules& r, int ply, int games, int wins, int score) {
    for (size_t i = 0; i < r.rules.size() && i < kMaxFilterRules && r.rules[i].start >= 1; ++i)
        if (RuleHolds(r.rules[i], r.winRatio, ply, games, wins, score)) return true;
    return false;
}

bool MergedRowValid(const BookRowRules& r, int ply, int games, int wins, int score) {
    for (size_t i = 0; i < r.rules.size() && i < kMaxFilterRules; ++i) {
        if (r.rules[i].start < 1 && r.rules[i].end < 1) break;
        if (RuleHolds(r.rules[i], r.winRatio, ply, games, wins, score)) return true;
    }
    return false;
}

bool CBookWriter::Prepare(const std::string& gbkTarget, bool merge, bool gatherFirst, std::string* error) {
    m_insert.reset();
    m_batchInsert.reset();
    m_mergeBatch.reset();
    m_batch.clear();
    m_rowsWritten = 0;
    m_indexesLater = false;
    if (!m_output.Open(gbkTarget, merge, error)) return false;
    SqliteDb& db = m_output.Db();
    try {
        db.exec("PRAGMA case_sensitive_like = 1;");
        db.exec("PRAGMA temp_store = 2;");
        // The stored cache size only applies to later connections; this one gets it as well.
        db.exec("PRAGMA cache_size = 8000;");
        if (!db.tableExists("qvvyn")) {
            CreateBookTable(db);
            // The in-memory mode only appends to a new table: its indexes are made faster from
            // the finished rows, in the commit's transaction.
            m_indexesLater = !merge && gatherFirst;
            if (!m_indexesLater) CreateBookIndexes(db);
        } else {
            db.exec("PRAGMA synchronous = 0;");
        }
        db.exec("begin transaction;");
        m_insert.emplace(db.prepare(kInsertRow));
        m_batchInsert.emplace(db.prepare(BatchInsert()));
        m_mergeBatch.emplace(db, kMergeBatchOccurrences);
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
    if (m_mergeBatch->Empty()) m_mergeRules = rules;
    m_mergeBatch->Add(o);
    // Each occurrence updates or adds one row.
    ++m_rowsWritten;
    if (m_mergeBatch->Full()) m_mergeBatch->Merge(m_mergeRules);
}

void CBookWriter::Commit() {
    FlushBatch();
    if (m_mergeBatch) m_mergeBatch->Merge(m_mergeRules);
    m_mergeBatch.reset();
    if (m_indexesLater) CreateBookIndexes(m_output.Db());
    m_indexesLater = false;
    m_batchInsert.reset();
    m_insert.reset();
    m_output.Db().exec("commit transaction;");
}

void CBookWriter::Repair() {
    SqliteDb& db = m_output.Db();
    db.exec("begin transaction;");
    db.exec("update qvvyn set vvalid=1 where vwin=0 and vdraw>=10 and vlost=0;");
    db.exec("update qvvyn set vvalid=0 where vwin=0 and vdraw>0 and vlost>=1;");
    db.exec("update qvvyn set vwin=1 where vwin=0 and vdraw>=10 and vlost=0;");
    db.exec("commit transaction;");
}
