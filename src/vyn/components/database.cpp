#include "vyn/components/database.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "vyn/components/session.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/page_frame.h"
#include "vyn/engine/tables/disk_database_data.h"
#include "vyn/engine/tables/local_session.h"

namespace vyn {

namespace {

bool FileExists(const std::string& fileName) {
    std::error_code error;
    return !fileName.empty() && std::filesystem::is_regular_file(fileName, error);
}

}  // namespace

TVDBDatabase::TVDBDatabase(TComponent* owner) : TComponent(owner) {
    auto* owningSession = dynamic_cast<TVDBSession*>(owner);
    m_session = owningSession ? owningSession : &Session();
    m_sessionName = m_session->GetSessionName();
    m_session->AddDatabase(this);
    m_session->FreeNotification(this);
    AnnounceToOwner();
}

TVDBDatabase::~TVDBDatabase() {
    BeginDestroy();
    try {
        Close();
    } catch (const std::exception&) {
        // A file that cannot be closed cleanly does not keep the component alive.
    }
    LeaveSession();
}

void TVDBDatabase::LeaveSession() {
    if (!m_session) return;
    TVDBSession* session = std::exchange(m_session, nullptr);
    session->RemoveFreeNotification(this);
    session->RemoveDatabase(this);
}

void TVDBDatabase::SessionGone(TVDBSession& session) {
    if (&session != m_session) return;
    if (!session.IsDefault()) {
        try {
            Close();
        } catch (const std::exception&) {
        }
        m_sessionName.clear();
    }
    m_session->RemoveFreeNotification(this);
    m_session = nullptr;
}

void TVDBDatabase::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove && m_session && component == m_session) SessionGone(*m_session);
}

void TVDBDatabase::RequireNames() {
    CheckDatabaseName();
    CheckSessionName(true);
}

void TVDBDatabase::Open() {
    if (GetConnected()) return;
    RequireNames();
    if (HandleShared && OpenFromExistingDB()) return;
    TVDBSessionLock lock(*m_session);
    if (!m_temporary && !FileExists(m_databaseFileName))
        DatabaseErrorFmt("Database file '%s' does not exist", m_databaseFileName, this);
    ConnectHandle();
}

std::unique_ptr<TVDBLocalSession> TVDBDatabase::NewEngineSession(const char* failure) const {
    if (!m_session || !m_session->GetActive()) DatabaseError(failure, this);
    if (!EngineInitialized()) throw EVDBException(20007, "Database Engine is not initialized");
    auto engineSession = std::make_unique<TVDBLocalSession>();
    engineSession->DatabaseName = m_databaseName;
    engineSession->DatabaseFileName = m_databaseFileName;
    engineSession->Password.Text = Password;
    engineSession->Password.Algorithm = static_cast<uint8_t>(CryptoAlgorithm);
    engineSession->PageSize = PageSize;
    engineSession->PageCountInExtent = PageCountInExtent;
    engineSession->MaxConnections = MaxConnections;
    engineSession->ReadOnly = m_readOnly;
    engineSession->Exclusive = Exclusive;
    engineSession->MultiUser = MultiUser;
    if (MultiUser) engineSession->SessionName = m_sessionName;
    return engineSession;
}

void TVDBDatabase::CreateHandle() {
    m_ownHandle = NewEngineSession("Database open error");
    m_handle = m_ownHandle.get();
    m_acquiredHandle = false;
}

void TVDBDatabase::DestroyHandle() {
    if (!m_handle) return;
    std::unique_ptr<TVDBLocalSession> own = std::move(m_ownHandle);
    m_handle = nullptr;
    if (own) own->SetConnected(false);
}

void TVDBDatabase::ConnectHandle() {
    CreateHandle();
    try {
        m_handle->SetConnected(true);
        if (m_handle->RepairNeeded && !SilentMode) OfferRepair();
    } catch (...) {
        try {
            DestroyHandle();
        } catch (const std::exception&) {
            // The failure of opening is the one to report.
        }
        throw;
    }
    m_readOnly = m_handle->ReadOnly;
    CryptoAlgorithm = static_cast<TVDBCryptoAlgorithm>(m_handle->Password.Algorithm);
    PageSize = m_handle->PageSize;
    PageCountInExtent = m_handle->PageCountInExtent;
    MaxConnections = m_handle->MaxConnections;
    m_session->DBNotification(dbOpen, this);
}

