#include "vyn/components/session.h"

#include <algorithm>

#include "vyn/components/database.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/tables/local_session.h"
#include "vyn/engine/values/collation.h"

namespace vyn {

namespace {

// Guarded by the process's session lock.
TVDBSessionComponentManager* g_currentMarker = nullptr;
std::unique_ptr<TVDBSessionComponentManager> g_sharedMarker;

// The list without its default session: the default session's own constructor reaches it.
TVDBSessionList& SessionListInstance() {
    static TVDBSessionList list;
    return list;
}

}  // namespace

TVDBSessionList& Sessions() {
    TVDBSessionList& list = SessionListInstance();
    // Re-entrant: the default session's constructor comes back here and finds it under way. Never
    // freed, so that sessions ending at exit may still come here.
    static auto* makingDefault = new std::recursive_mutex;
    static bool defaultMade = false;
    std::lock_guard guard(*makingDefault);
    if (!defaultMade) {
        defaultMade = true;
        auto* session = new TVDBSession(nullptr);
        session->SetSessionName("Default");
    }
    return list;
}

TVDBSession& Session() { return *Sessions().DefaultSession(); }

TVDBSessionList::TVDBSessionList() {
    // Made first, the database data list is destroyed after the sessions that close into it.
    DBDataList();
}

TVDBSessionList::~TVDBSessionList() { CloseAll(); }

void TVDBSessionList::AddSession(TVDBSession* session) {
    std::lock_guard guard(listLock_);
    if (sessions_.empty()) session->default_ = true;
    sessions_.push_back(session);
}

void TVDBSessionList::RemoveSession(TVDBSession* session) {
    std::lock_guard guard(listLock_);
    std::erase(sessions_, session);
}

void TVDBSessionList::CloseAll() {
    std::unique_lock guard(listLock_);
    while (!sessions_.empty()) {
        TVDBSession* last = sessions_.back();
        guard.unlock();
        delete last;
        guard.lock();
    }
}

size_t TVDBSessionList::GetCount() {
    std::lock_guard guard(listLock_);
    return sessions_.size();
}

TVDBSession* TVDBSessionList::GetSession(size_t index) {
    std::lock_guard guard(listLock_);
    return sessions_.at(index);
}

TVDBSession* TVDBSessionList::DefaultSession() {
    std::lock_guard guard(listLock_);
    for (TVDBSession* session : sessions_)
        if (session->IsDefault()) return session;
    return nullptr;
}

TVDBSession* TVDBSessionList::GetCurrentSession() {
    std::lock_guard guard(listLock_);
    if (!g_currentMarker) return nullptr;
    for (TVDBSession* session : sessions_)
        if (session->handle_ == g_currentMarker) return session;
    return nullptr;
}

void TVDBSessionList::SetCurrentSession(TVDBSession* session) {
    std::lock_guard guard(sessionLock_);
    g_currentMarker = session ? session->handle_ : nullptr;
}

TVDBSession* TVDBSessionList::FindSession(const std::string& name) {
    if (name.empty()) return DefaultSession();
    std::lock_guard guard(listLock_);
    for (TVDBSession* session : sessions_)
        if (SameName(session->GetSessionName(), name)) return session;
    return nullptr;
}

TVDBSession& TVDBSessionList::GetSessionByName(const std::string& name) {
    TVDBSession* session = FindSession(name);
    if (!session) throw EVDBException(20002, "Invalid session name '%s'", {name});
    return *session;
}

void TVDBSessionList::GetSessionNames(std::vector<std::string>& names) {
    std::lock_guard guard(listLock_);
    names.clear();
    for (TVDBSession* session : sessions_) names.push_back(session->GetSessionName());
}

TVDBSession& TVDBSessionList::OpenSession(const std::string& name) {
    TVDBSession* session = FindSession(name);
    if (!session) {
        auto made = std::make_unique<TVDBSession>(nullptr);
        made->SetSessionName(name);
        session = made.release();
    }
    session->SetActive(true);
    return *session;
}

int TVDBSessionList::TakeSessionNumber() {
    std::lock_guard guard(sessionLock_);
    const auto free = std::find(numbers_.begin(), numbers_.end(), false);
    const auto number = static_cast<int>(free - numbers_.begin());
    if (free == numbers_.end())
        numbers_.push_back(true);
    else
        *free = true;
    return number;
}

void TVDBSessionList::ReleaseSessionNumber(int number) {
    std::lock_guard guard(sessionLock_);
    if (number >= 0 && static_cast<size_t>(number) < numbers_.size()) numbers_[static_cast<size_t>(number)] = false;
}

TVDBSession::TVDBSession(TComponent* owner) : TComponent(owner) {
    ValidateAutoSession(owner, false);
    Sessions().AddSession(this);
    AnnounceToOwner();
}

TVDBSession::~TVDBSession() {
    BeginDestroy();
    try {
        SetActive(false);
    } catch (const std::exception&) {
        // A database that cannot be closed cleanly does not keep its session alive.
    }
    // Databases the session owns leave it while it is still whole.
    while (!Components().empty()) delete Components().back();
    for (TVDBDatabase* database : std::vector(databases_)) database->SessionGone(*this);
    databases_.clear();
    if (autoSessionNumber_ != -1) SessionListInstance().ReleaseSessionNumber(autoSessionNumber_);
    SessionListInstance().RemoveSession(this);
}

void TVDBSession::SetActive(bool value) {
    if (value != GetActive()) StartSession(value);
}

void TVDBSession::StartSession(bool value) {
    std::lock_guard guard(SessionListInstance().SessionLock());
    if (value) {
        if (OnStartup) OnStartup(*this);
        if (sessionName_.empty()) DatabaseError("Session name missing", this);
        if (!default_) Session().SetActive(true);
        if (default_) {
            if (!g_sharedMarker) g_sharedMarker = std::make_unique<TVDBSessionComponentManager>();
            handle_ = g_sharedMarker.get();
        } else {
            ownMarker_ = std::make_unique<TVDBSessionComponentManager>();
            handle_ = ownMarker_.get();
        }
        return;
    }
    g_currentMarker = handle_;
    for (size_t i = databases_.size(); i-- > 0;) {
        if (i >= databases_.size()) continue;
        TVDBDatabase* database = databases_[i];
        if (database->IsTemporary())
            delete database;
        else
            database->Close();
    }
    if (default_) {
        g_sharedMarker.reset();
        g_currentMarker = nullptr;
    } else {
        ownMarker_.reset();
        TVDBSession* defaultSession = SessionListInstance().DefaultSession();
        g_currentMarker = defaultSession ? defaultSession->handle_ : nullptr;
    }
    handle_ = nullptr;
}

TVDBSessionComponentManager* TVDBSession::GetHandle() {
    MakeCurrent();
    return handle_;
}

void TVDBSession::MakeCurrent() {
    std::lock_guard guard(SessionListInstance().SessionLock());
    if (!handle_) SetActive(true);
    g_currentMarker = handle_;
}

void TVDBSession::LockSession() {
    SessionListInstance().SessionLock().lock();
    try {
        MakeCurrent();
    } catch (...) {
        SessionListInstance().SessionLock().unlock();
        throw;
    }
}

void TVDBSession::UnlockSession() { SessionListInstance().SessionLock().unlock(); }

void TVDBSession::CheckInactive() const {
    if (GetActive()) DatabaseError("Cannot perform this operation on an active session", this);
}

void TVDBSession::DBNotification(TVDBDatabaseEvent event, void* parameter) {
    if (OnDBNotify) OnDBNotify(event, parameter);
}

TVDBDatabase* TVDBSession::DoOpenDatabase(const std::string& name, TComponent* owner) {
    TVDBSessionLock lock(*this);
    TVDBDatabase* database = DoFindDatabase(name, owner);
    std::unique_ptr<TVDBDatabase> made;
    if (!database) {
        made = std::make_unique<TVDBDatabase>(this);
        made->SetDatabaseName(name);
        made->SetKeepConnection(KeepConnections);
        made->temporary_ = true;
        made->SilentMode = true;
        database = made.get();
    }
    database->Open();
    ++database->refCount_;
    made.release();
    return database;
}

void TVDBSession::CloseDatabase(TVDBDatabase* database) {
    if (!database) return;
    TVDBSessionLock lock(*this);
    if (database->refCount_ > 0) --database->refCount_;
    if (database->refCount_ > 0 || database->GetKeepConnection()) return;
    if (!database->IsTemporary())
        database->Close();
    else if (!database->IsDestroying())
        delete database;
}

TVDBDatabase* TVDBSession::FindDatabase(const std::string& name) {
    for (TVDBDatabase* database : databases_)
        if ((!database->GetDatabaseName().empty() || database->IsTemporary()) &&
            SameName(database->GetDatabaseName(), name))
            return database;
    return nullptr;
}

TVDBDatabase* TVDBSession::DoFindDatabase(const std::string& name, TComponent* owner) {
    if (owner)
        for (TVDBDatabase* database : databases_)
            if (database->GetOwner() == owner && database->HandleShared && SameName(database->GetDatabaseName(), name))
                return database;
    return FindDatabase(name);
}

TVDBLocalSession* TVDBSession::FindDatabaseHandle(const std::string& name) {
    for (TVDBDatabase* database : databases_)
        if (database->GetConnected() && database->HandleShared && SameName(database->GetDatabaseName(), name))
            return database->GetHandle();
    return nullptr;
}

void TVDBSession::DropConnections() {
    for (size_t i = databases_.size(); i-- > 0;) {
        if (i >= databases_.size()) continue;
        TVDBDatabase* database = databases_[i];
        if (database->IsTemporary() && database->GetRefCount() == 0) delete database;
    }
}

void TVDBSession::AddDatabase(TVDBDatabase* database) {
    databases_.push_back(database);
    DBNotification(dbAdd, database);
}

void TVDBSession::RemoveDatabase(TVDBDatabase* database) {
    {
        std::lock_guard guard(SessionListInstance().SessionLock());
        std::erase(databases_, database);
    }
    DBNotification(dbRemove, database);
}

void TVDBSession::GetDatabaseNames(std::vector<std::string>& names) const {
    names.clear();
    for (const TVDBDatabase* database : databases_) names.push_back(database->GetDatabaseName());
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return UpperCaseAnsi(a) < UpperCaseAnsi(b); });
}

