// One process's share of a database file that several processes open at once: the file opened
// for shared access, its active sessions file, table list and table lock manager. The table lock
// tests and their second process (lock_peer) meet through it.
#pragma once

#include <memory>
#include <string>

#include "platform/random_source.h"
#include "platform/retry_clock.h"
#include "vyn/engine/disk_page_manager.h"
#include "vyn/engine/system_directory.h"
#include "vyn/engine/tables/session_files.h"
#include "vyn/engine/tables/table_lock_manager.h"

namespace vyn::testing {

class SharedDatabase {
public:
    SharedDatabase(const std::string& path, platform::RetryClock& clock, platform::RandomSource& random)
        : pages_(clock, random, 16ull << 20) {
        bool readOnly = false, repairNeeded = false, multiUser = true;
        pages_.OpenDatabase(path, TVDBPassword{}, readOnly, repairNeeded, false, multiUser);
        TVDBSystemDirectory directory(pages_);
        directory.LoadDirectory();
        Sessions.OpenFile(directory.GetFileFirstPageNo(dbftActiveSessionsList));
        tables_.OpenFile(directory.GetFileFirstPageNo(dbftTablesList));
        tables_.Load();
        Locks = std::make_unique<TVDBDatabaseTableLockManager>(Sessions.MaxConnections(), pages_, clock, random);
    }
    ~SharedDatabase() {
        Sessions.CloseFile();
        pages_.CloseDatabase();
    }
    std::unique_ptr<TVDBTableLocksFile> OpenTableLocks(const std::string& table) {
        int32_t id, metadata, mostUpdated, locks;
        tables_.OpenTable(table, id, metadata, mostUpdated, locks);
        auto file = std::make_unique<TVDBTableLocksFile>(pages_);
        file->OpenFile(locks);
        return file;
    }
    TVDBDiskPageManager& Pages() { return pages_; }

    TVDBActiveSessionsFile Sessions{pages_};
    std::unique_ptr<TVDBDatabaseTableLockManager> Locks;

private:
    TVDBDiskPageManager pages_;
    TVDBTableListFile tables_{pages_};
};

}  // namespace vyn::testing
