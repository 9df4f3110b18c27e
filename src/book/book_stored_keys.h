#pragma once
// The keys a book table holds rows under, as a bit filter a batch asks before it looks a key up
// in the key index: a key the table holds is never denied, a key it does not hold is reported now
// and then. Keys of the upper half are stored as a REAL, which keys up to book_sql::kNeighbourSpan
// apart may share: the filter holds such a key's span, and is asked for the spans on either side.
#include "book/book_key_filter.h"
#include "book/book_move.h"
#include "platform/sqlite_db.h"

class BookStoredKeys {
public:
    explicit BookStoredKeys(unsigned bitsLog2 = BookKeyFilter::kDefaultBitsLog2) : m_filter(bitsLog2) {}

    void Insert(BookKey key);
    // Every key value of the book table of `db`, whatever its type. Raises SqliteError.
    void InsertTable(SqliteDb& db);
    bool MayHold(BookKey key) const;
    // Asks for what MayHold reads, ahead of it.
    void Prefetch(BookKey key) const;
    void Clear() { m_filter.Clear(); }

private:
    BookKeyFilter m_filter;
};
