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

bool EngineInitialized() {
    std::lock_guard guard(SessionListInstance().SessionLock());
    return g_sharedMarker != nullptr;
}

TVDBSessionList::TVDBSessionList() {
    // Made first, the database data list is destroyed after the sessions that close into it.
    DBDataList();
}

TVDBSessionList::~TVDBSessionList() { CloseAll(); }

void TVDBSessionList::AddSession(TVDBSession* session) {
    std::lock_guard guard(m_listLock);
    if (m_sessions.empty()) session->m_default = true;
    m_sessions.push_back(session);
}

void TVDBSessionList::RemoveSession(TVDBSession* session) {
    std::lock_guard guard(m_listLock);
    std::erase(m_sessions, session);
}

void TVDBSessionList::CloseAll() {
    std::unique_lock guard(m_listLock);
    while (!m_sessions.empty()) {
        TVDBSession* last = m_sessions.back();
        guard.unlock();
        delete last;
        guard.lock();
    }
}

size_t TVDBSessionList::GetCount() {
    std::lock_guard guard(m_listLock);
    return m_sessions.size();
}

TVDBSession* TVDBSessionList::DefaultSession() {
    std::lock_guard guard(m_listLock);
    for (TVDBSession* session : m_sessions)
        if (session->IsDefault()) return session;
    return nullptr;
}

TVDBSession* TVDBSessionList::GetCurrentSession() {
    std::lock_guard guard(m_listLock);
    if (!g_currentMarker) return nullptr;
    for (TVDBSession* session : m_sessions)
        if (session->m_handle == g_currentMarker) return session;
    return nullptr;
}

TVDBSession* TVDBSessionList::FindSession(const std::string& name) {
    if (name.empty()) return DefaultSession();
    std::lock_guard guard(m_listLock);
    for (TVDBSession* session : m_sessions)
        if (SameName(session->GetSessionName(), name)) return session;
    return nullptr;
}

TVDBSession& TVDBSessionList::GetSessionByName(const std::string& name) {
    TVDBSession* session = FindSession(name);
    if (!session) throw EVDBException(20002, "Invalid session name '%s'", {name});
    return *session;
}

void TVDBSessionList::GetSessionNames(std::vector<std::string>& names) {
    std::lock_guard guard(m_listLock);
    names.clear();
    for (TVDBSession* session : m_sessions) names.push_back(session->GetSessionName());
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
    std::lock_guard guard(m_sessionLock);
    const auto free = std::find(m_numbers.begin(), m_numbers.end(), false);
    const auto number = static_cast<int>(free - m_numbers.begin());
    if (free == m_numbers.end())
        m_numbers.push_back(true);
    else
        *free = true;
    return number;
}

void TVDBSessionList::ReleaseSessionNumber(int number) {
    std::lock_guard guard(m_sessionLock);
    if (number >= 0 && static_cast<size_t>(number) < m_numbers.size()) m_numbers[static_cast<size_t>(number)] = false;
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
    for (TVDBDatabase* database : std::vector(m_databases)) database->SessionGone(*this);
    m_databases.clear();
    if (m_autoSessionNumber != -1) SessionListInstance().ReleaseSessionNumber(m_autoSessionNumber);
    SessionListInstance().RemoveSession(this);
}

void TVDBSession::SetActive(bool value) {
    if (value != GetActive()) StartSession(value);
}

void TVDBSession::StartSession(bool value) {
    std::lock_guard guard(SessionListInstance().SessionLock());
    if (value) {
        if (OnStartup) OnStartup(*this);
        if (m_sessionName.empty()) DatabaseError("Session name missing", this);
        if (!m_default) Session().SetActive(true);
        if (m_default) {
            if (!g_sharedMarker) g_sharedMarker = std::make_unique<TVDBSessionComponentManager>();
            m_handle = g_sharedMarker.get();
        } else {
            m_ownMarker = std::make_unique<TVDBSessionComponentManager>();
            m_handle = m_ownMarker.get();
        }
        return;
    }
    g_currentMarker = m_handle;
    for (size_t i = m_databases.size(); i-- > 0;) {
        if (i >= m_databases.size()) continue;
        TVDBDatabase* database = m_databases[i];
        if (database->IsTemporary())
            delete database;
        else
            database->Close();
    }
    if (m_default) {
        g_sharedMarker.reset();
        g_currentMarker = nullptr;
    } else {
        m_ownMarker.reset();
        TVDBSession* defaultSession = SessionListInstance().DefaultSession();
        g_currentMarker = defaultSession ? defaultSession->m_handle : nullptr;
    }
    m_handle = nullptr;
}

TVDBSessionComponentManager* TVDBSession::GetHandle() {
    MakeCurrent();
    return m_handle;
}

