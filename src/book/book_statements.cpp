#include "book/book_statements.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <limits>

namespace book_sql {

namespace {

// Half of all keys are bound as this text: through a formatted print, binding keys took 9.5% of a
// large book's build in instructions (4.4% this way).
std::string_view WriteDigits(BookKey key, KeyDigits& digits) {
    const std::to_chars_result end = std::to_chars(digits.begin(), digits.end(), key);
    return {digits.data(), static_cast<std::size_t>(end.ptr - digits.data())};
}

// Converting the text costs more than the rest of a row's insert; below 2^63 the integer is what
// the conversion gives.
bool BindsAsInteger(BookKey key) { return key <= static_cast<BookKey>(std::numeric_limits<std::int64_t>::max()); }

}  // namespace

std::string KeyLiteral(BookKey key) {
    KeyDigits digits;
    return std::string(WriteDigits(key, digits));
}

void BindKey(SqliteStatement& statement, int parameter, BookKey key) {
    if (BindsAsInteger(key))
        statement.bind(parameter, static_cast<std::int64_t>(key));
    else
        statement.bind(parameter, KeyLiteral(key));
}

void BindKeyInPlace(SqliteStatement& statement, int parameter, BookKey key, KeyDigits& digits) {
    if (BindsAsInteger(key))
        statement.bind(parameter, static_cast<std::int64_t>(key));
    else
        statement.bindInPlace(parameter, WriteDigits(key, digits));
}

bool MayShareStoredValue(BookKey a, BookKey b) {
    constexpr BookKey kLargestInteger = static_cast<BookKey>(std::numeric_limits<std::int64_t>::max());
    return a > kLargestInteger && b > kLargestInteger && (a > b ? a - b : b - a) < kNeighbourSpan;
}

std::int64_t LastRowId(SqliteDb& db) {
    std::int64_t last = 0;
    if (db.tableExists("sqlite_sequence")) {
        const SqliteQuery sequence = db.query("select seq from sqlite_sequence where name='qvvyn';");
        if (sequence.failed()) throw SqliteError(0, "reading the book's last id failed");
        if (!sequence.eof()) last = sequence.getInt64Field(0);
    }
    const SqliteQuery highest = db.query("select max(id) from qvvyn;");
    if (highest.failed()) throw SqliteError(0, "reading the book's last id failed");
    return std::max(last, highest.getInt64Field(0));
}

NewRowCounts NewGameRow(Outcome outcome, bool forceValid) {
    const int win = outcome == Outcome::Win, draw = outcome == Outcome::Draw, lost = outcome == Outcome::Loss;
    // Won and drawn moves are allowed; a lost move or one of a game without result only when forced.
    return {win, draw, lost, win || draw || forceValid};
}

}  // namespace book_sql