void TVDBSession::GetTableNames(const std::string& databaseName, std::vector<std::string>& names) {
    names.clear();
    if (databaseName.empty()) return;
    TVDBDatabase* database = OpenDatabase(databaseName);
    try {
        database->GetHandle()->GetTablesList(names);
    } catch (...) {
        CloseDatabase(database);
        throw;
    }
    CloseDatabase(database);
}

void TVDBSession::SetName(const std::string& name) {
    TComponent::SetName(name);
    if (autoSessionName_) UpdateAutoSessionName();
}

void TVDBSession::SetSessionName(const std::string& name) {
    if (autoSessionName_ && !updatingAutoName_)
        DatabaseError("Cannot modify SessionName while AutoSessionName is enabled", this);
    CheckInactive();
    if (!name.empty()) {
        TVDBSession* other = SessionListInstance().FindSession(name);
        if (other && other != this) DatabaseErrorFmt("Duplicate session name '%s'", name, this);
    }
    sessionName_ = name;
}

void TVDBSession::SetAutoSessionName(bool value) {
    if (value == autoSessionName_) return;
    if (!value) {
        if (autoSessionNumber_ != -1) SessionListInstance().ReleaseSessionNumber(autoSessionNumber_);
        autoSessionNumber_ = -1;
        autoSessionName_ = false;
        return;
    }
    CheckInactive();
    ValidateAutoSession(GetOwner(), true);
    autoSessionNumber_ = SessionListInstance().TakeSessionNumber();
    autoSessionName_ = true;
    UpdateAutoSessionName();
}

