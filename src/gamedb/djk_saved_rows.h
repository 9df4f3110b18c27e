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
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gamedb/djk_file_stamp.h"
#include "gamedb/djk_table_cache.h"

using DjkPositionKey = std::pair<std::int32_t, std::int32_t>;

// Replaces the file at the GBK path with the rows read at `stamp`, never leaving half a file;
// false when they are too many or the file cannot be written.
bool SaveDjkReadAhead(const std::string& gbkPath, const DjkFileStamp& stamp, const std::vector<DjkGameResult>& games,
                      const std::map<DjkPositionKey, DjkSharedRows>& positions);

// The rows of a saved file, each part decoded when it is asked for: decoding them all at the
// opening measured as most of its time (every row is fresh memory), and a query needs the games
// and one position.
class DjkSavedRows {
public:
    // The rows saved in the file at the GBK path when they were read at `stamp`; nothing when the
    // file holds no such rows.
    static std::optional<DjkSavedRows> Load(const std::string& gbkPath, const DjkFileStamp& stamp);

    // Nothing only when the file's layout fails despite its checksum.
    std::optional<std::vector<DjkGameResult>> Games() const;
    // The rows of the position; nothing when it was not saved (or its layout fails).
    std::optional<std::vector<DjkPositionRow>> Rows(DjkPositionKey key) const;
    size_t PositionCount() const { return m_positions.size(); }

private:
    std::unique_ptr<char[]> m_bytes;
    // The encoded parts, views into m_bytes.
    std::string_view m_games;
    std::map<DjkPositionKey, std::string_view> m_positions;
};
