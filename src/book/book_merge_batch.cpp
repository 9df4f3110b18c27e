#include "book/book_merge_batch.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <string>

#include "book/book_row_rules.h"
#include "book/book_statements.h"

namespace {

// Parameters: ?1 id, then ?3 score, ?4 wins, ?5 draws, ?6 losses, ?7 allowed, ?8 ply.
constexpr const char* kUpdateRowById =
    "update qvvyn set vscore=?3,vwin=?4,vdraw=?5,vlost=?6,vvalid=?7,vindex=?8 where id=?1;";
// A new row with the id the table's AUTOINCREMENT would have given it when the occurrences were
// merged one by one: id, key, move, score, wins, draws, losses, allowed, ply.
constexpr const char* kNewRow = "(?,?,?,?,?,?,?,?,NULL,?)";
constexpr int kNewRowParameters = 9;
// New rows go in this many at a time: one statement per row would pay its fixed cost each time.
constexpr int kNewRowsAtOnce = 64;
// SQLite's stored value of a key of the upper half, from the same text the statements bind.
constexpr const char* kStoredValue = "select cast(?1 as real);";

// The ids of a key's rows come from the key index alone, in ascending id; a row's values by id.
constexpr const char* kSelectIdsOfKey = "select id from qvvyn where vkey=?1;";
constexpr const char* kSelectValuesById = "select vmove,vscore,vwin,vdraw,vlost from qvvyn where id=?1;";
enum ValueColumn { kValueMove, kValueScore, kValueWin, kValueDraw, kValueLost };

// 2^27 bits (16 MB) for the keys of the book: at the 13 M rows of 300,000 games about one key in
// 30 the book lacks still goes to the key index, at 4 M one in 300.
constexpr unsigned kStoredKeyBitsLog2 = 27;

struct Counts {
    int win = 0, draw = 0, lost = 0, delta = 0;
};

Counts CountsOf(int outcome, const StatWeights& w) {
    if (outcome == 1) return {1, 0, 0, w.win};
    if (outcome == 0) return {0, 1, 0, w.draw};
    return {0, 0, 1, -w.loss};
}

// "or rollback": a statement of many rows that may stop part-way with the default "abort" keeps a
// statement journal of every page it changes, to undo its own rows alone; a failed merge ends the
// run and its transaction anyway. The journal took a fifth of the instructions of such an insert.
std::string InsertMany() {
    std::string sql = "insert or rollback into qvvyn values";
    for (int row = 0; row < kNewRowsAtOnce; ++row) sql += (row == 0 ? "" : ",") + std::string(kNewRow);
    return sql + ";";
}

}  // namespace

BookMergeBatch::BookMergeBatch(SqliteDb& db)
    : m_db(db),
      m_storedKeys(kStoredKeyBitsLog2),
      m_selectIds(db.prepare(kSelectIdsOfKey)),
      m_selectValues(db.prepare(kSelectValuesById)),
      m_update(db.prepare(kUpdateRowById)),
      m_insert(db.prepare(std::string("insert into qvvyn values") + kNewRow + ";")),
      m_insertMany(db.prepare(InsertMany())),
      m_storedValue(db.prepare(kStoredValue)) {}

void BookMergeBatch::Merge(const std::vector<BookOccurrence>& occurrences, const BookRowRules& rules) {
    // The vectors keep their room from one batch to the next. Room for twice the occurrences'
    // keys and rows is only address space until it is used; grown by doubling instead, the rows
    // (more with each batch, as more of its positions are stored) doubled their room at the 7th
    // batch of 100,000 games: a peak of 85 MB for 20,000 games and 99 MB for 100,000, this way
    // 84 and 87 MB.
    m_places.clear();
    m_keys.clear();
    m_keyOfSlot.clear();
    m_positionOf.clear();
    m_positions.clear();
    m_rows.clear();
    m_places.reserve(2 * occurrences.size());
    m_keys.reserve(2 * occurrences.size());
    m_rows.reserve(2 * occurrences.size());
    if (!m_storedKeysRead) {
        m_storedKeys.InsertTable(m_db);
        m_storedKeysRead = true;
    }
    CollectKeys(occurrences);
    ReadRows();
    for (std::size_t i = 0; i < occurrences.size(); ++i) Fold(occurrences[i], i, rules);
    WriteChanged();
    WriteNew();
}

void BookMergeBatch::CollectKeys(const std::vector<BookOccurrence>& occurrences) {
    for (std::size_t i = 0; i < occurrences.size(); ++i) {
        m_places.push_back({occurrences[i].key, static_cast<std::uint32_t>(2 * i)});
        m_places.push_back({occurrences[i].mirrorKey, static_cast<std::uint32_t>(2 * i + 1)});
    }
    std::sort(m_places.begin(), m_places.end(), [](const Place& a, const Place& b) { return a.key < b.key; });
    m_keyOfSlot.resize(m_places.size());
    for (const Place& place : m_places) {
        if (m_keys.empty() || m_keys.back() != place.key) m_keys.push_back(place.key);
        m_keyOfSlot[place.slot] = static_cast<std::uint32_t>(m_keys.size() - 1);
    }
    m_positionOf.resize(m_keys.size());
    std::iota(m_positionOf.begin(), m_positionOf.end(), 0u);
    JoinKeysStoredAlike();
    m_positions.assign(m_keys.size(), Position{});
}