void TVDBDatabase::OfferRepair() {
    auto* disk = dynamic_cast<TVDBDiskDatabaseData*>(m_handle->DatabaseData());
    const double version =
        disk && disk->DiskPageManager() ? disk->DiskPageManager()->GetDbHeader().Version : kFormatVersion;
    const bool accepted = version < kOldestCurrentVersion ? DoOnNeedConvert() : DoOnNeedRepair();
    if (!accepted) return;
    DestroyHandle();
    const bool repairing = m_repairing;
    m_repairing = true;
    std::string log;
    try {
        log = RepairDatabase();
    } catch (const std::exception&) {
        m_repairing = repairing;
        throw EVDBException(20238,
                            "Cannot convert database '%s' to the new format. Please report this problem to the "
                            "program's maintainers",
                            {m_databaseFileName});
    }
    m_repairing = repairing;
    if (!log.empty()) ShowPrompt(TPromptKind::Warning, log);
    CreateHandle();
    m_handle->SetConnected(true);
}

void TVDBDatabase::SetHandle(TVDBLocalSession* engineSession) {
    Close();
    if (!engineSession) return;
    RequireNames();
    if (!MadeInSession(engineSession)) DatabaseError("Database handle owned by a different session", this);
    m_handle = engineSession;
    m_acquiredHandle = true;
    m_session->DBNotification(dbOpen, this);
}

bool TVDBDatabase::MadeInSession(const TVDBLocalSession* engineSession) const {
    for (size_t i = 0; i < m_session->GetDatabaseCount(); ++i) {
        const TVDBDatabase* maker = m_session->GetDatabase(i);
        if (maker->m_ownHandle && maker->m_ownHandle.get() == engineSession) return true;
    }
    return false;
}

bool TVDBDatabase::OpenFromExistingDB() {
    TVDBLocalSession* shared = m_session->FindDatabaseHandle(m_databaseName);
    if (!shared) return false;
    m_handle = shared;
    m_acquiredHandle = true;
    return true;
}

void TVDBDatabase::CloseSharers() {
    if (!m_session || m_acquiredHandle) return;
    for (size_t i = 0; i < m_session->GetDatabaseCount(); ++i) {
        TVDBDatabase* other = m_session->GetDatabase(i);
        if (other != this && other->m_acquiredHandle && other->m_handle == m_handle) other->Close();
    }
}

void TVDBDatabase::Close() {
    if (!GetConnected()) return;
    if (m_session) m_session->DBNotification(dbClose, this);
    CloseDataSets();
    CloseSharers();
    m_refCount = 0;
    if (m_acquiredHandle) {
        m_handle = nullptr;
        m_acquiredHandle = false;
        return;
    }
    DestroyHandle();
}

void TVDBDatabase::AddDataSet(TVDBDataSetLink* dataSet) {
    if (dataSet && std::find(m_dataSets.begin(), m_dataSets.end(), dataSet) == m_dataSets.end())
        m_dataSets.push_back(dataSet);
}

void TVDBDatabase::RemoveDataSet(TVDBDataSetLink* dataSet) { std::erase(m_dataSets, dataSet); }

void TVDBDatabase::CloseDataSets() {
    // A dataset leaves the list when it disconnects; one that does not is taken out here, so the
    // loops end.
    auto disconnect = [this](TVDBDataSetLink* dataSet) {
        dataSet->Disconnect();
        RemoveDataSet(dataSet);
    };
    for (;;) {
        const auto query = std::find_if(m_dataSets.begin(), m_dataSets.end(), [](auto* d) { return d->IsQuery(); });
        if (query == m_dataSets.end()) break;
        disconnect(*query);
    }
    while (!m_dataSets.empty()) disconnect(m_dataSets.back());
}

void TVDBDatabase::CheckSessionName(bool required) {
    TVDBSession* found = required ? &Sessions().GetSessionByName(m_sessionName) : Sessions().FindSession(m_sessionName);
    if (found && found != m_session) {
        LeaveSession();
        m_session = found;
        found->AddDatabase(this);
        found->FreeNotification(this);
        try {
            ValidateName(m_databaseName);
        } catch (...) {
            m_databaseName.clear();
            throw;
        }
    }
    if (required && m_session) m_session->SetActive(true);
}

void TVDBDatabase::ValidateName(const std::string& name) {
    if (name.empty() || !m_session) return;
    TVDBSessionLock lock(*m_session);
    TVDBDatabase* other = m_session->FindDatabase(name);
    if (!other || other == this || (other->HandleShared && HandleShared)) return;
    if (!other->m_temporary || other->m_refCount != 0) DatabaseErrorFmt("Duplicate database name '%s'", name, this);
    delete other;
}

void TVDBDatabase::CheckDatabaseName() const {
    if (m_databaseName.empty() && !m_temporary) DatabaseError("Database name missing", this);
}

void TVDBDatabase::CheckActive() const {
    if (!GetConnected()) DatabaseError("Cannot perform this operation on a closed database", this);
}

void TVDBDatabase::CheckInactive() const {
    if (GetConnected()) DatabaseError("Cannot perform this operation on an open database", this);
}

void TVDBDatabase::SetDatabaseName(const std::string& name) {
    if (name == m_databaseName) return;
    CheckInactive();
    ValidateName(name);
    m_databaseName = name;
}

