#pragma once
// SQL of the book table. Book files hold keys as an unsigned decimal number that SQLite read
// from text: INTEGER up to 2^63 - 1, REAL above (so several keys of the upper half share one
// stored value). Every statement that matches or writes vkey must hand the key over the same
// way or the rows are not found, so the key is bound as the value SQLite makes of its decimal
// text, exactly as it makes one of a literal in the statement text: an integer up to 2^63 - 1,
// and the text itself above, which SQLite turns into the same REAL. All other values are bound
// as well, so each statement is prepared once per connection and run again with new parameters.
// Row matches write "+vmove": without statistics SQLite would pick the move index, whose entries
// for a common move span the whole book; the unary plus leaves it the key index.
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "book/book_move.h"
#include "platform/sqlite_db.h"

namespace book_sql {

// The outcome of a game for the side that made a move.
enum class Outcome { Win, Draw, Loss, None };

// Parameters: ?1 key (and ?2 mirror key).
inline constexpr const char* kSelectRowsOfKey = "select * from qvvyn where vkey=?1;";
// The rows of a key, then those of its mirror key, each marked by a last column 0 or 1.
inline constexpr const char* kSelectRowsOfKeyAndMirror =
    "select *,0 from qvvyn where vkey=?1 union all select *,1 from qvvyn where vkey=?2;";

// Parameters: ?1 key, ?2 move of the row.
inline constexpr const char* kSelectRow = "select * from qvvyn where vkey=?1 and +vmove=?2 limit 1;";
inline constexpr const char* kDeleteRow = "delete from qvvyn where vkey=?1 and +vmove=?2;";
// Then ?3 score, ?4 wins, ?5 draws, ?6 losses, ?7 allowed flag, ?8 comment.
inline constexpr const char* kInsertRow = "insert into qvvyn values(NULL,?1,?2,?3,?4,?5,?6,?7,?8,0);";
inline constexpr const char* kUpdateRow =
    "update qvvyn set vscore=?3,vwin=?4,vdraw=?5,vlost=?6,vvalid=?7,vmemo=?8 where vkey=?1 and +vmove=?2;";

// The key as books store it: its unsigned decimal text.
std::string KeyLiteral(BookKey key);
void BindKey(SqliteStatement& statement, int parameter, BookKey key);
// Room for a key's decimal text, for a statement that binds it in place.
using KeyDigits = std::array<char, std::numeric_limits<BookKey>::digits10 + 1>;
// Binds like BindKey, the text of a key of the upper half written into `digits` and bound where
// it lies: `digits` must stay until the statement has run and let go of it.
void BindKeyInPlace(SqliteStatement& statement, int parameter, BookKey key, KeyDigits& digits);

// Keys of the upper half are stored as a REAL: 53 bits, so keys up to 2^11 apart can share a
// value. Keys further apart than this never do, however SQLite rounds the last digits of their text.
inline constexpr BookKey kNeighbourSpan = BookKey{1} << 16;
// Whether the two keys may be stored as one value, so that each finds the other's rows.
bool MayShareStoredValue(BookKey a, BookKey b);

// The id AUTOINCREMENT counts from: the larger of the highest id ever given and the highest id
// present. A table of another program's making may have no AUTOINCREMENT: its next row then takes
// one more than the highest id present. Raises SqliteError when it cannot be read.
std::int64_t LastRowId(SqliteDb& db);

// Adding a game: the counts and allowed flag of a new row (for kInsertRow).
struct NewRowCounts {
    int win, draw, lost, valid;
};
NewRowCounts NewGameRow(Outcome outcome, bool forceValid);

}  // namespace book_sql