void BookMergeBatch::JoinKeysStoredAlike() {
    // Only runs of close neighbours can share a value, and they are rare: asking SQLite for the
    // value of every key of the upper half would cost a statement each.
    for (std::size_t begin = 0; begin + 1 < m_keys.size();) {
        std::size_t end = begin + 1;
        while (end < m_keys.size() && book_sql::MayShareStoredValue(m_keys[end - 1], m_keys[end])) ++end;
        if (end - begin > 1) {
            std::vector<double> values;
            for (std::size_t i = begin; i < end; ++i) values.push_back(StoredValue(m_keys[i]));
            for (std::size_t i = begin; i < end; ++i) {
                const auto same = std::find(values.begin(), values.end(), values[i - begin]);
                m_positionOf[i] = static_cast<std::uint32_t>(begin + static_cast<std::size_t>(same - values.begin()));
            }
        }
        begin = end;
    }
}

double BookMergeBatch::StoredValue(BookKey key) {
    m_storedValue.reset();
    book_sql::BindKey(m_storedValue, 1, key);
    const SqliteQuery value = m_storedValue.query();
    if (value.failed() || value.eof()) throw SqliteError(0, "reading the stored value of a key failed");
    return value.getDoubleField(0);
}

std::size_t BookMergeBatch::PositionOf(std::size_t slot) const { return m_positionOf[m_keyOfSlot[slot]]; }

void BookMergeBatch::ReadRows() {
    // The ids first, from the key index alone, in key order; then the rows' values in id order.
    // Read with the ids, the values of a large book's rows were met in the order of their keys:
    // all over the table, a page read from the file for nearly every row (at 17 M rows, about
    // half of the writing thread's time).
    for (std::size_t k = 0; k < m_keys.size(); ++k) {
        if (m_positionOf[k] != k || !m_storedKeys.MayHold(m_keys[k])) continue;
        m_selectIds.reset();
        book_sql::BindKey(m_selectIds, 1, m_keys[k]);
        SqliteQuery found = m_selectIds.query();
        Position& position = m_positions[k];
        for (; !found.eof(); found.nextRow()) {
            const auto index = static_cast<std::int32_t>(m_rows.size());
            Row row{};
            row.id = found.getInt64Field(0);
            row.keyItem = static_cast<std::uint32_t>(k);
            row.next = -1;
            row.stored = true;
            m_rows.push_back(row);
            (position.first < 0 ? position.first : m_rows[static_cast<std::size_t>(position.last)].next) = index;
            position.last = index;
        }
        // Taking a failed read for "no rows" would add a second row for a move the book holds.
        if (found.failed()) throw SqliteError(0, "reading the rows of a position failed");
    }
    m_storedRows = m_rows.size();
    std::vector<std::uint32_t> byId(m_storedRows);
    std::iota(byId.begin(), byId.end(), 0u);
    std::sort(byId.begin(), byId.end(), [&](std::uint32_t a, std::uint32_t b) { return m_rows[a].id < m_rows[b].id; });
    for (const std::uint32_t r : byId) {
        Row& row = m_rows[r];
        m_selectValues.reset();
        m_selectValues.bind(1, row.id);
        const SqliteQuery found = m_selectValues.query();
        if (found.failed() || found.eof()) throw SqliteError(0, "reading the rows of a position failed");
        row.move = static_cast<std::uint16_t>(found.getIntField(kValueMove));
        row.score = found.getIntField(kValueScore);
        row.win = found.getIntField(kValueWin);
        row.draw = found.getIntField(kValueDraw);
        row.lost = found.getIntField(kValueLost);
    }
}

std::int32_t BookMergeBatch::FindRow(std::size_t position, unsigned move, unsigned otherMove) const {
    for (std::int32_t r = m_positions[position].first; r >= 0; r = m_rows[static_cast<std::size_t>(r)].next) {
        const unsigned stored = m_rows[static_cast<std::size_t>(r)].move;
        if (stored == move || stored == otherMove) return r;
    }
    return -1;
}

void BookMergeBatch::Fold(const BookOccurrence& o, std::size_t occurrence, const BookRowRules& rules) {
    const std::uint32_t keyItem = m_keyOfSlot[2 * occurrence];
    const std::size_t position = m_positionOf[keyItem];
    if (o.key == o.mirrorKey) {
        // A symmetric position: a move and its mirror image share one row.
        const std::int32_t row = FindRow(position, o.move, o.mirrorMove);
        return row >= 0 ? Update(position, row, o, rules) : Append(position, keyItem, o.move, o, rules);
    }
    if (m_positions[position].first >= 0) {
        const std::int32_t row = FindRow(position, o.move, o.move);
        return row >= 0 ? Update(position, row, o, rules) : Append(position, keyItem, o.move, o, rules);
    }
    // The mirror image's rows only count while the position itself has none.
    const std::size_t mirror = PositionOf(2 * occurrence + 1);
    if (m_positions[mirror].first < 0) return Append(position, keyItem, o.move, o, rules);
    const std::int32_t row = FindRow(mirror, o.mirrorMove, o.mirrorMove);
    if (row >= 0) return Update(mirror, row, o, rules);
    Append(mirror, m_keyOfSlot[2 * occurrence + 1], o.mirrorMove, o, rules);
}

