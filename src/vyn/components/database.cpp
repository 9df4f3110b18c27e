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
    session_ = owningSession ? owningSession : &Session();
    sessionName_ = session_->GetSessionName();
    session_->AddDatabase(this);
    session_->FreeNotification(this);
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
    if (!session_) return;
    TVDBSession* session = std::exchange(session_, nullptr);
    session->RemoveFreeNotification(this);
    session->RemoveDatabase(this);
}

void TVDBDatabase::SessionGone(TVDBSession& session) {
    if (&session != session_) return;
    if (!session.IsDefault()) {
        try {
            Close();
        } catch (const std::exception&) {
        }
        sessionName_.clear();
    }
    session_->RemoveFreeNotification(this);
    session_ = nullptr;
}

void TVDBDatabase::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove && session_ && component == session_) SessionGone(*session_);
}

void TVDBDatabase::RequireNames() {
    CheckDatabaseName();
    CheckSessionName(true);
}

void TVDBDatabase::Open() {
    if (GetConnected()) return;
    RequireNames();
    if (HandleShared && OpenFromExistingDB()) return;
    TVDBSessionLock lock(*session_);
    if (!temporary_ && !FileExists(databaseFileName_))
        DatabaseErrorFmt("Database file '%s' does not exist", databaseFileName_, this);
    ConnectHandle();
}

std::unique_ptr<TVDBLocalSession> TVDBDatabase::NewEngineSession() const {
    auto engineSession = std::make_unique<TVDBLocalSession>();
    engineSession->DatabaseName = databaseName_;
    engineSession->DatabaseFileName = databaseFileName_;
    engineSession->Password.Text = Password;
    engineSession->Password.Algorithm = static_cast<uint8_t>(CryptoAlgorithm);
    engineSession->PageSize = PageSize;
    engineSession->PageCountInExtent = PageCountInExtent;
    engineSession->MaxConnections = MaxConnections;
    engineSession->ReadOnly = readOnly_;
    engineSession->Exclusive = Exclusive;
    engineSession->MultiUser = MultiUser;
    if (MultiUser) engineSession->SessionName = sessionName_;
    return engineSession;
}

void TVDBDatabase::CreateHandle() {
    ownHandle_ = NewEngineSession();
    handle_ = ownHandle_.get();
    acquiredHandle_ = false;
}

void TVDBDatabase::DestroyHandle() {
    if (!handle_) return;
    std::unique_ptr<TVDBLocalSession> own = std::move(ownHandle_);
    handle_ = nullptr;
    if (own) own->SetConnected(false);
}

void TVDBDatabase::ConnectHandle() {
    CreateHandle();
    try {
        handle_->SetConnected(true);
        if (handle_->RepairNeeded && !SilentMode) OfferRepair();
    } catch (...) {
        try {
            DestroyHandle();
        } catch (const std::exception&) {
            // The failure of opening is the one to report.
        }
        throw;
    }
    readOnly_ = handle_->ReadOnly;
    CryptoAlgorithm = static_cast<TVDBCryptoAlgorithm>(handle_->Password.Algorithm);
    PageSize = handle_->PageSize;
    PageCountInExtent = handle_->PageCountInExtent;
    MaxConnections = handle_->MaxConnections;
    session_->DBNotification(dbOpen, this);
}

void TVDBDatabase::OfferRepair() {
    auto* disk = dynamic_cast<TVDBDiskDatabaseData*>(handle_->DatabaseData());
    const double version =
        disk && disk->DiskPageManager() ? disk->DiskPageManager()->GetDbHeader().Version : kFormatVersion;
    const bool accepted = version < kOldestCurrentVersion ? DoOnNeedConvert() : DoOnNeedRepair();
    if (!accepted) return;
    DestroyHandle();
    const bool repairing = repairing_;
    repairing_ = true;
    std::string log;
    try {
        log = RepairDatabase();
    } catch (const std::exception&) {
        repairing_ = repairing;
        throw EVDBException(20238,
                            "Cannot convert database '%s' to the new format. Please report this problem to the "
                            "program's maintainers",
                            {databaseFileName_});
    }
    repairing_ = repairing;
    if (!log.empty()) ShowPrompt(TPromptKind::Warning, log);
    CreateHandle();
    handle_->SetConnected(true);
}

