#include "book/build_output.h"

#include <optional>
#include <string>

#include "book/builder_files.h"

namespace {

// A temporary file of its own name, so the next run finds and removes what a killed run left.
constexpr const char* kTemporarySuffix = ".building";

void RemoveWithCompanions(const std::string& gbkPath) {
    builder::RemoveFile(gbkPath);
    builder::RemoveFile(gbkPath + "-wal");
    builder::RemoveFile(gbkPath + "-shm");
}

std::string SqliteFailure(const SqliteError& error) { return error.what(); }

}  // namespace

void MakeIndexesOfRows(SqliteDb& db, std::span<const char* const> statements) {
    const int cacheSize = db.execScalar("PRAGMA cache_size;");
    db.exec("PRAGMA temp_store = FILE;");
    db.exec("PRAGMA threads = 0;");
    db.exec("PRAGMA cache_size = 250;");
    for (const char* statement : statements) db.exec(statement);
    db.exec("PRAGMA cache_size = " + std::to_string(cacheSize) + ";");
}

BuildOutput::~BuildOutput() { Discard(); }

bool BuildOutput::Open(const std::string& gbkTarget, bool keepTarget, std::string* error) {
    Discard();
    m_target = gbkTarget;
    m_temporary = gbkTarget + kTemporarySuffix;
    m_copiedTarget = false;
    RemoveWithCompanions(m_temporary);
    const std::optional<std::string> path = builder::SqlitePath(m_temporary);
    if (!path) {
        *error = "invalid file name";
        return false;
    }
    if (keepTarget && builder::FileExists(gbkTarget) && !CopyTarget(error)) return false;
    try {
        // Only the run's thread writes the output.
        m_db.openForOneThread(*path);
        // The file is only a draft until it is renamed into place, so nothing is lost when a crash
        // leaves it half written: it is written without syncing each commit, and without a
        // journal. A run is one transaction far larger than the page cache; in write-ahead-log
        // mode every page it spills goes to the log, and each later read of a page the cache
        // lacks searches the log's index, which grows with the log (a large-mode book of 20,000
        // games, twice each: 20.9 and 19.8 s of CPU that way, 16.1 and 18.2 s this way).
        // PutInPlace makes it a log file again.
        m_db.exec("PRAGMA journal_mode = OFF;");
        m_db.exec("PRAGMA synchronous = 0;");
    } catch (const SqliteError& failure) {
        *error = SqliteFailure(failure);
        Discard();
        return false;
    }
    return true;
}

bool BuildOutput::CopyTarget(std::string* error) {
    const std::optional<std::string> source = builder::SqlitePath(m_target);
    const std::optional<std::string> copy = builder::SqlitePath(m_temporary);
    if (!source || !copy) {
        *error = "invalid file name";
        return false;
    }
    try {
        SqliteDb target;
        target.open(*source, /*create=*/false);
        // A copy through SQLite takes the rows still in the target's write-ahead log too.
        SqliteStatement vacuum = target.prepare("vacuum into ?1;");
        vacuum.bind(1, *copy);
        vacuum.execDML();
    } catch (const SqliteError& failure) {
        *error = SqliteFailure(failure);
        RemoveWithCompanions(m_temporary);
        return false;
    }
    m_copiedTarget = true;
    return true;
}

bool BuildOutput::PutInPlace(const std::function<void()>& release, const std::function<void()>& reopen,
                             std::string* error) {
    // Books and game databases are write-ahead-log files, as every reader of them expects.
    try {
        m_db.exec("PRAGMA journal_mode = WAL;");
    } catch (const SqliteError& failure) {
        *error = SqliteFailure(failure);
        return false;
    }
    // Closing the last connection folds the write-ahead log into the file and removes it.
    m_db.close();
    if (!builder::SyncFile(m_temporary, error)) return false;
    release();
    // A log the target still has must not be taken for the new file's: fold it into the old file
    // first, so the old book stays whole up to the rename, then drop it.
    if (builder::FileExists(m_target + "-wal")) {
        if (const std::optional<std::string> path = builder::SqlitePath(m_target)) {
            try {
                SqliteDb old;
                old.open(*path, /*create=*/false);
                old.exec("PRAGMA wal_checkpoint(TRUNCATE);");
            } catch (const SqliteError&) {
                // The old file is replaced anyway; its log only has to go.
            }
        }
    }
    builder::RemoveFile(m_target + "-wal");
    builder::RemoveFile(m_target + "-shm");
    const bool renamed = builder::RenameFile(m_temporary, m_target, error);
    reopen();
    if (renamed) m_temporary.clear();
    return renamed;
}

void BuildOutput::Discard() {
    m_db.close();
    if (!m_temporary.empty()) RemoveWithCompanions(m_temporary);
    m_temporary.clear();
}
