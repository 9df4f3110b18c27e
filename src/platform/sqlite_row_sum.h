#pragma once
// row_sum(rowid, value...), an aggregate SQL function for a connection: the sum, modulo 2^64, of a
// hash of each row's id and values. Rows add alike in any order, so a table and an index of its
// values give the same sum when they hold the same rows, and a row lost, added or changed in
// either changes it. One call a row: SQLite's own sum() of a few terms of each value took several
// calls a row.
#include "platform/sqlite_db.h"

namespace platform {

// Adds the function to the connection; throws SqliteError when SQLite refuses it.
void AddRowSum(SqliteDb& db);

}  // namespace platform
