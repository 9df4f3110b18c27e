#include "book/book_stored_keys.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "book/book_statements.h"

namespace {

constexpr BookKey kLargestInteger = static_cast<BookKey>(std::numeric_limits<std::int64_t>::max());

// The filter's entry of a key: the key itself, or for a key of the upper half its span, marked
// apart from the keys of the lower half.
BookKey Entry(BookKey key) {
    return key > kLargestInteger ? (key / book_sql::kNeighbourSpan) | (BookKey{1} << 63) : key;
}

}  // namespace

void BookStoredKeys::Insert(BookKey key) {
    m_filter.Insert(Entry(key));
    ++m_entries;
}

bool BookStoredKeys::Crowded() const {
    return m_filter.BitsLog2() < kLargestBitsLog2 && m_entries > (std::uint64_t{1} << m_filter.BitsLog2()) / 16;
}

void BookStoredKeys::GrowFromTable(SqliteDb& db) {
    BookStoredKeys grown(std::min(m_filter.BitsLog2() + 3, kLargestBitsLog2));
    grown.InsertTable(db);
    *this = std::move(grown);
}

bool BookStoredKeys::MayHold(BookKey key) const {
    if (key <= kLargestInteger) return m_filter.MayContain(key);
    const BookKey entry = Entry(key);
    return m_filter.MayContain(entry - 1) || m_filter.MayContain(entry) || m_filter.MayContain(entry + 1);
}

void BookStoredKeys::Prefetch(BookKey key) const {
    if (key <= kLargestInteger) {
        m_filter.Prefetch(key);
        return;
    }
    const BookKey entry = Entry(key);
    for (const BookKey near : {entry - 1, entry, entry + 1}) m_filter.Prefetch(near);
}

void BookStoredKeys::InsertTable(SqliteDb& db) {
    // A key is bound as an integer, or above 2^63 - 1 as the REAL SQLite makes of its text: a
    // stored integer, or a stored REAL of a whole number, is the only value it can be equal to.
    // Text and blobs never equal a number, nor do negative or fractional values equal a key.
    constexpr double kUpperHalf = 9223372036854775808.0;     // 2^63
    constexpr double kPastLastKey = 18446744073709551616.0;  // 2^64
    SqliteQuery values = db.query("select vkey from qvvyn where typeof(vkey) in ('integer', 'real');");
    for (; !values.eof(); values.nextRow()) {
        if (values.fieldIsInteger(0)) {
            const std::int64_t value = values.getInt64Field(0);
            if (value >= 0) Insert(static_cast<BookKey>(value));
            continue;
        }
        const double value = values.getDoubleField(0);
        if (value >= kUpperHalf)
            Insert(value >= kPastLastKey ? std::numeric_limits<BookKey>::max() : static_cast<BookKey>(value));
        else if (value >= 0 && std::floor(value) == value)
            Insert(static_cast<BookKey>(value));
    }
    if (values.failed()) throw SqliteError(0, "reading the book's keys failed");
}