void TVDBSession::UpdateAutoSessionName() {
    updatingAutoName_ = true;
    try {
        SetSessionName(GetName() + "_" + std::to_string(autoSessionNumber_ + 1));
    } catch (...) {
        updatingAutoName_ = false;
        throw;
    }
    updatingAutoName_ = false;
    SetSessionNames();
}

void TVDBSession::SetSessionNames() {
    TComponent* owner = GetOwner();
    if (!owner) return;
    for (TComponent* component : std::vector(owner->Components())) {
        if (auto* dataSet = dynamic_cast<TVDBDataSetLink*>(component)) {
            if (!SameName(dataSet->GetSessionName(), sessionName_)) dataSet->SetSessionName(sessionName_);
        } else if (auto* database = dynamic_cast<TVDBDatabase*>(component)) {
            if (!SameName(database->GetSessionName(), sessionName_)) database->SetSessionName(sessionName_);
        }
    }
}

void TVDBSession::ValidateAutoSession(TComponent* owner, bool enabling) const {
    if (!owner) return;
    for (TComponent* component : owner->Components()) {
        auto* other = dynamic_cast<TVDBSession*>(component);
        if (!other || other == this) continue;
        if (enabling)
            DatabaseError("Cannot enable AutoSessionName property with more than one session on a form or data-module",
                          this);
        if (other->autoSessionName_)
            DatabaseErrorFmt(
                "Cannot add a session to the form or data-module while session '%s' has AutoSessionName enabled",
                other->GetName(), this);
    }
}

void TVDBSession::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (!autoSessionName_ || operation != TOperation::opInsert) return;
    if (auto* dataSet = dynamic_cast<TVDBDataSetLink*>(component))
        dataSet->SetSessionName(sessionName_);
    else if (auto* database = dynamic_cast<TVDBDatabase*>(component))
        database->SetSessionName(sessionName_);
}

}  // namespace vyn
