#pragma once
// The large and merge modes' writes. Occurrences are gathered in a batch of bounded size; the
// batch reads the rows of its positions that a filter of the book's keys does not rule out (their
// ids in key order, their values in id order),
// folds its occurrences into them in the files' order, and writes the changed and new rows back
// in key order. Each position is read and written once a batch instead of once an occurrence,
// and in the order of the key index, so the pages of the draft are met one after the other (a
// large book of 100,000 games: 57 look-ups or inserts a game in random key order held the one
// writing thread to about 600 games/s). The rows come out exactly as merging the occurrences one
// by one writes them: the same values, orientation and ids.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "book/book_move.h"
#include "book/book_stored_keys.h"
#include "book/builder_reading.h"
#include "platform/sqlite_db.h"

struct BookRowRules;

class BookMergeBatch {
public:
    // The book table of `db` takes the batches. Raises SqliteError when the statements cannot be
    // prepared.
    explicit BookMergeBatch(SqliteDb& db);

    // Merges a batch of occurrences, in the files' order, into the table. Raises SqliteError (a
    // failed read too).
    void Merge(const std::vector<BookOccurrence>& occurrences, const BookRowRules& rules);

private:
    // A row of a position of the batch, as stored or as the batch makes it.
    struct Row {
        std::int64_t id;        // of a stored row
        std::uint32_t keyItem;  // in m_keys: the key a new row is written under
        std::int32_t next;
        int score, win, draw, lost;
        std::uint16_t move;
        std::int16_t ply;
        bool valid;
        bool stored;
        bool changed;
    };
    // The rows of one stored key value, in the order the table gives them (ascending id).
    struct Position {
        std::int32_t first = -1;
        std::int32_t last = -1;
    };

    void CollectKeys(const std::vector<BookOccurrence>& occurrences);
    // Keys of the upper half that SQLite stores as one value form one position.
    void JoinKeysStoredAlike();
    void ReadRows();
    // The occurrence of number `occurrence` in its batch.
    void Fold(const BookOccurrence& o, std::size_t occurrence, const BookRowRules& rules);
    std::int32_t FindRow(std::size_t position, unsigned move, unsigned otherMove) const;
    void Update(std::size_t position, std::int32_t row, const BookOccurrence& o, const BookRowRules& rules);
    // A new row of `move` under the key m_keys[keyItem].
    void Append(std::size_t position, std::uint32_t keyItem, unsigned move, const BookOccurrence& o,
                const BookRowRules& rules);
    void WriteChanged();
    void WriteNew();
    std::int64_t NextId();
    // The position of an occurrence's key (slot 2 * occurrence) or mirror key (the slot after).
    std::size_t PositionOf(std::size_t slot) const;
    double StoredValue(BookKey key);

    SqliteDb& m_db;
    // The table's keys, read at the first batch and kept up with the rows each batch adds: most
    // keys of a batch are new to the book, and a look-up in the key index that the filter spares
    // cost more the larger the book grew.
    BookStoredKeys m_storedKeys;
    bool m_storedKeysRead = false;
    SqliteStatement m_selectIds, m_selectValues, m_update, m_insert, m_insertMany, m_storedValue;
    // Each key with the place of its occurrence: sorted, they give the keys in order and each
    // occurrence its keys' numbers at once (a binary search per occurrence cost twice as much).
    struct Place {
        BookKey key;
        std::uint32_t slot;  // 2 * occurrence, + 1 for the mirror key
    };
    std::vector<Place> m_places;
    std::vector<BookKey> m_keys;              // every key and mirror key of the batch, ascending
    std::vector<std::uint32_t> m_keyOfSlot;   // per occurrence its key's and mirror key's number
    std::vector<std::uint32_t> m_positionOf;  // per key: the first key of its stored value
    std::vector<Position> m_positions;        // per key; used for the first key of each value
    std::vector<Row> m_rows;
    std::size_t m_storedRows = 0;  // m_rows holds the stored rows first, then the new ones
};
