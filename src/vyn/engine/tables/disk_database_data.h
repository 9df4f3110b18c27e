// The database data of one database file: owns the page manager of the file and the database's
// system files (directory, active sessions, table list) while any session is connected, and makes
// the disk table data of its tables. A created database is left closed; connecting opens it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/random_source.h"
#include "platform/retry_clock.h"
#include "vyn/engine/disk_page_manager.h"
#include "vyn/engine/system_directory.h"
#include "vyn/engine/tables/database_data.h"
#include "vyn/engine/tables/session_files.h"
#include "vyn/engine/tables/table_lock_manager.h"

namespace vyn {

class TVDBDiskDatabaseData : public TVDBDatabaseData {
public:
    TVDBDiskDatabaseData(const std::string& fileName, platform::RetryClock& clock, platform::RandomSource& random,
                         std::uint64_t cacheBytes = 64ull << 20);
    ~TVDBDiskDatabaseData() override;

    // Opens the database on the first connection. Multi-user: the session's number is a free slot
    // of the active sessions file (20094 when none is left). Single-user: session 0, and the
    // database goes on read-only when another process is connected. Raises 20235 when the
    // session's multi-user setting differs from the open database's.
    void ConnectSession(TVDBBaseSession& session) override;
    void DisconnectSession(TVDBBaseSession& session) override;
    void GetTablesList(std::vector<std::string>& names) override;
    // Creates the file with its system files; the database is left closed.
    void CreateDatabase();
    TVDBTableData& CreateTableData(TVDBCursor& cursor) override;
    int32_t GetNewObjectId() override;
    platform::RandomSource& Random() override { return m_random; }
    // The waits of the database's lock retries.
    platform::RetryClock& Clock() { return m_clock; }
    // Multi-user: the tables the session changed take their read-write locks first (20233 when
    // refused), and the transaction's locks are reshaped afterwards.
    void Commit(int32_t sessionId, bool flush) override;
    void Rollback(int32_t sessionId) override;
    void FlushBuffers() override;

    void OpenDatabase(TVDBBaseSession& session, bool exclusive, bool& repairNeeded);
    // Closes the file and frees the page manager; changes a session left neither committed nor
    // rolled back are lost, and that is raised (20097) once the database is closed.
    void CloseDatabase();

    void AddTable(int32_t tableId, const std::string& name, int32_t metadataPage, int32_t mostUpdatedPage,
                  int32_t locksPage);
    // Raises 20129 while no table list is open; the list raises for an unknown name.
    void OpenTable(const std::string& name, int32_t& tableId, int32_t& metadataPage, int32_t& mostUpdatedPage,
                   int32_t& locksPage);
    void RemoveTable(const std::string& name);
    void RenameTable(const std::string& oldName, const std::string& newName);
    // The database-wide tables lock of the file, with the engine's bounded retry (20210, 20211).
    bool LockTables();
    bool UnlockTables();
    int32_t GetDBFileConnectionsCount();
    // Cuts the free pages off the end of the open file (20129 while closed).
    void TruncateDatabase();

    TVDBDiskPageManager* DiskPageManager() const { return m_pageManager.get(); }
    // The table and record locks of the sessions while the database is open.
    TVDBDatabaseTableLockManager* LockManager() const { return m_lockManager.get(); }
    bool IsOpen() const { return m_pageManager != nullptr; }

    TVDBPassword Password;
    int32_t MaxConnections = 500;
    int32_t PageSize = 4096;
    int32_t PagesPerExtent = 8;

protected:
    TVDBPageManager* PageManager() const override { return m_pageManager.get(); }

private:
    std::unique_ptr<TVDBDiskPageManager> NewPageManager() const;
    TVDBTableListFile& TableList(int32_t code) const;

    platform::RetryClock& m_clock;
    platform::RandomSource& m_random;
    std::uint64_t m_cacheBytes;
    std::unique_ptr<TVDBDiskPageManager> m_pageManager;
    std::unique_ptr<TVDBSystemDirectory> m_systemDirectory;
    std::unique_ptr<TVDBActiveSessionsFile> m_activeSessions;
    std::unique_ptr<TVDBTableListFile> m_tableList;
    std::unique_ptr<TVDBDatabaseTableLockManager> m_lockManager;
    bool m_singleUserConnected = false;
};

}  // namespace vyn
