#include "vyn/engine/tables/local_session.h"

#include <algorithm>

#include "platform/random_source.h"
#include "platform/retry_clock.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/tables/disk_database_data.h"
#include "vyn/engine/values/collation.h"

namespace vyn {

namespace {

constexpr const char* kMemoryDatabase = "MEMORY";
constexpr const char* kTemporaryDatabase = "TEMP";

}  // namespace

TVDBDatabaseDataList::~TVDBDatabaseDataList() { Clear(); }

TVDBDatabaseData& TVDBDatabaseDataList::Add(std::unique_ptr<TVDBDatabaseData> data) {
    std::lock_guard guard(m_lock);
    m_items.push_back(std::move(data));
    return *m_items.back();
}

void TVDBDatabaseDataList::Remove(TVDBDatabaseData& data) {
    std::unique_ptr<TVDBDatabaseData> removed;
    std::lock_guard guard(m_lock);
    const auto found =
        std::find_if(m_items.begin(), m_items.end(), [&](const auto& held) { return held.get() == &data; });
    if (found == m_items.end()) return;
    removed = std::move(*found);
    m_items.erase(found);
}

size_t TVDBDatabaseDataList::Count() {
    std::lock_guard guard(m_lock);
    return m_items.size();
}

TVDBDatabaseData& TVDBDatabaseDataList::Get(size_t index) {
    std::lock_guard guard(m_lock);
    return *m_items.at(index);
}

void TVDBDatabaseDataList::Clear() {
    std::lock_guard guard(m_lock);
    while (!m_items.empty()) m_items.pop_back();
}

TVDBDatabaseDataList& DBDataList() {
    static TVDBDatabaseDataList list;
    return list;
}

TVDBLocalSession::TVDBLocalSession()
    : TVDBLocalSession(platform::systemRetryClock(), platform::processRandomSource()) {}

TVDBLocalSession::TVDBLocalSession(platform::RetryClock& clock, platform::RandomSource& random)
    : m_clock(clock), m_random(random) {
    Kind = "Local";
}

TVDBLocalSession::~TVDBLocalSession() {
    try {
        SetConnected(false);
    } catch (const EVDBException&) {
        // A file that cannot be closed cleanly still lets the session go.
    }
}

bool TVDBLocalSession::IsAppropriateDatabaseData(const TVDBDatabaseData& data) const {
    if (DatabaseName == kMemoryDatabase || DatabaseName == kTemporaryDatabase)
        return UpperCaseAnsi(data.DatabaseFileName) == DatabaseName;
    return UpperCaseAnsi(data.DatabaseFileName) == UpperCaseAnsi(DatabaseFileName) &&
           UpperCaseAnsi(data.SessionName) == UpperCaseAnsi(SessionName);
}

TVDBDatabaseData* TVDBLocalSession::FindDatabaseData() const {
    TVDBDatabaseDataList& list = DBDataList();
    std::lock_guard guard(list.Lock());
    for (size_t i = 0; i < list.Count(); ++i)
        if (IsAppropriateDatabaseData(list.Get(i))) return &list.Get(i);
    return nullptr;
}

void TVDBLocalSession::RequireDiskDatabase() const {
    if (DatabaseName == kMemoryDatabase)
        throw EVDBException(30530, "Cannot open database 'MEMORY': in-memory databases are not supported");
    if (DatabaseName == kTemporaryDatabase)
        throw EVDBException(30531, "Cannot open database 'TEMP': temporary databases are not supported");
}

TVDBDatabaseData& TVDBLocalSession::CreateDatabaseData() {
    RequireDiskDatabase();
    auto data = std::make_unique<TVDBDiskDatabaseData>(DatabaseFileName, m_clock, m_random);
    data->ReadOnly = ReadOnly;
    data->MaxConnections = MaxConnections;
    data->Password = Password;
    data->PageSize = PageSize;
    data->PagesPerExtent = PageCountInExtent;
    data->SessionName = SessionName;
    return DBDataList().Add(std::move(data));
}

TVDBDatabaseData& TVDBLocalSession::FindOrCreateDatabaseData() {
    std::lock_guard guard(DBDataList().Lock());
    if (TVDBDatabaseData* found = FindDatabaseData()) return *found;
    return CreateDatabaseData();
}

TVDBDiskDatabaseData* TVDBLocalSession::DiskData() const { return dynamic_cast<TVDBDiskDatabaseData*>(m_databaseData); }

void TVDBLocalSession::ReleaseDatabaseData() {
    TVDBDiskDatabaseData* disk = DiskData();
    m_databaseData = nullptr;
    if (disk && disk->SessionCount() == 0) DBDataList().Remove(*disk);
}

void TVDBLocalSession::SetConnected(bool value) {
    if (value == GetConnected()) return;
    std::lock_guard guard(DBDataList().Lock());
    if (!value) {
        // The database data forgets the session even when closing the file fails.
        try {
            m_databaseData->DisconnectSession(*this);
        } catch (...) {
            ReleaseDatabaseData();
            throw;
        }
        ReleaseDatabaseData();
        return;
    }
    m_databaseData = &FindOrCreateDatabaseData();
    m_databaseData->ConnectSession(*this);
    ReadOnly = m_databaseData->ReadOnly;
    if (TVDBDiskDatabaseData* disk = DiskData()) {
        // Encrypted files are refused while the file is opened, so no password is compared here.
        Password = disk->Password;
        PageSize = disk->PageSize;
        PageCountInExtent = disk->PagesPerExtent;
        MaxConnections = disk->MaxConnections;
    }
}

void TVDBLocalSession::CreateDatabase() {
    std::lock_guard guard(DBDataList().Lock());
    if (FindDatabaseData()) throw EVDBException(20092, "Cannot create database. Database is already open");
    auto& created = static_cast<TVDBDiskDatabaseData&>(CreateDatabaseData());
    m_databaseData = &created;
    try {
        created.CreateDatabase();
    } catch (...) {
        ReleaseDatabaseData();
        throw;
    }
    ReleaseDatabaseData();
}

TVDBDatabaseData& TVDBLocalSession::Connected() const {
    if (!m_databaseData) throw EVDBException(30532, "Session is not connected to database '%s'", {DatabaseFileName});
    return *m_databaseData;
}

template <typename Operation>
auto TVDBLocalSession::WithConnection(Operation operation) {
    if (GetConnected()) return operation(*m_databaseData);
    SetConnected(true);
    try {
        auto result = operation(*m_databaseData);
        SetConnected(false);
        return result;
    } catch (...) {
        SetConnected(false);
        throw;
    }
}

void TVDBLocalSession::GetTablesList(std::vector<std::string>& names) {
    WithConnection([&](TVDBDatabaseData& data) {
        data.GetTablesList(names);
        return true;
    });
}

bool TVDBLocalSession::TableExists(const std::string& name) {
    return WithConnection([&](TVDBDatabaseData& data) { return data.TableExists(name); });
}

void TVDBLocalSession::RequireTransaction() const {
    if (!InTransaction) throw EVDBException(20229, "Database is not in transaction. Cannot perform operation");
}

void TVDBLocalSession::Commit(bool flush) {
    RequireTransaction();
    Connected().Commit(SessionId, flush);
    InTransaction = false;
}

void TVDBLocalSession::Rollback() {
    RequireTransaction();
    Connected().Rollback(SessionId);
    InTransaction = false;
}

void TVDBLocalSession::FlushBuffers() { Connected().FlushBuffers(); }

void TVDBLocalSession::TruncateDatabase() {
    if (TVDBDiskDatabaseData* disk = DiskData()) disk->TruncateDatabase();
}

int32_t TVDBLocalSession::GetDBFileConnectionsCount() {
    TVDBDiskDatabaseData* disk = DiskData();
    return disk ? disk->GetDBFileConnectionsCount() : 0;
}

}  // namespace vyn