void TVDBSession::MakeCurrent() {
    std::lock_guard guard(SessionListInstance().SessionLock());
    if (!m_handle) SetActive(true);
    g_currentMarker = m_handle;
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
        made->m_temporary = true;
        made->SilentMode = true;
        database = made.get();
    }
    database->Open();
    ++database->m_refCount;
    made.release();
    return database;
}

void TVDBSession::CloseDatabase(TVDBDatabase* database) {
    if (!database) return;
    TVDBSessionLock lock(*this);
    if (database->m_refCount > 0) --database->m_refCount;
    if (database->m_refCount > 0 || database->GetKeepConnection()) return;
    if (!database->IsTemporary())
        database->Close();
    else if (!database->IsDestroying())
        delete database;
}

TVDBDatabase* TVDBSession::FindDatabase(const std::string& name) {
    for (TVDBDatabase* database : m_databases)
        if ((!database->GetDatabaseName().empty() || database->IsTemporary()) &&
            SameName(database->GetDatabaseName(), name))
            return database;
    return nullptr;
}

TVDBDatabase* TVDBSession::DoFindDatabase(const std::string& name, TComponent* owner) {
    if (owner)
        for (TVDBDatabase* database : m_databases)
            if (database->GetOwner() == owner && database->HandleShared && SameName(database->GetDatabaseName(), name))
                return database;
    return FindDatabase(name);
}

TVDBLocalSession* TVDBSession::FindDatabaseHandle(const std::string& name) {
    for (TVDBDatabase* database : m_databases)
        if (database->GetConnected() && database->HandleShared && SameName(database->GetDatabaseName(), name))
            return database->GetHandle();
    return nullptr;
}

void TVDBSession::AddDatabase(TVDBDatabase* database) {
    m_databases.push_back(database);
    DBNotification(dbAdd, database);
}

void TVDBSession::RemoveDatabase(TVDBDatabase* database) {
    {
        std::lock_guard guard(SessionListInstance().SessionLock());
        std::erase(m_databases, database);
    }
    DBNotification(dbRemove, database);
}

void TVDBSession::GetDatabaseNames(std::vector<std::string>& names) const {
    names.clear();
    for (const TVDBDatabase* database : m_databases) names.push_back(database->GetDatabaseName());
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
    if (m_autoSessionName) UpdateAutoSessionName();
}

void TVDBSession::SetSessionName(const std::string& name) {
    if (m_autoSessionName && !m_updatingAutoName)
        DatabaseError("Cannot modify SessionName while AutoSessionName is enabled", this);
    CheckInactive();
    if (!name.empty()) {
        TVDBSession* other = SessionListInstance().FindSession(name);
        if (other && other != this) DatabaseErrorFmt("Duplicate session name '%s'", name, this);
    }
    m_sessionName = name;
}

void TVDBSession::SetAutoSessionName(bool value) {
    if (value == m_autoSessionName) return;
    if (!value) {
        if (m_autoSessionNumber != -1) SessionListInstance().ReleaseSessionNumber(m_autoSessionNumber);
        m_autoSessionNumber = -1;
        m_autoSessionName = false;
        return;
    }
    CheckInactive();
    ValidateAutoSession(GetOwner(), true);
    m_autoSessionNumber = SessionListInstance().TakeSessionNumber();
    m_autoSessionName = true;
    UpdateAutoSessionName();
}

void TVDBSession::UpdateAutoSessionName() {
    m_updatingAutoName = true;
    try {
        SetSessionName(GetName() + "_" + std::to_string(m_autoSessionNumber + 1));
    } catch (...) {
        m_updatingAutoName = false;
        throw;
    }
    m_updatingAutoName = false;
    SetSessionNames();
}

void TVDBSession::SetSessionNames() {
    TComponent* owner = GetOwner();
    if (!owner) return;
    for (TComponent* component : std::vector(owner->Components())) {
        if (auto* dataSet = dynamic_cast<TVDBDataSetLink*>(component)) {
            if (!SameName(dataSet->GetSessionName(), m_sessionName)) dataSet->SetSessionName(m_sessionName);
        } else if (auto* database = dynamic_cast<TVDBDatabase*>(component)) {
            if (!SameName(database->GetSessionName(), m_sessionName)) database->SetSessionName(m_sessionName);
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
        if (other->m_autoSessionName)
            DatabaseErrorFmt(
                "Cannot add a session to the form or data-module while session '%s' has AutoSessionName enabled",
                other->GetName(), this);
    }
}

void TVDBSession::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (!m_autoSessionName || operation != TOperation::opInsert) return;
    if (auto* dataSet = dynamic_cast<TVDBDataSetLink*>(component))
        dataSet->SetSessionName(m_sessionName);
    else if (auto* database = dynamic_cast<TVDBDatabase*>(component))
        database->SetSessionName(m_sessionName);
}

}  // namespace vyn
