#pragma once
// Writing listed games of the game database as record files: the database's own PGN text with
// Chinese moves, or that text read back and written again in the record class's ICCS PGN or MXQ.
#include <filesystem>
#include <string>
#include <vector>

#include "gamedb/djk_position_query.h"
#include "gamedb/djk_stored_game.h"

class SqliteDb;

enum class DjkExportStyle { Pgn = 0, IccsPgn = 1, Mxq = 2 };

// The PGN bytes of one game: six tags, the moves two to a line, the result line; lines end in
// CR LF. The moves stop before the first one that is not legal on the board.
std::string DjkPgnText(const DjkGameRow& row, const DjkStoredGame& stored);

// "red result black date.pgn" as a file name (UTF-8): separators, control characters and the
// characters no Windows name may hold become "_", so a player's name never leaves the folder.
std::string DjkExportFileName(const DjkGameRow& row);

struct DjkExportOutcome {
    int written = 0;
    int skipped = 0;         // rows not in the listing and games the file does not hold
    bool complete = false;   // every row was written or skipped
    std::string failedPath;  // GBK; the folder or file that could not be written, where the export stopped
    std::vector<std::filesystem::path> files;
};

// Exports the games of the listing's rows into the folder (GBK, made with its parents when
// missing; an empty text is refused). A name already taken gets " (2)", " (3)", ... so no file is ever overwritten.
DjkExportOutcome ExportListedGames(SqliteDb& db, CDjkPositionQuery& query, const std::vector<int>& rows,
                                   const std::string& gbkFolder, DjkExportStyle style);
