#pragma once
// Reads what the first queries need on a thread of its own as soon as the game database is open:
// the rows of the start position (every stored game passes through it), the live games' results
// and, breadth first, the rows of the positions after the start that many games reached. The
// first query of such a position then takes them from memory instead of reading one page per
// game while the user waits.
//
// What it read is saved in the program folder (djk_saved_rows.h) for the file as it was read; the
// next opening of the unchanged file takes it from there in milliseconds, and each position's
// rows are decoded when a query first asks for them.
//
// The reader has a read-only connection of its own. It stops when the handle closes or is about
// to write: in a rollback-journal file its read lock would hold the write back until it ends.
// What it read stands only for the tables as the opening connection saw them (the stamp); a
// query through a connection that has seen a change since reads for itself.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gamedb/djk_file_stamp.h"
#include "gamedb/djk_saved_rows.h"
#include "gamedb/djk_table_cache.h"

class DjkSplitRead;
class SqliteDb;

class DjkRowFill {
public:
    DjkRowFill() = default;
    DjkRowFill(const DjkRowFill&) = delete;
    DjkRowFill& operator=(const DjkRowFill&) = delete;
    ~DjkRowFill() { Stop(); }

    // Stops any earlier reader and starts one on the file (a GBK path) for rows valid at `stamp`.
    // The rows are saved in, and when still valid taken from, the file at `savedPath` (GBK;
    // empty: none).
    void Start(const std::string& gbkPath, const DjkTableStamp& stamp, const std::string& savedPath = "");
    // Stops the reader, waits for its thread and forgets every row it read.
    void Stop();
    // The rows of the key halves when the reader read them for `stamp`; waits while the reader is
    // reading this very position. Null when it did not read it (yet). The rows stay for every
    // other query of the handle until the reader stops: a second listing of the same position
    // must not read the whole table again.
    DjkSharedRows Rows(const DjkTableStamp& stamp, std::int32_t keyh, std::int32_t keyl);
    // The live games' results, shared as Rows shares rows.
    DjkSharedGames Games(const DjkTableStamp& stamp);
    // True when Games gives them for `stamp` (perhaps after the reader's wait), false when the
    // caller reads them: the reader is for another stamp or did not read them.
    bool GivesGames(const DjkTableStamp& stamp) const;
    // The reader's thread is still at work.
    bool Running() const;
    // How many positions the reader has read (or found saved) so far.
    int PositionsRead() const;

private:
    using Key = std::pair<std::int32_t, std::int32_t>;

    void Run(const std::string& gbkPath, const std::string& savedPath);
    // Takes the rows saved for the file as it is, or reads them and saves them.
    void TakeOrRead(SqliteDb& db, const std::string& gbkPath, const std::string& savedPath);
    bool TakeSaved(const std::string& savedPath, const DjkFileStamp& file);
    // True when it read every position it meant to.
    bool ReadAhead(SqliteDb& db);
    // The start position's rows, the games read beside them; nothing when the rows could not be read.
    std::optional<std::vector<DjkPositionRow>> ReadStartAndGames(SqliteDb& db, DjkSplitRead& split, Key start);
    // Called by the reader: the position it reads now, then its rows; nothing once it ends.
    void Reading(std::optional<Key> key);
    void Read(Key key, DjkSharedRows rows);
    void ReadGames(SqliteDb& db);
    void SetGames(std::optional<std::vector<DjkGameResult>> games);
    void Finished();

    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_running = false;
    DjkTableStamp m_stamp;
    std::optional<Key> m_reading;
    bool m_readingGames = false;
    DjkSharedGames m_games;
    std::map<Key, DjkSharedRows> m_read;
    // The rows saved at an earlier opening, when they were taken instead of reading; their
    // positions join m_read as they are asked for.
    std::optional<DjkSavedRows> m_saved;
    int m_positionsRead = 0;
    std::thread m_thread;
};
