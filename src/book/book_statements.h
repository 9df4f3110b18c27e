#pragma once
// SQL text of the book table. Book files hold keys as they were written into the statement text:
// an unsigned decimal literal, which SQLite keeps as INTEGER up to 2^63 - 1 and as REAL above.
// Every statement that matches vkey must write the key the same way, or the rows are not found;
// so keys (and our own integers) go into the text, formatted here, while comments are bound.
// Row matches write "+vmove": without statistics SQLite would pick the move index, whose entries
// for a common move span the whole book; the unary plus leaves it the key index.
#include <string>

#include "book/book_move.h"

namespace book_sql {

// The outcome of a game for the side that made a move.
enum class Outcome { Win, Draw, Loss, None };

std::string KeyLiteral(BookKey key);

std::string SelectRowsOfKey(BookKey key);
// The rows of a key, then those of its mirror key, each marked by a last column 0 or 1.
std::string SelectRowsOfKeyAndMirror(BookKey key, BookKey mirrorKey);
std::string SelectRow(BookKey key, int move);

// A new row with every column; the comment is parameter 1.
std::string InsertRow(BookKey key, int move, int score, int win, int draw, int lost, int valid);
// Rewrites score, counts, flag and comment (parameter 1) of one row.
std::string UpdateRow(BookKey key, int move, int score, int win, int draw, int lost, int valid);
std::string DeleteRow(BookKey key, int move);

// Adding a game: the row of a move the book does not hold yet, with the counts of the outcome.
std::string InsertGameRow(BookKey key, int move, int score, Outcome outcome, bool forceValid);
// Adding a game: the update of an existing row. `count` is the new value of the outcome's count
// column; `score` is left out when ignoreScore is set.
std::string UpdateGameRow(BookKey key, int move, int score, int count, Outcome outcome,
                          bool forceValid, bool ignoreScore);

}  // namespace book_sql
