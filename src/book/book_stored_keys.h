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
    // The most bits a filter grows to (128 MB): room for 60 million keys at one in a hundred.
    static constexpr unsigned kLargestBitsLog2 = 30;

    explicit BookStoredKeys(unsigned bitsLog2 = BookKeyFilter::kDefaultBitsLog2) : m_filter(bitsLog2) {}

    void Insert(BookKey key);
    // Every key value of the book table of `db`, whatever its type. Raises SqliteError.
    void InsertTable(SqliteDb& db);
    bool MayHold(BookKey key) const;
    // Asks for what MayHold reads, ahead of it.
    void Prefetch(BookKey key) const;
    // More than one key entered for 16 bits, where the filter reports about one key in seventy it
    // does not hold, and the filter may still grow.
    bool Crowded() const;
    // Takes a filter of eight times the bits (up to kLargestBitsLog2) and enters every key of the
    // book table of `db`: a batch growing a new book by millions of keys would otherwise look up
    // more and more keys the book does not hold (one in five at ten million keys in 4 MB). Raises
    // SqliteError and leaves the filter as it was.
    void GrowFromTable(SqliteDb& db);

private:
    BookKeyFilter m_filter;
    std::uint64_t m_entries = 0;
};
