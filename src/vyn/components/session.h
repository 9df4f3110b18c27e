// Session components and the process's session list. A session groups database components: it
// finds or creates the database a dataset names when the dataset opens, counts its users and
// closes or frees the databases when it ends. The first session made is the default one, named
// "Default"; datasets and databases that name no session work in it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vyn/components/component.h"

namespace vyn {

class TVDBDatabase;
class TVDBLocalSession;

enum TVDBDatabaseEvent { dbOpen = 0, dbClose = 1, dbAdd = 2, dbRemove = 3 };

// The marker an active session holds; it carries no data. The default session's marker is shared
// by the process and exists exactly while the default session is active.
class TVDBSessionComponentManager {};

class TVDBSession;

class TVDBSessionList {
public:
    TVDBSessionList();
    // Frees every session, last first.
    ~TVDBSessionList();
    TVDBSessionList(const TVDBSessionList&) = delete;
    TVDBSessionList& operator=(const TVDBSessionList&) = delete;

    // The first session added becomes the default one.
    void AddSession(TVDBSession* session);
    void RemoveSession(TVDBSession* session);
    // Frees every session, last first (sessions made with an owner leave it on the way).
    void CloseAll();
    size_t GetCount();
    // The session made current last, or none.
    TVDBSession* GetCurrentSession();
    // An empty name gives the default session; otherwise the first session of that name, without
    // regard to case; none when there is no such session.
    TVDBSession* FindSession(const std::string& name);
    // As FindSession; an unknown name raises 20002 "Invalid session name '%s'".
    TVDBSession& GetSessionByName(const std::string& name);
    void GetSessionNames(std::vector<std::string>& names);
    // The session of that name, made with no owner when there is none, and active.
    TVDBSession& OpenSession(const std::string& name);
    TVDBSession* DefaultSession();

    // The process-wide session lock: session start and end, database lookup and opening, database
    // removal and automatic numbering.
    std::recursive_mutex& SessionLock() { return m_sessionLock; }
    // The lowest automatic session number not in use, now marked used; and its release.
    int TakeSessionNumber();
    void ReleaseSessionNumber(int number);

private:
    std::recursive_mutex m_listLock;
    std::recursive_mutex m_sessionLock;
    std::vector<TVDBSession*> m_sessions;
    std::vector<bool> m_numbers;
};

// The process's session list and its default session, made at first use; the default session is
// named "Default". The database data list is made before them, so it outlives them at exit.
TVDBSessionList& Sessions();
TVDBSession& Session();
// Whether the engine is initialised: the default session initialises it when it starts and shuts
// it down when it ends, whatever other sessions stay active.
bool EngineInitialized();

class TVDBSession : public TComponent {
public:
    // Raises (before anything else) when the owner holds a session with automatic naming on.
    explicit TVDBSession(TComponent* owner = nullptr);
    // Ends the session (closing or freeing its databases) and leaves the session list.
    ~TVDBSession() override;

    bool GetActive() const { return m_handle != nullptr; }
    // Starts or ends the session when the value differs from its state. Starting calls OnStartup,
    // needs a name ("Session name missing"), and starts the default session first.
    void SetActive(bool value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    bool IsDefault() const { return m_default; }

    // The database of that name (a new temporary, silent one when none carries it), open, with one
    // more reference. A failure frees a database made here and passes on.
    TVDBDatabase* OpenDatabase(const std::string& name) { return DoOpenDatabase(name, nullptr); }
    TVDBDatabase* DoOpenDatabase(const std::string& name, TComponent* owner);
    // One reference less (not below 0); at 0 a database without KeepConnection closes, or is freed
    // when it is temporary.
    void CloseDatabase(TVDBDatabase* database);
    // The first database of that name (without regard to case); a temporary one matches too.
    TVDBDatabase* FindDatabase(const std::string& name);
    // With an owner, first the owner's shared database of that name.
    TVDBDatabase* DoFindDatabase(const std::string& name, TComponent* owner);
    // The engine session of the first connected, shared database of that name.
    TVDBLocalSession* FindDatabaseHandle(const std::string& name);
    void AddDatabase(TVDBDatabase* database);
    void RemoveDatabase(TVDBDatabase* database);
    TVDBDatabase* GetDatabase(size_t index) const { return m_databases.at(index); }
    size_t GetDatabaseCount() const { return m_databases.size(); }
    // The names of the session's databases, sorted.
    void GetDatabaseNames(std::vector<std::string>& names) const;
    // The tables of the named database, opened for the call and released again; an empty name
    // gives an empty list.
    void GetTableNames(const std::string& databaseName, std::vector<std::string>& names);

    // Makes the handle current, starting the session when it has none.
    TVDBSessionComponentManager* GetHandle();
    void MakeCurrent();
    // Enters the process's session lock and makes the session current; a failure leaves the lock.
    void LockSession();
    void UnlockSession();
    // Raises "Cannot perform this operation on an active session" while active.
    void CheckInactive() const;
    void DBNotification(TVDBDatabaseEvent event, void* parameter);

    void SetName(const std::string& name) override;
    const std::string& GetSessionName() const { return m_sessionName; }
    // Refused while automatic naming is on, while active, and for a name another session has.
    void SetSessionName(const std::string& name);
    // On: the session is named after its component, "%s_%d" with the lowest free number plus one,
    // and the owner's datasets and databases take that name. Off: the number is given back.
    void SetAutoSessionName(bool value);

    bool KeepConnections = true;
    std::function<void(TVDBDatabaseEvent, void*)> OnDBNotify;
    std::function<void(TVDBSession&)> OnStartup;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TVDBSessionList;
    void StartSession(bool value);
    void UpdateAutoSessionName();
    void SetSessionNames();
    void ValidateAutoSession(TComponent* owner, bool enabling) const;

    std::unique_ptr<TVDBSessionComponentManager> m_ownMarker;
    TVDBSessionComponentManager* m_handle = nullptr;
    std::vector<TVDBDatabase*> m_databases;
    bool m_default = false;
    bool m_autoSessionName = false;
    bool m_updatingAutoName = false;
    std::string m_sessionName;
    int m_autoSessionNumber = -1;
};

// Holds the session lock for a scope.
class TVDBSessionLock {
public:
    explicit TVDBSessionLock(TVDBSession& session) : m_session(session) { m_session.LockSession(); }
    ~TVDBSessionLock() { m_session.UnlockSession(); }
    TVDBSessionLock(const TVDBSessionLock&) = delete;
    TVDBSessionLock& operator=(const TVDBSessionLock&) = delete;

private:
    TVDBSession& m_session;
};

}  // namespace vyn
