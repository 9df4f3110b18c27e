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
        : m_pages(clock, random, 16ull << 20) {
        bool readOnly = false, repairNeeded = false, multiUser = true;
        m_pages.OpenDatabase(path, TVDBPassword{}, readOnly, repairNeeded, false, multiUser);
        TVDBSystemDirectory directory(m_pages);
        directory.LoadDirectory();
        Sessions.OpenFile(directory.GetFileFirstPageNo(dbftActiveSessionsList));
        m_tables.OpenFile(directory.GetFileFirstPageNo(dbftTablesList));
        m_tables.Load();
        Locks = std::make_unique<TVDBDatabaseTableLockManager>(Sessions.MaxConnections(), m_pages, clock, random);
    }
    ~SharedDatabase() {
        Sessions.CloseFile();
        m_pages.CloseDatabase();
    }
    std::unique_ptr<TVDBTableLocksFile> OpenTableLocks(const std::string& table) {
        int32_t id, metadata, mostUpdated, locks;
        m_tables.OpenTable(table, id, metadata, mostUpdated, locks);
        auto file = std::make_unique<TVDBTableLocksFile>(m_pages);
        file->OpenFile(locks);
        return file;
    }
    TVDBDiskPageManager& Pages() { return m_pages; }

    TVDBActiveSessionsFile Sessions{m_pages};
    std::unique_ptr<TVDBDatabaseTableLockManager> Locks;

private:
    TVDBDiskPageManager m_pages;
    TVDBTableListFile m_tables{m_pages};
};

}  // namespace vyn::testing
