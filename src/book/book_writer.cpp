#include "book/book_writer.h"

#include <algorithm>

#include "book/book_statements.h"

namespace {

// Parameters: ?1 key, ?2 move, then ?3 score, ?4 wins, ?5 draws, ?6 losses, ?7 allowed, ?8 ply.
constexpr const char* kInsertRow = "insert into qvvyn values(NULL,?1,?2,?3,?4,?5,?6,?7,NULL,?8);";
// Parameters: ?1 id, then as above from ?3 on (?2 is not used). The rows of a key were just read,
// so a row is found by its id: a match on key and move looked up every row of the key again.
constexpr const char* kUpdateRowById =
    "update qvvyn set vscore=?3,vwin=?4,vdraw=?5,vlost=?6,vvalid=?7,vindex=?8 where id=?1;";

enum Column { kId = 0, kMove = 2, kScore, kWin, kDraw, kLost, kMirrorMark = 10 };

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

struct Counts {
    int win = 0, draw = 0, lost = 0, delta = 0;
};

Counts CountsOf(int outcome, const StatWeights& w) {
    if (outcome == 1) return {1, 0, 0, w.win};
    if (outcome == 0) return {0, 1, 0, w.draw};
    return {0, 0, 1, -w.loss};
}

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

constexpr const char* kBookIndexes[] = {"create index idxkey on qvvyn(vkey);", "create index idxmv on qvvyn(vmove);"};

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
    m_update.reset();
    m_select.reset();
    m_selectWithMirror.reset();
    m_batchInsert.reset();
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
            if (!m_indexesLater)
                for (const char* statement : kBookIndexes) db.exec(statement);
        } else {
            db.exec("PRAGMA synchronous = 0;");
        }
        db.exec("begin transaction;");
        m_insert.emplace(db.prepare(kInsertRow));
        m_update.emplace(db.prepare(kUpdateRowById));
        m_select.emplace(db.prepare(book_sql::kSelectRowsOfKey));
        m_selectWithMirror.emplace(db.prepare(book_sql::kSelectRowsOfKeyAndMirror));
        m_batchInsert.emplace(db.prepare(BatchInsert()));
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

CBookWriter::StoredRow CBookWriter::RowOf(const SqliteQuery& found) {
    return {found.getInt64Field(kId), static_cast<unsigned>(found.getIntField(kMove)), found.getIntField(kScore),
            found.getIntField(kWin), found.getIntField(kDraw), found.getIntField(kLost)};
}

std::vector<CBookWriter::StoredRow> CBookWriter::RowsOf(BookKey key) {
    m_select->reset();
    book_sql::BindKey(*m_select, 1, key);
    std::vector<StoredRow> rows;
    SqliteQuery found = m_select->query();
    for (; !found.eof(); found.nextRow()) rows.push_back(RowOf(found));
    // Taking a failed read for "no rows" would add a second row for a move the book holds.
    if (found.failed()) throw SqliteError(0, "reading the rows of a position failed");
    return rows;
}

void CBookWriter::RowsOfEither(BookKey key, BookKey mirrorKey, std::vector<StoredRow>& rows,
                               std::vector<StoredRow>& mirrorRows) {
    // One statement for both keys: most positions of a large book are new, and for them the
    // second look-up is sure to follow.
    m_selectWithMirror->reset();
    book_sql::BindKey(*m_selectWithMirror, 1, key);
    book_sql::BindKey(*m_selectWithMirror, 2, mirrorKey);
    SqliteQuery found = m_selectWithMirror->query();
    for (; !found.eof(); found.nextRow()) {
        const bool mirrored = found.getIntField(kMirrorMark) != 0;
        // The mirror image's rows only count while the position itself has none.
        if (mirrored && !rows.empty()) break;
        (mirrored ? mirrorRows : rows).push_back(RowOf(found));
    }
    if (found.failed()) throw SqliteError(0, "reading the rows of a position failed");
}

void CBookWriter::Update(const std::vector<StoredRow>& rows, const StoredRow& row, const BookOccurrence& o,
                         const BookRowRules& rules) {
    const Counts c = CountsOf(o.outcome, rules.weights);
    int score = row.score + c.delta;
    if (rules.maxScore) {
        // The fixed cap only pins a score that has already reached it; one step may still overshoot.
        if (rules.fixScore) {
            if (row.score >= rules.maxScoreValue) score = rules.maxScoreValue;
        } else {
            score = std::min(score, rules.maxScoreValue);
        }
    }
    const int win = row.win + c.win, draw = row.draw + c.draw, lost = row.lost + c.lost;
    const int ply = std::max<int>(o.ply, 1);
    const bool valid = MergedRowValid(rules, ply, win + draw + lost, win, score);
    // Several rows of one move (a book may hold them) all take the values of the first.
    for (const StoredRow& same : rows) {
        if (same.move != row.move) continue;
        SqliteStatement& update = *m_update;
        update.reset();
        update.bind(1, same.id);
        int parameter = 3;
        for (int value : {score, win, draw, lost, valid ? 1 : 0, ply}) update.bind(parameter++, std::int64_t{value});
        update.execDML();
    }
    ++m_rowsWritten;
}

void CBookWriter::Insert(BookKey key, unsigned move, const BookOccurrence& o, const BookRowRules& rules) {
    const Counts c = CountsOf(o.outcome, rules.weights);
    const int score = rules.maxScore ? std::min(c.delta, rules.maxScoreValue) : c.delta;
    const int ply = std::max<int>(o.ply, 1);
    const bool valid = MergedRowValid(rules, ply, 1, c.win, score);
    WriteRow(*m_insert, key, move, {score, c.win, c.draw, c.lost, valid ? 1 : 0, ply});
}

void CBookWriter::MergeMove(const BookOccurrence& o, const BookRowRules& rules) {
    if (o.key == o.mirrorKey) {
        // A symmetric position: a move and its mirror image share one row.
        const std::vector<StoredRow> rows = RowsOf(o.key);
        for (const StoredRow& row : rows)
            if (row.move == o.move || row.move == o.mirrorMove) return Update(rows, row, o, rules);
        return Insert(o.key, o.move, o, rules);
    }
    std::vector<StoredRow> rows, mirrorRows;
    RowsOfEither(o.key, o.mirrorKey, rows, mirrorRows);
    if (!rows.empty()) {
        for (const StoredRow& row : rows)
            if (row.move == o.move) return Update(rows, row, o, rules);
        return Insert(o.key, o.move, o, rules);
    }
    if (mirrorRows.empty()) return Insert(o.key, o.move, o, rules);
    for (const StoredRow& row : mirrorRows)
        if (row.move == o.mirrorMove) return Update(mirrorRows, row, o, rules);
    Insert(o.mirrorKey, o.mirrorMove, o, rules);
}

void CBookWriter::Commit() {
    FlushBatch();
    if (m_indexesLater) MakeIndexesOfRows(m_output.Db(), kBookIndexes);
    m_indexesLater = false;
    m_batchInsert.reset();
    m_insert.reset();
    m_update.reset();
    m_select.reset();
    m_selectWithMirror.reset();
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
