#pragma once
// What tells one state of a game-database file from every other, read without opening the file
// a second time: SQLite's 100-byte header (with the change counter that every commit moves in
// rollback-journal mode), the file's size, identity and modification time. In WAL mode a commit
// moves neither counter nor size, only the time, so the time is part of the stamp, and a file
// whose "-wal" file holds frames has a state these cannot show: it gets no stamp.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

class SqliteDb;

struct DjkFileStamp {
    std::string path;  // GBK, as the file was opened
    std::string header;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::uint64_t device = 0, inode = 0;

    bool operator==(const DjkFileStamp&) const = default;

    // The stamp of the file at gbkPath that `db` is connected to, read inside one read transaction
    // of `db` so that no commit can fall between its parts. Nothing when it cannot be read or the
    // file's state is not all in the file itself.
    static std::optional<DjkFileStamp> Read(SqliteDb& db, const std::string& gbkPath);

    // True when the file was last modified long enough before `now` that any later change gets
    // a later modification time: the file system keeps times only to a clock tick, so a change
    // in the same tick as the last one would leave the stamp as it was.
    bool SettledAt(std::chrono::system_clock::time_point now) const;
};
