#include "book/build_output.h"

#include <cstring>
#include <optional>
#include <string>

#include "book/book_check_memory.h"
#include "book/builder_files.h"
#include "book/builder_texts.h"
#include "platform/file_replacement.h"
#include "platform/positioned_file.h"
#include "platform/safe_file_writer.h"

namespace {

// "<output>.building" is the run's claim on the output; each run's temporary file is
// "<output>.building-" with six characters of its own after it, so the next run can tell and
// remove what a killed run left.
constexpr const char* kClaimSuffix = ".building";
constexpr const char* kTemporaryTag = ".building-";
constexpr std::size_t kUniqueLength = 6;

void RemoveWithCompanions(const std::string& gbkPath) {
    builder::RemoveFile(gbkPath);
    builder::RemoveFile(gbkPath + "-wal");
    builder::RemoveFile(gbkPath + "-shm");
}

std::string SqliteFailure(const SqliteError& error) { return error.what(); }

std::string FolderOf(const std::string& gbkPath) {
    const std::size_t slash = gbkPath.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : gbkPath.substr(0, slash == 0 ? 1 : slash);
}

// Removes the temporary files of earlier runs on the target that were killed; only the holder of
// the claim calls it, so none of them is being written.
void RemoveLeftTemporaries(const std::string& gbkTarget) {
    builder::RemoveFile(gbkTarget + kClaimSuffix + "-wal");
    builder::RemoveFile(gbkTarget + kClaimSuffix + "-shm");
    const std::string folder = FolderOf(gbkTarget);
    const std::size_t slash = gbkTarget.find_last_of('/');
    const std::string prefix = (slash == std::string::npos ? gbkTarget : gbkTarget.substr(slash + 1)) + kTemporaryTag;
    for (const std::string& name : builder::ListFolder(folder).files) {
        if (name.size() == prefix.size() + kUniqueLength && name.compare(0, prefix.size(), prefix) == 0)
            RemoveWithCompanions(folder + "/" + name);
    }
}

// Creates an empty file of a name no other run has (SQLite takes an empty file as a new
// database) and answers its GBK path.
std::optional<std::string> CreateTemporary(const std::string& gbkTarget, std::string* error) {
    const std::optional<std::filesystem::path> osTarget = builder::OsPath(gbkTarget);
    if (!osTarget) {
        *error = "invalid file name";
        return std::nullopt;
    }
    int failure = 0;
    const std::string made = platform::createUniqueFile(osTarget->string() + kTemporaryTag, failure);
    if (made.empty()) {
        *error = std::strerror(failure);
        return std::nullopt;
    }
    return gbkTarget + kTemporaryTag + made.substr(made.size() - kUniqueLength);
}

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
    m_copiedTarget = false;
    const std::optional<std::filesystem::path> claimFile = builder::OsPath(gbkTarget + kClaimSuffix);
    if (!claimFile || !builder::SqlitePath(gbkTarget)) {
        *error = "invalid file name";
        return false;
    }
    switch (m_claim.Take(*claimFile, error)) {
        case platform::FileClaim::Outcome::Taken:
            break;
        case platform::FileClaim::Outcome::Busy:
            *error = builder_texts::kOutputBeingBuilt;
            return false;
        case platform::FileClaim::Outcome::Failed:
            return false;
    }
    // A device, FIFO or folder at the name is refused before the run, which could take minutes,
    // rather than at the rename that ends it.
    const std::optional<std::filesystem::path> osTarget = builder::OsPath(gbkTarget);
    if (const std::optional<std::string> why = osTarget ? platform::WhyNotReplaceable(*osTarget) : std::nullopt) {
        *error = *why;
        m_claim.Release();
        return false;
    }
    RemoveLeftTemporaries(gbkTarget);
    const std::optional<std::string> temporary = CreateTemporary(gbkTarget, error);
    if (!temporary) {
        m_claim.Release();
        return false;
    }
    m_temporary = *temporary;
    const std::optional<std::string> path = builder::SqlitePath(m_temporary);
    if (keepTarget && builder::FileExists(gbkTarget) && !CopyTarget(error)) {
        Discard();
        return false;
    }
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
    if (!builder::SyncFile(m_temporary, error) || !GiveTargetsMode(error)) return false;
    const bool keepsSound = m_book && !m_copiedTarget && StampTemporary();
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
    // Before the book is opened again, so that its opening finds the verdict.
    if (renamed && keepsSound) KeepTargetSound();
    reopen();
    if (renamed) {
        m_temporary.clear();
        m_claim.Release();
    }
    return renamed;
}

// A book this program wrote carries the time of its last write to the nanosecond, so that any
// later write, stamped with the system's coarser clock, makes another version of it.
bool BuildOutput::StampTemporary() const {
    const std::optional<std::filesystem::path> temporary = builder::OsPath(m_temporary);
    return temporary && StampModified(temporary->string());
}

// The version as the rename left it (a rename changes the file's change time).
void BuildOutput::KeepTargetSound() const {
    const std::optional<std::filesystem::path> target = builder::OsPath(m_target);
    if (!target) return;
    if (const std::optional<BookFileVersion> version = SettledVersion(target->string(), target->string() + "-wal"))
        RememberSound(*version);
}

// The temporary file was made private to the run; in place it has the mode of the file it
// replaces (a book a group shares stays shared), or a new file's usual one.
bool BuildOutput::GiveTargetsMode(std::string* error) const {
    const std::optional<std::filesystem::path> temporary = builder::OsPath(m_temporary);
    const std::optional<std::filesystem::path> target = builder::OsPath(m_target);
    if (!temporary || !target) {
        *error = "invalid file name";
        return false;
    }
    if (const int failure = platform::GiveReplacedFilesMode(*temporary, *target)) {
        *error = std::strerror(failure);
        return false;
    }
    return true;
}

void BuildOutput::Discard() {
    m_db.close();
    if (!m_temporary.empty()) RemoveWithCompanions(m_temporary);
    m_temporary.clear();
    m_claim.Release();
}
