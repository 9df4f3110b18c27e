#pragma once
// The rows the reader read ahead for a game-database file, saved in one file of the program
// folder so that the next opening of the same, unchanged database takes them in milliseconds
// instead of reading one page per game again (a second and more for 100,000 games; the user's
// file gets no index of ours that would make that read fast).
//
// The saved rows stand for the database only as its stamp describes it. A saved file of another
// database or state, or of another layout, cut short, or with a byte changed (the checksum) is
// ignored; the reader then reads the tables and saves again, replacing it.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gamedb/djk_file_stamp.h"
#include "gamedb/djk_table_cache.h"

using DjkPositionKey = std::pair<std::int32_t, std::int32_t>;

// Replaces the file at the GBK path with the rows read at `stamp`, the positions in the given
// order (the order the next opening hands them out), never leaving half a file; false when they
// are too many or the file cannot be written.
bool SaveDjkReadAhead(const std::string& gbkPath, const DjkFileStamp& stamp, const std::vector<DjkGameResult>& games,
                      const std::map<DjkPositionKey, std::vector<DjkPositionRow>>& positions,
                      const std::vector<DjkPositionKey>& order);

// Hands the rows saved in the file at the GBK path, when they were read at `stamp`, to the
// takers as they are decoded: the games first, then the positions in their saved order, so that
// the first query waits only for what it needs. False when the file holds no such rows; nothing
// has been handed over then unless the file's checksum passed and its layout still failed.
bool LoadDjkReadAhead(const std::string& gbkPath, const DjkFileStamp& stamp,
                      const std::function<void(std::vector<DjkGameResult>&&)>& takeGames,
                      const std::function<void(DjkPositionKey, std::vector<DjkPositionRow>&&)>& takePosition);
