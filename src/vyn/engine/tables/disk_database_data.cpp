#include "vyn/engine/tables/disk_database_data.h"

#include <algorithm>

#include "vyn/engine/exceptions.h"
#include "vyn/engine/records/base_session.h"
#include "vyn/engine/tables/cursor.h"
#include "vyn/engine/tables/disk_table_data.h"

namespace vyn {

TVDBDiskDatabaseData::TVDBDiskDatabaseData(const std::string& fileName, platform::RetryClock& clock,
                                           platform::RandomSource& random, std::uint64_t cacheBytes)
    : clock_(clock), random_(random), cacheBytes_(cacheBytes) {
    DatabaseFileName = fileName;
}

TVDBDiskDatabaseData::~TVDBDiskDatabaseData() {
    // The tables name the page manager: they go before it.
    tables_.clear();
    CloseDatabase();
}

std::unique_ptr<TVDBDiskPageManager> TVDBDiskDatabaseData::NewPageManager() const {
    return std::make_unique<TVDBDiskPageManager>(clock_, random_, cacheBytes_);
}

void TVDBDiskDatabaseData::ConnectSession(TVDBBaseSession& session) {
    std::lock_guard guard(Lock());
    if (!pageManager_) {
        ReadOnly = session.ReadOnly;
        bool repairNeeded = false;
        OpenDatabase(session, session.Exclusive, repairNeeded);
        session.RepairNeeded = repairNeeded;
        session.MultiUser = MultiUser;
    }
    if (session.MultiUser != MultiUser)
        throw EVDBException(20235, "Cannot open database in multi-user and signle-user mode at the same time");
    if (MultiUser) {
        session.SessionId = activeSessions_->MultiUserConnect();
        sessions_.push_back(&session);
        return;
    }
    session.SessionId = 0;
    if (!singleUserConnected_) {
        singleUserConnected_ = activeSessions_->SingleUserConnect();
        // Another process holds the database: this one only reads it.
        if (!singleUserConnected_) ReadOnly = true;
    }
    sessions_.push_back(&session);
}

void TVDBDiskDatabaseData::DisconnectSession(TVDBBaseSession& session) {
    std::lock_guard guard(Lock());
    // A session whose connect failed holds no slot: releasing its stale number, or the process's
    // single-user claim, would take them from the sessions still connected.
    if (std::find(sessions_.begin(), sessions_.end(), &session) == sessions_.end()) return;
    if (MultiUser && activeSessions_) activeSessions_->MultiUserDisconnect(session.SessionId);
    if (sessions_.size() == 1 && singleUserConnected_ && activeSessions_) {
        activeSessions_->SingleUserDisconnect();
        singleUserConnected_ = false;
    }
    std::erase(sessions_, &session);
    if (!sessions_.empty()) return;
    if (session.InTransaction) {
        TVDBDatabaseData::Rollback(session.SessionId);
        session.InTransaction = false;
    }
    tables_.clear();
    CloseDatabase();
}

void TVDBDiskDatabaseData::OpenDatabase(TVDBBaseSession& session, bool exclusive, bool& repairNeeded) {
    std::lock_guard guard(Lock());
    pageManager_ = NewPageManager();
    MultiUser = session.MultiUser;
    try {
        bool readOnly = ReadOnly;
        pageManager_->OpenDatabase(DatabaseFileName, Password, readOnly, repairNeeded, exclusive, MultiUser);
        ReadOnly = readOnly;
        Password = pageManager_->GetPassword();
        PageSize = pageManager_->PageSize();
        PagesPerExtent = pageManager_->GetDbHeader().PagesPerExtent;
        systemDirectory_ = std::make_unique<TVDBSystemDirectory>(*pageManager_);
        systemDirectory_->LoadDirectory();
        activeSessions_ = std::make_unique<TVDBActiveSessionsFile>(*pageManager_);
        activeSessions_->OpenFile(systemDirectory_->GetFileFirstPageNo(dbftActiveSessionsList));
        MaxConnections = activeSessions_->MaxConnections();
        tableList_ = std::make_unique<TVDBTableListFile>(*pageManager_);
        tableList_->OpenFile(systemDirectory_->GetFileFirstPageNo(dbftTablesList));
        tableList_->Load();
        lockManager_ = std::make_unique<TVDBDatabaseTableLockManager>(MaxConnections, *pageManager_, clock_, random_);
    } catch (...) {
        CloseDatabase();
        throw;
    }
}

void TVDBDiskDatabaseData::CloseDatabase() {
    std::lock_guard guard(Lock());
    systemDirectory_.reset();
    tableList_.reset();
    activeSessions_.reset();
    lockManager_.reset();
    singleUserConnected_ = false;
    if (pageManager_) pageManager_->CloseDatabase();
    pageManager_.reset();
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
    if (!pageManager_) throw EVDBException(20129, "Pointer is nil");
    return AddTableData(std::make_unique<TVDBDiskTableData>(*this, cursor.TableName));
}

TVDBTableListFile& TVDBDiskDatabaseData::TableList(int32_t code) const {
    if (!tableList_) throw EVDBException(code, "Pointer is nil");
    return *tableList_;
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
    TVDBDiskPageManager* pages = pageManager_.get();
    if (!pages || !pages->TryUsingTimeOut(kLockTries, kLockPause, [pages] { return pages->LockTables(); }))
        throw EVDBException(20210, "Database tables are locked");
    return true;
}

bool TVDBDiskDatabaseData::UnlockTables() {
    if (!pageManager_ || !pageManager_->UnlockTables()) throw EVDBException(20211, "Cannot unlock database tables");
    return true;
}

int32_t TVDBDiskDatabaseData::GetDBFileConnectionsCount() {
    if (!activeSessions_) throw EVDBException(10485, "Nil pointer occured");
    return activeSessions_->GetDBFileConnectionsCount();
}

void TVDBDiskDatabaseData::TruncateDatabase() {
    if (!pageManager_) throw EVDBException(20129, "Pointer is nil");
    pageManager_->TruncateDatabase();
}

int32_t TVDBDiskDatabaseData::GetNewObjectId() {
    std::lock_guard guard(Lock());
    if (!pageManager_) throw EVDBException(30399, "Error - database file is not opened.");
    return pageManager_->GetNextObjectID();
}

void TVDBDiskDatabaseData::Commit(int32_t sessionId, bool flush) {
    std::lock_guard guard(Lock());
    if (MultiUser && lockManager_ && !lockManager_->AddRWLocksBeforeCommit(sessionId))
        throw EVDBException(20233, "Cannot commit changes. Locks of modified tables failed");
    TVDBDatabaseData::Commit(sessionId, flush);
    if (flush) FlushBuffers();
    if (MultiUser && lockManager_) lockManager_->ClearTransactionLocks(sessionId);
}

void TVDBDiskDatabaseData::Rollback(int32_t sessionId) {
    std::lock_guard guard(Lock());
    if (MultiUser && lockManager_) lockManager_->ClearTransactionLocks(sessionId);
    TVDBDatabaseData::Rollback(sessionId);
}

void TVDBDiskDatabaseData::FlushBuffers() {
    if (pageManager_) pageManager_->DatabaseFile().FlushFileBuffers();
}

}  // namespace vyn