bool TVDBDatabase::OpenFromExistingDB() {
    TVDBLocalSession* shared = session_->FindDatabaseHandle(databaseName_);
    if (!shared) return false;
    handle_ = shared;
    acquiredHandle_ = true;
    return true;
}

void TVDBDatabase::CloseSharers() {
    if (!session_ || acquiredHandle_) return;
    for (size_t i = 0; i < session_->GetDatabaseCount(); ++i) {
        TVDBDatabase* other = session_->GetDatabase(i);
        if (other != this && other->acquiredHandle_ && other->handle_ == handle_) other->Close();
    }
}

void TVDBDatabase::Close() {
    if (!GetConnected()) return;
    if (session_) session_->DBNotification(dbClose, this);
    CloseDataSets();
    CloseSharers();
    refCount_ = 0;
    if (acquiredHandle_) {
        handle_ = nullptr;
        acquiredHandle_ = false;
        return;
    }
    DestroyHandle();
}

void TVDBDatabase::AddDataSet(TVDBDataSetLink* dataSet) {
    if (dataSet && std::find(dataSets_.begin(), dataSets_.end(), dataSet) == dataSets_.end())
        dataSets_.push_back(dataSet);
}

void TVDBDatabase::RemoveDataSet(TVDBDataSetLink* dataSet) { std::erase(dataSets_, dataSet); }

void TVDBDatabase::CloseDataSets() {
    // A dataset leaves the list when it disconnects; one that does not is taken out here, so the
    // loops end.
    auto disconnect = [this](TVDBDataSetLink* dataSet) {
        dataSet->Disconnect();
        RemoveDataSet(dataSet);
    };
    for (;;) {
        const auto query = std::find_if(dataSets_.begin(), dataSets_.end(), [](auto* d) { return d->IsQuery(); });
        if (query == dataSets_.end()) break;
        disconnect(*query);
    }
    while (!dataSets_.empty()) disconnect(dataSets_.back());
}

void TVDBDatabase::CheckSessionName(bool required) {
    TVDBSession* found = required ? &Sessions().GetSessionByName(sessionName_) : Sessions().FindSession(sessionName_);
    if (found && found != session_) {
        LeaveSession();
        session_ = found;
        found->AddDatabase(this);
        found->FreeNotification(this);
        try {
            ValidateName(databaseName_);
        } catch (...) {
            databaseName_.clear();
            throw;
        }
    }
    if (required && session_) session_->SetActive(true);
}

void TVDBDatabase::ValidateName(const std::string& name) {
    if (name.empty() || !session_) return;
    TVDBSessionLock lock(*session_);
    TVDBDatabase* other = session_->FindDatabase(name);
    if (!other || other == this || (other->HandleShared && HandleShared)) return;
    if (!other->temporary_ || other->refCount_ != 0) DatabaseErrorFmt("Duplicate database name '%s'", name, this);
    delete other;
}

void TVDBDatabase::CheckDatabaseName() const {
    if (databaseName_.empty() && !temporary_) DatabaseError("Database name missing", this);
}

void TVDBDatabase::CheckActive() const {
    if (!GetConnected()) DatabaseError("Cannot perform this operation on a closed database", this);
}

void TVDBDatabase::CheckInactive() const {
    if (GetConnected()) DatabaseError("Cannot perform this operation on an open database", this);
}

void TVDBDatabase::SetDatabaseName(const std::string& name) {
    if (name == databaseName_) return;
    CheckInactive();
    ValidateName(name);
    databaseName_ = name;
}

