#pragma once
// The output database of a builder run. It is built in a temporary file beside the target and
// renamed over the target only after its last commit, so a run that fails, is stopped before the
// end or is killed never touches the file the user had. One run at a time builds a target.
#include <functional>
#include <span>
#include <string>

#include "platform/file_claim.h"
#include "platform/sqlite_db.h"

// Runs statements that make indexes ("create index") of rows already in their tables. SQLite
// sorts an index's entries in runs as large as the page cache, then merges the runs; here the
// runs have its smallest size (250 pages), fit the processor's cache and are sorted on the
// calling thread. The indexes of a game database of 100,000 games took 46 s of CPU (24 s on the
// clock; the run's peak 210 MB) with runs of the 8,000-page cache sorted on four helper threads,
// 15 s (15 s; 45 MB) this way; an in-memory book's two indexes 10-11 s of CPU (7-8 s) against
// 3-5 s (3-6 s). Helper threads only added CPU time at this run size, and temporary data kept in
// memory instead of files cost five times the CPU. The page cache has its size again afterwards.
void MakeIndexesOfRows(SqliteDb& db, std::span<const char* const> statements);

class BuildOutput {
public:
    BuildOutput() = default;
    // An output not put in place is removed.
    ~BuildOutput();
    BuildOutput(const BuildOutput&) = delete;
    BuildOutput& operator=(const BuildOutput&) = delete;

    // Claims the target and opens a temporary file of this run's own: a new, empty database, or
    // with keepTarget a copy of the target when there is one. False with the reason when it cannot
    // be made, or when another run (in this process or another) is building the same target.
    bool Open(const std::string& gbkTarget, bool keepTarget, std::string* error);
    SqliteDb& Db() { return m_db; }
    // The temporary file started as a copy of the target.
    bool CopiedTarget() const { return m_copiedTarget; }
    // The output is an opening book. A new one, which this run writes whole, is known to be sound:
    // PutInPlace keeps that verdict for the file it puts in place, so the book's first write after
    // its opening does not wait for a check of every row. A copy of the target keeps whatever the
    // target had (SQLite's copy takes an index's entries as they are) and is checked as usual.
    void MakesABook() { m_book = true; }

    // Closes the committed database, writes it through to the disk and renames it over the target;
    // the target's "-wal" and "-shm" companions go with the old file. `release` and `reopen` run
    // just before and after the rename, for whoever holds the target open. False with the reason
    // when the target cannot be replaced; it is then left as it was.
    bool PutInPlace(const std::function<void()>& release, const std::function<void()>& reopen, std::string* error);
    // Closes and removes the temporary file.
    void Discard();

private:
    bool CopyTarget(std::string* error);
    bool GiveTargetsMode(std::string* error) const;
    bool StampTemporary() const;
    void KeepTargetSound() const;

    platform::FileClaim m_claim;
    SqliteDb m_db;
    std::string m_target;
    std::string m_temporary;
    bool m_copiedTarget = false;
    bool m_book = false;
};