void TVDBDatabase::SetDatabaseFileName(const std::string& fileName) {
    if (fileName == m_databaseFileName) return;
    Close();
    m_databaseFileName = fileName;
}

void TVDBDatabase::SetSessionName(const std::string& name) {
    CheckInactive();
    if (name == m_sessionName) return;
    m_sessionName = name;
    if (!IsDestroying()) CheckSessionName(false);
}

void TVDBDatabase::SetKeepConnection(bool value) {
    if (value == m_keepConnection) return;
    m_keepConnection = value;
    if (!value && m_refCount == 0) Close();
}

bool TVDBDatabase::GetExists() const { return FileExists(m_databaseFileName); }

bool TVDBDatabase::GetInTransaction() const { return m_handle && m_handle->InTransaction; }

void TVDBDatabase::GetTablesList(std::vector<std::string>& names) {
    const bool wasConnected = GetConnected();
    try {
        Open();
        m_handle->GetTablesList(names);
    } catch (const std::exception&) {
        // A database that cannot be read has no tables to show.
    }
    if (wasConnected) return;
    try {
        Close();
    } catch (const std::exception&) {
    }
}

bool TVDBDatabase::TableExists(const std::string& name) {
    Open();
    return m_handle->TableExists(name);
}

void TVDBDatabase::StartTransaction() {
    CheckActive();
    if (m_handle->InTransaction) throw EDatabaseError("Database already in transaction");
    m_handle->StartTransaction();
}

void TVDBDatabase::Commit(bool flush) {
    CheckActive();
    m_handle->Commit(flush);
}

void TVDBDatabase::Rollback() {
    CheckActive();
    m_handle->Rollback();
}

void TVDBDatabase::FlushBuffers() {
    RequireNames();
    CheckActive();
    m_handle->FlushBuffers();
}

int32_t TVDBDatabase::GetDBFileConnectionsCount() {
    RequireNames();
    CheckActive();
    return m_handle->GetDBFileConnectionsCount();
}

void TVDBDatabase::CreateDatabase() {
    RequireNames();
    CheckInactive();
    TVDBSessionLock lock(*m_session);
    NewEngineSession("Cannot create database")->CreateDatabase();
}

bool TVDBDatabase::DeleteDatabase() {
    RequireNames();
    CheckInactive();
    std::error_code error;
    return std::filesystem::remove(m_databaseFileName, error) && !error;
}

bool TVDBDatabase::RenameDatabase(const std::string& newFileName) {
    RequireNames();
    CheckInactive();
    // Renaming onto an existing file would replace that file.
    std::error_code error;
    if (newFileName.empty() || std::filesystem::exists(newFileName, error)) return false;
    std::filesystem::rename(m_databaseFileName, newFileName, error);
    if (error) return false;
    m_databaseFileName = newFileName;
    return true;
}

void TVDBDatabase::TruncateDatabase() {
    RequireNames();
    CheckInactive();
    const bool exclusive = Exclusive;
    Exclusive = true;
    try {
        Open();
        m_handle->TruncateDatabase();
        Close();
    } catch (...) {
        Exclusive = exclusive;
        try {
            Close();
        } catch (const std::exception&) {
        }
        throw;
    }
    Exclusive = exclusive;
}

namespace {

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

void AppendFile(std::ofstream& output, const std::string& fileName, const TComponent* component) {
    std::ifstream input(fileName, std::ios::binary);
    if (!input) DatabaseErrorFmt("Cannot open file '%s'", fileName, component);
    output << input.rdbuf();
}

}  // namespace

void TVDBDatabase::MakeExecutableDatabase(const std::string& stubFile, const std::string& outputFile) {
    if (SameFile(outputFile, stubFile) || SameFile(outputFile, m_databaseFileName))
        DatabaseErrorFmt("Cannot write the executable database over its own source '%s'", outputFile, this);
    std::ofstream output(outputFile, std::ios::binary | std::ios::trunc);
    if (!output) DatabaseErrorFmt("Cannot create file '%s'", outputFile, this);
    AppendFile(output, stubFile, this);
    AppendFile(output, m_databaseFileName, this);
    output.close();
    if (!output) DatabaseErrorFmt("Cannot write file '%s'", outputFile, this);
}

bool TVDBDatabase::DoOnNeedRepair() {
    if (OnNeedRepair) {
        bool repair = false;
        OnNeedRepair(*this, repair);
        return repair;
    }
    if (m_repairing) return false;
    return ShowPrompt(TPromptKind::Confirmation,
                      "Database file was not correctly closed last time. Do you want to repair it?");
}

bool TVDBDatabase::DoOnNeedConvert() {
    if (m_repairing) return false;
    ShowPrompt(TPromptKind::Information,
               "Database file you are opening is of old format. It will be converted to the current database format "
               "now. It is recommended to make a backup of the database before continuing.");
    return true;
}

}  // namespace vyn