void BookMergeBatch::Update(std::size_t position, std::int32_t rowIndex, const BookOccurrence& o,
                            const BookRowRules& rules) {
    const Row& row = m_rows[static_cast<std::size_t>(rowIndex)];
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
    const unsigned move = row.move;
    // Several rows of one move (a book may hold them) all take the values of the first.
    for (std::int32_t r = m_positions[position].first; r >= 0; r = m_rows[static_cast<std::size_t>(r)].next) {
        Row& same = m_rows[static_cast<std::size_t>(r)];
        if (same.move != move) continue;
        same.score = score;
        same.win = win;
        same.draw = draw;
        same.lost = lost;
        same.valid = valid;
        same.ply = static_cast<std::int16_t>(ply);
        same.changed = true;
    }
}

void BookMergeBatch::Append(std::size_t position, std::uint32_t keyItem, unsigned move, const BookOccurrence& o,
                            const BookRowRules& rules) {
    const Counts c = CountsOf(o.outcome, rules.weights);
    const int score = rules.maxScore ? std::min(c.delta, rules.maxScoreValue) : c.delta;
    const int ply = std::max<int>(o.ply, 1);
    const bool valid = MergedRowValid(rules, ply, 1, c.win, score);
    const auto index = static_cast<std::int32_t>(m_rows.size());
    m_rows.push_back({0, keyItem, -1, score, c.win, c.draw, c.lost, static_cast<std::uint16_t>(move),
                      static_cast<std::int16_t>(ply), valid, false, true});
    Position& p = m_positions[position];
    (p.first < 0 ? p.first : m_rows[static_cast<std::size_t>(p.last)].next) = index;
    p.last = index;
}

void BookMergeBatch::WriteChanged() {
    std::vector<std::size_t> changed;
    for (std::size_t r = 0; r < m_storedRows; ++r)
        if (m_rows[r].changed) changed.push_back(r);
    // In id order the updates walk the table's pages from first to last.
    std::sort(changed.begin(), changed.end(),
              [&](std::size_t a, std::size_t b) { return m_rows[a].id < m_rows[b].id; });
    for (const std::size_t r : changed) {
        const Row& row = m_rows[r];
        m_update.reset();
        m_update.bind(1, row.id);
        int parameter = 3;
        for (const int value : {row.score, row.win, row.draw, row.lost, int{row.valid}, int{row.ply}})
            m_update.bind(parameter++, std::int64_t{value});
        m_update.execDML();
    }
}

std::int64_t BookMergeBatch::NextId() {
    // What AUTOINCREMENT gives the next row.
    const std::int64_t last = book_sql::LastRowId(m_db);
    const auto count = static_cast<std::int64_t>(m_rows.size() - m_storedRows);
    // AUTOINCREMENT fails the same way once the ids run out.
    if (last > std::numeric_limits<std::int64_t>::max() - count) throw SqliteError(13, "database or disk is full");
    return last + 1;
}

void BookMergeBatch::WriteNew() {
    if (m_rows.size() == m_storedRows) return;
    const std::int64_t firstId = NextId();
    // The new rows are numbered in the order they were made and written in key order, which
    // walks the key index from first to last.
    std::vector<const Row*> pending;
    auto bindRow = [&](SqliteStatement& statement, int parameter, const Row& row) {
        statement.bind(parameter, firstId + (&row - m_rows.data() - static_cast<std::ptrdiff_t>(m_storedRows)));
        book_sql::BindKey(statement, parameter + 1, m_keys[row.keyItem]);
        int next = parameter + 2;
        for (const int value : {int{row.move}, row.score, row.win, row.draw, row.lost, int{row.valid}, int{row.ply}})
            statement.bind(next++, std::int64_t{value});
    };
    auto flush = [&] {
        if (pending.size() == kNewRowsAtOnce) {
            m_insertMany.reset();
            for (std::size_t i = 0; i < pending.size(); ++i)
                bindRow(m_insertMany, static_cast<int>(i) * kNewRowParameters + 1, *pending[i]);
            m_insertMany.execDML();
        } else {
            for (const Row* row : pending) {
                m_insert.reset();
                bindRow(m_insert, 1, *row);
                m_insert.execDML();
            }
        }
        pending.clear();
    };
    for (std::size_t k = 0; k < m_keys.size(); ++k) {
        if (m_positionOf[k] != k) continue;
        for (std::int32_t r = m_positions[k].first; r >= 0; r = m_rows[static_cast<std::size_t>(r)].next) {
            const Row& row = m_rows[static_cast<std::size_t>(r)];
            if (row.stored) continue;
            m_storedKeys.Insert(m_keys[row.keyItem]);
            pending.push_back(&row);
            if (pending.size() == kNewRowsAtOnce) flush();
        }
    }
    flush();
}
