#include "vyn/engine/tables/disk_database_data.h"

#include <algorithm>

#include "vyn/engine/exceptions.h"
#include "vyn/engine/records/base_session.h"
#include "vyn/engine/tables/cursor.h"
#include "vyn/engine/tables/disk_table_data.h"

namespace vyn {

TVDBDiskDatabaseData::TVDBDiskDatabaseData(const std::string& fileName, platform::RetryClock& clock,
                                           platform::RandomSource& random, std::uint64_t cacheBytes)
    : m_clock(clock), m_random(random), m_cacheBytes(cacheBytes) {
    DatabaseFileName = fileName;
}

TVDBDiskDatabaseData::~TVDBDiskDatabaseData() {
    // The tables name the page manager: they go before it.
    m_tables.clear();
    try {
        CloseDatabase();
    } catch (const EVDBException&) {
        // Changes lost at the very end have nobody left to be told to.
    }
}

std::unique_ptr<TVDBDiskPageManager> TVDBDiskDatabaseData::NewPageManager() const {
    return std::make_unique<TVDBDiskPageManager>(m_clock, m_random, m_cacheBytes);
}

void TVDBDiskDatabaseData::ConnectSession(TVDBBaseSession& session) {
    std::lock_guard guard(Lock());
    if (!m_pageManager) {
        ReadOnly = session.ReadOnly;
        bool repairNeeded = false;
        OpenDatabase(session, session.Exclusive, repairNeeded);
        session.RepairNeeded = repairNeeded;
        session.MultiUser = MultiUser;
    }
    if (session.MultiUser != MultiUser)
        throw EVDBException(20235, "Cannot open database in multi-user and signle-user mode at the same time");
    if (MultiUser) {
        session.SessionId = m_activeSessions->MultiUserConnect();
        m_sessions.push_back(&session);
        return;
    }
    session.SessionId = 0;
    if (!m_singleUserConnected) {
        m_singleUserConnected = m_activeSessions->SingleUserConnect();
        // Another process holds the database: this one only reads it.
        if (!m_singleUserConnected) ReadOnly = true;
    }
    m_sessions.push_back(&session);
}

void TVDBDiskDatabaseData::DisconnectSession(TVDBBaseSession& session) {
    std::lock_guard guard(Lock());
    // A session whose connect failed holds no slot: releasing its stale number, or the process's
    // single-user claim, would take them from the sessions still connected.
    if (std::find(m_sessions.begin(), m_sessions.end(), &session) == m_sessions.end()) return;
    if (MultiUser && m_activeSessions) m_activeSessions->MultiUserDisconnect(session.SessionId);
    if (m_sessions.size() == 1 && m_singleUserConnected && m_activeSessions) {
        m_activeSessions->SingleUserDisconnect();
        m_singleUserConnected = false;
    }
    std::erase(m_sessions, &session);
    if (!m_sessions.empty()) return;
    if (session.InTransaction) {
        TVDBDatabaseData::Rollback(session.SessionId);
        session.InTransaction = false;
    }
    m_tables.clear();
    CloseDatabase();
}

void TVDBDiskDatabaseData::OpenDatabase(TVDBBaseSession& session, bool exclusive, bool& repairNeeded) {
    std::lock_guard guard(Lock());
    m_pageManager = NewPageManager();
    MultiUser = session.MultiUser;
    try {
        bool readOnly = ReadOnly;
        m_pageManager->OpenDatabase(DatabaseFileName, Password, readOnly, repairNeeded, exclusive, MultiUser);
        ReadOnly = readOnly;
        Password = m_pageManager->GetPassword();
        PageSize = m_pageManager->PageSize();
        PagesPerExtent = m_pageManager->GetDbHeader().PagesPerExtent;
        m_systemDirectory = std::make_unique<TVDBSystemDirectory>(*m_pageManager);
        m_systemDirectory->LoadDirectory();
        m_activeSessions = std::make_unique<TVDBActiveSessionsFile>(*m_pageManager);
        m_activeSessions->OpenFile(m_systemDirectory->GetFileFirstPageNo(dbftActiveSessionsList));
        MaxConnections = m_activeSessions->MaxConnections();
        m_tableList = std::make_unique<TVDBTableListFile>(*m_pageManager);
        m_tableList->OpenFile(m_systemDirectory->GetFileFirstPageNo(dbftTablesList));
        m_tableList->Load();
        m_lockManager =
            std::make_unique<TVDBDatabaseTableLockManager>(MaxConnections, *m_pageManager, m_clock, m_random);
    } catch (...) {
        try {
            CloseDatabase();
        } catch (const EVDBException&) {
            // The failure of opening is the one to report.
        }
        throw;
    }
}

void TVDBDiskDatabaseData::CloseDatabase() {
    std::lock_guard guard(Lock());
    m_systemDirectory.reset();
    m_tableList.reset();
    m_activeSessions.reset();
    m_lockManager.reset();
    m_singleUserConnected = false;
    const std::unique_ptr<TVDBDiskPageManager> pages = std::move(m_pageManager);
    if (!pages) return;
    pages->CloseDatabase();
    // Raises when a session's changes were neither committed nor rolled back; the file is closed.
    pages->FreePages();
}

void TVDBDiskDatabaseData::CreateDatabase() {
    std::lock_guard guard(Lock());
    auto pages = NewPageManager();
    try {
        pages->CreateAndOpenDatabase(DatabaseFileName, Password, PageSize, PagesPerExtent);
        TVDBSystemDirectory directory(*pages);
        directory.CreateDirectory();
        TVDBActiveSessionsFile sessions(*pages);
        const int32_t sessionsPage = sessions.CreateFile(MaxConnections);
        TVDBTableListFile list(*pages);
        const int32_t listPage = list.CreateFile();
        directory.CreateFile(dbftActiveSessionsList, sessionsPage);
        directory.CreateFile(dbftTablesList, listPage);
        directory.SaveDirectory();
        pages->ApplyChanges(kSystemSession);
    } catch (...) {
        pages->CancelChanges(kSystemSession);
        pages->CloseDatabase();
        throw;
    }
    pages->CloseDatabase();
}

TVDBTableData& TVDBDiskDatabaseData::CreateTableData(TVDBCursor& cursor) {
    std::lock_guard guard(Lock());
    if (!m_pageManager) throw EVDBException(20129, "Pointer is nil");
    return AddTableData(std::make_unique<TVDBDiskTableData>(*this, cursor.TableName));
}

TVDBTableListFile& TVDBDiskDatabaseData::TableList(int32_t code) const {
    if (!m_tableList) throw EVDBException(code, "Pointer is nil");
    return *m_tableList;
}

void TVDBDiskDatabaseData::AddTable(int32_t tableId, const std::string& name, int32_t metadataPage,
                                    int32_t mostUpdatedPage, int32_t locksPage) {
    std::lock_guard guard(Lock());
    TVDBTableListFile& list = TableList(20129);
    list.AddTable(tableId, name, metadataPage, mostUpdatedPage, locksPage);
    list.Save();
}

void TVDBDiskDatabaseData::OpenTable(const std::string& name, int32_t& tableId, int32_t& metadataPage,
                                     int32_t& mostUpdatedPage, int32_t& locksPage) {
    std::lock_guard guard(Lock());
    TableList(20129).OpenTable(name, tableId, metadataPage, mostUpdatedPage, locksPage);
}

void TVDBDiskDatabaseData::RemoveTable(const std::string& name) {
    std::lock_guard guard(Lock());
    TVDBTableListFile& list = TableList(20130);
    list.RemoveTable(name);
    list.Save();
}

void TVDBDiskDatabaseData::RenameTable(const std::string& oldName, const std::string& newName) {
    std::lock_guard guard(Lock());
    TVDBTableListFile& list = TableList(20131);
    list.RenameTable(oldName, newName);
    list.Save();
}

void TVDBDiskDatabaseData::GetTablesList(std::vector<std::string>& names) {
    std::lock_guard guard(Lock());
    TableList(20129).GetTablesList(names);
}

bool TVDBDiskDatabaseData::LockTables() {
    TVDBDiskPageManager* pages = m_pageManager.get();
    if (!pages || !pages->TryUsingTimeOut(kLockTries, kLockPause, [pages] { return pages->LockTables(); }))
        throw EVDBException(20210, "Database tables are locked");
    return true;
}

bool TVDBDiskDatabaseData::UnlockTables() {
    if (!m_pageManager || !m_pageManager->UnlockTables()) throw EVDBException(20211, "Cannot unlock database tables");
    return true;
}

int32_t TVDBDiskDatabaseData::GetDBFileConnectionsCount() {
    if (!m_activeSessions) throw EVDBException(10485, "Nil pointer occured");
    return m_activeSessions->GetDBFileConnectionsCount();
}

void TVDBDiskDatabaseData::TruncateDatabase() {
    if (!m_pageManager) throw EVDBException(20129, "Pointer is nil");
    m_pageManager->TruncateDatabase();
}

int32_t TVDBDiskDatabaseData::GetNewObjectId() {
    std::lock_guard guard(Lock());
    if (!m_pageManager) throw EVDBException(30399, "Error - database file is not opened.");
    return m_pageManager->GetNextObjectID();
}

void TVDBDiskDatabaseData::Commit(int32_t sessionId, bool flush) {
    std::lock_guard guard(Lock());
    if (MultiUser && m_lockManager && !m_lockManager->AddRWLocksBeforeCommit(sessionId))
        throw EVDBException(20233, "Cannot commit changes. Locks of modified tables failed");
    TVDBDatabaseData::Commit(sessionId, flush);
    if (flush) FlushBuffers();
    if (MultiUser && m_lockManager) m_lockManager->ClearTransactionLocks(sessionId);
}

void TVDBDiskDatabaseData::Rollback(int32_t sessionId) {
    std::lock_guard guard(Lock());
    if (MultiUser && m_lockManager) m_lockManager->ClearTransactionLocks(sessionId);
    TVDBDatabaseData::Rollback(sessionId);
}

void TVDBDiskDatabaseData::FlushBuffers() {
    if (m_pageManager) m_pageManager->DatabaseFile().FlushFileBuffers();
}

}  // namespace vyn
