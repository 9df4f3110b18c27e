#pragma once
// The output database of a builder run. It is built in a temporary file beside the target and
// renamed over the target only after its last commit, so a run that fails, is stopped before the
// end or is killed never touches the file the user had.
#include <functional>
#include <string>

#include "platform/sqlite_db.h"

// Lets SQLite share the sorting of an index being made out to helper threads. It does so only
// while its temporary data goes to files: with the data kept in memory it sorts alone (the game
// database of 100,000 games: 67 s of CPU on the run's thread and 447 MB at the peak; this way
// 20 s there and 203 MB).
void ShareOutSorting(SqliteDb& db);

class BuildOutput {
public:
    BuildOutput() = default;
    // An output not put in place is removed.
    ~BuildOutput();
    BuildOutput(const BuildOutput&) = delete;
    BuildOutput& operator=(const BuildOutput&) = delete;

    // Opens the temporary file: a new, empty database, or with keepTarget a copy of the target
    // when there is one. False with the reason when it cannot be made.
    bool Open(const std::string& gbkTarget, bool keepTarget, std::string* error);
    SqliteDb& Db() { return m_db; }
    // The temporary file started as a copy of the target.
    bool CopiedTarget() const { return m_copiedTarget; }

    // Closes the committed database, writes it through to the disk and renames it over the target;
    // the target's "-wal" and "-shm" companions go with the old file. `release` and `reopen` run
    // just before and after the rename, for whoever holds the target open. False with the reason
    // when the target cannot be replaced; it is then left as it was.
    bool PutInPlace(const std::function<void()>& release, const std::function<void()>& reopen, std::string* error);
    // Closes and removes the temporary file.
    void Discard();

private:
    bool CopyTarget(std::string* error);

    SqliteDb m_db;
    std::string m_target;
    std::string m_temporary;
    bool m_copiedTarget = false;
};
