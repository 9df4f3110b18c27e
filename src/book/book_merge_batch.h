#pragma once
// The large and merge modes' writes. Occurrences are gathered in a batch of bounded size; the
// batch reads the rows of its positions in key order, folds its occurrences into them in the
// files' order, and writes the changed and new rows back in key order. Each position is read
// and written once a batch instead of once an occurrence, and in the order of the key index, so
// the pages of the draft are met one after the other (a large book of 100,000 games: 57 look-ups
// or inserts a game in random key order held the one writing thread to about 600 games/s).
// The rows come out exactly as merging the occurrences one by one writes them: the same values,
// orientation and ids.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "book/book_move.h"
#include "book/builder_reading.h"
#include "platform/sqlite_db.h"

struct BookRowRules;

class BookMergeBatch {
public:
    // The book table of `db` takes the batches; capacity is the number of occurrences a batch
    // holds. Raises SqliteError when the statements cannot be prepared.
    BookMergeBatch(SqliteDb& db, std::size_t capacity);

    void Add(const BookOccurrence& occurrence) { m_occurrences.push_back(occurrence); }
    bool Empty() const { return m_occurrences.empty(); }
    bool Full() const { return m_occurrences.size() >= m_capacity; }
    // Merges the batch into the table and empties it. Raises SqliteError (a failed read too).
    void Merge(const BookRowRules& rules);

private:
    // A row of a position of the batch, as stored or as the batch makes it.
    struct Row {
        BookKey key;      // the key a new row is written under
        std::int64_t id;  // of a stored row
        std::int32_t next;
        std::uint16_t move;
        bool stored;
        bool changed;
        int score, win, draw, lost, valid, ply;
    };
    // The rows of one stored key value, in the order the table gives them (ascending id).
    struct Position {
        std::int32_t first = -1;
        std::int32_t last = -1;
    };

    void CollectKeys();
    // Keys of the upper half that SQLite stores as one value form one position.
    void JoinKeysStoredAlike();
    void ReadRows();
    void Fold(const BookOccurrence& o, const BookRowRules& rules);
    std::int32_t FindRow(std::size_t position, unsigned move, unsigned otherMove) const;
    void Update(std::size_t position, std::int32_t row, const BookOccurrence& o, const BookRowRules& rules);
    void Append(std::size_t position, BookKey key, unsigned move, const BookOccurrence& o, const BookRowRules& rules);
    void WriteChanged();
    void WriteNew();
    std::int64_t NextId();
    std::size_t PositionOf(BookKey key) const;
    double StoredValue(BookKey key);

    SqliteDb& m_db;
    std::size_t m_capacity;
    SqliteStatement m_select, m_update, m_insert, m_insertMany, m_storedValue;
    std::vector<BookOccurrence> m_occurrences;
    std::vector<BookKey> m_keys;              // every key and mirror key of the batch, ascending
    std::vector<std::uint32_t> m_positionOf;  // per key: the first key of its stored value
    std::vector<Position> m_positions;        // per key; used for the first key of each value
    std::vector<Row> m_rows;
    std::size_t m_storedRows = 0;  // m_rows holds the stored rows first, then the new ones
};