void TVDBDatabase::SetDatabaseFileName(const std::string& fileName) {
    if (fileName == databaseFileName_) return;
    Close();
    databaseFileName_ = fileName;
}

void TVDBDatabase::SetSessionName(const std::string& name) {
    CheckInactive();
    if (name == sessionName_) return;
    sessionName_ = name;
    if (!IsDestroying()) CheckSessionName(false);
}

void TVDBDatabase::SetKeepConnection(bool value) {
    if (value == keepConnection_) return;
    keepConnection_ = value;
    if (!value && refCount_ == 0) Close();
}

bool TVDBDatabase::GetExists() const { return FileExists(databaseFileName_); }

bool TVDBDatabase::GetInTransaction() const { return handle_ && handle_->InTransaction; }

void TVDBDatabase::GetTablesList(std::vector<std::string>& names) {
    const bool wasConnected = GetConnected();
    try {
        Open();
        handle_->GetTablesList(names);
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
    return handle_->TableExists(name);
}

void TVDBDatabase::StartTransaction() {
    CheckActive();
    if (handle_->InTransaction) throw EDatabaseError("Database already in transaction");
    handle_->StartTransaction();
}

void TVDBDatabase::Commit(bool flush) {
    CheckActive();
    handle_->Commit(flush);
}

void TVDBDatabase::Rollback() {
    CheckActive();
    handle_->Rollback();
}

void TVDBDatabase::FlushBuffers() {
    RequireNames();
    CheckActive();
    handle_->FlushBuffers();
}

int32_t TVDBDatabase::GetDBFileConnectionsCount() {
    RequireNames();
    CheckActive();
    return handle_->GetDBFileConnectionsCount();
}

void TVDBDatabase::CreateDatabase() {
    RequireNames();
    CheckInactive();
    TVDBSessionLock lock(*session_);
    NewEngineSession()->CreateDatabase();
}

bool TVDBDatabase::DeleteDatabase() {
    RequireNames();
    CheckInactive();
    std::error_code error;
    return std::filesystem::remove(databaseFileName_, error) && !error;
}

bool TVDBDatabase::RenameDatabase(const std::string& newFileName) {
    RequireNames();
    CheckInactive();
    // Renaming onto an existing file would replace that file.
    std::error_code error;
    if (newFileName.empty() || std::filesystem::exists(newFileName, error)) return false;
    std::filesystem::rename(databaseFileName_, newFileName, error);
    if (error) return false;
    databaseFileName_ = newFileName;
    return true;
}

void TVDBDatabase::TruncateDatabase() {
    RequireNames();
    CheckInactive();
    const bool exclusive = Exclusive;
    Exclusive = true;
    try {
        Open();
        handle_->TruncateDatabase();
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
    if (SameFile(outputFile, stubFile) || SameFile(outputFile, databaseFileName_))
        DatabaseErrorFmt("Cannot write the executable database over its own source '%s'", outputFile, this);
    std::ofstream output(outputFile, std::ios::binary | std::ios::trunc);
    if (!output) DatabaseErrorFmt("Cannot create file '%s'", outputFile, this);
    AppendFile(output, stubFile, this);
    AppendFile(output, databaseFileName_, this);
    output.close();
    if (!output) DatabaseErrorFmt("Cannot write file '%s'", outputFile, this);
}

bool TVDBDatabase::DoOnNeedRepair() {
    if (OnNeedRepair) {
        bool repair = false;
        OnNeedRepair(*this, repair);
        return repair;
    }
    if (repairing_) return false;
    return ShowPrompt(TPromptKind::Confirmation,
                      "Database file was not correctly closed last time. Do you want to repair it?");
}

bool TVDBDatabase::DoOnNeedConvert() {
    if (repairing_) return false;
    ShowPrompt(TPromptKind::Information,
               "Database file you are opening is of old format. It will be converted to the current database format "
               "now. It is recommended to make a backup of the database before continuing.");
    return true;
}

}  // namespace vyn
