#pragma once
// Marking listed games as deleted: their rows stay, they no longer enter any listing.
#include <vector>

class SqliteDb;
class CDjkPositionQuery;

// Marks the games of the listing's rows in one transaction. A row outside the listing or whose
// game cannot be read is passed over (never taken for another game). The number of games
// marked, or -1 when a statement failed (then nothing is marked).
int DeleteListedGames(SqliteDb& db, CDjkPositionQuery& query, const std::vector<int>& rows);
