#pragma once
// Rows of table "engines" written from list entries, and the rows of engines that were away.
#include "engine/player.h"
#include "platform/sqlite_db.h"

#include <cstdint>
#include <string>
#include <vector>

// The statement that WriteEngineRow fills: every column of one row.
SqliteStatement PrepareEngineRowInsert(SqliteDb& db);
// Writes the entry as row `number` of the list (column vidx).
void WriteEngineRow(SqliteStatement& insert, std::int64_t number, const CPlayer& player);

// Writes, numbered on from `written`, the rows of engines whose file was away when the list was
// read, unless a row just written names the same file. Such an engine is not offered for play,
// but a folder that was not mounted for a moment must not cost the user the engine with its
// rating and record.
void WriteAbsentEngineRows(SqliteStatement& insert, std::int64_t written, const std::vector<CPlayer>& absent,
                           const std::vector<std::string>& writtenPaths);
