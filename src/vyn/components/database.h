// The database component: names one database file for the datasets of a session under an alias
// (DatabaseName), opens it through an engine session with the access mode it carries, counts and
// closes the datasets that use it, and offers the database-wide operations: transactions, the
// table list, creating, deleting, renaming and truncating the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vyn/components/component.h"

namespace vyn {

class TVDBLocalSession;
class TVDBSession;

enum TVDBCryptoAlgorithm {
    craRijndael_128 = 0,
    craRijndael_256 = 1,
    craDES_Single = 2,
    craDES_Triple = 3,
    craBlowfish = 4,
    craTwofish_128 = 5,
    craTwofish_256 = 6,
    craSquare = 7
};

// What a database and its session ask of a dataset that works on the database: the database
// closes it when it closes (queries first), and a session with automatic naming renames it. The
// dataset component implements it and registers with AddDataSet while it has the database open.
class TVDBDataSetLink {
public:
    virtual ~TVDBDataSetLink() = default;
    // Closes the dataset; it calls RemoveDataSet on its database on the way.
    virtual void Disconnect() = 0;
    virtual bool IsQuery() const { return false; }
    virtual std::string GetSessionName() const = 0;
    virtual void SetSessionName(const std::string& name) = 0;
};

class TVDBDatabase : public TComponent {
public:
    // Joins the owning session when the owner is a session component, else the default session.
    explicit TVDBDatabase(TComponent* owner = nullptr);
    // Closes, then leaves the session.
    ~TVDBDatabase() override;

    // Opening: a name is required ("Database name missing"), the session must exist (20002); with
    // HandleShared another connected component's engine session of the same name may be taken;
    // the file must exist ("Database file '%s' does not exist"), then the engine session connects
    // (its errors pass on unchanged). A file left in the middle of a change, or of an old format,
    // is offered for repair or conversion unless SilentMode is on; accepting copies it into a new
    // file that takes its place (a failed repair raises 20238). A failed open leaves the component
    // closed with no engine session.
    void Open();
    // Notifies the session, closes the datasets and lets the engine session go; databases that
    // took this one's engine session close first, so that none keeps a freed one.
    void Close();
    bool GetConnected() const { return m_handle != nullptr; }
    void SetConnected(bool value) { value ? Open() : Close(); }

    // The engine session; none while closed. The datasets open their cursors through it.
    TVDBLocalSession* GetHandle() const { return m_handle; }
    // An engine session is made for the component's session while that session is active ("Database
    // open error" otherwise) and the engine is initialised (20007 otherwise).
    void CreateHandle();
    void DestroyHandle();
    // Closes, then takes the engine session another database of the same session made ("Database
    // handle owned by a different session" for any other); it is not destroyed on close, and it
    // goes when its maker closes. None: only closes.
    void SetHandle(TVDBLocalSession* engineSession);
    // Takes the engine session of a connected, shared database of the same name in the session;
    // it is not destroyed on close.
    bool OpenFromExistingDB();

    // Binds the component to the session its SessionName names: required, an unknown name raises
    // 20002 and the session is activated; otherwise an unknown name changes nothing.
    void CheckSessionName(bool required);
    // Refuses a name another database of the session carries ("Duplicate database name '%s'"),
    // unless both share handles; an unreferenced temporary one of that name is freed.
    void ValidateName(const std::string& name);
    void CheckDatabaseName() const;
    // "Cannot perform this operation on a closed database" while closed.
    void CheckActive() const;
    // "Cannot perform this operation on an open database" while open.
    void CheckInactive() const;
    void CheckConnected() const { CheckInactive(); }

    static constexpr const char* kCurrentVersion = "5.16 ";
    std::string GetCurrentVersion() const { return kCurrentVersion; }
    const std::string& GetDatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const std::string& name);
    const std::string& GetDatabaseFileName() const { return m_databaseFileName; }
    // A different file closes the database first.
    void SetDatabaseFileName(const std::string& fileName);
    const std::string& GetSessionName() const { return m_sessionName; }
    void SetSessionName(const std::string& name);
    bool GetKeepConnection() const { return m_keepConnection; }
    // Off closes the database when no dataset references it.
    void SetKeepConnection(bool value);
    // Before opening: the mode asked for; after opening: the engine session's actual mode.
    bool GetReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value) { m_readOnly = value; }
    bool GetExists() const;
    bool GetInTransaction() const;
    TVDBSession* GetSession() const { return m_session; }
    bool IsTemporary() const { return m_temporary; }
    int GetRefCount() const { return m_refCount; }

    void AddDataSet(TVDBDataSetLink* dataSet);
    void RemoveDataSet(TVDBDataSetLink* dataSet);
    TVDBDataSetLink* GetDataSet(size_t index) const { return m_dataSets.at(index); }
    size_t GetDataSetCount() const { return m_dataSets.size(); }
    // Queries first, then the others last first, until none is left.
    void CloseDataSets();

    // Connects for the call when closed and closes again; errors are swallowed and leave the list
    // as the engine left it.
    void GetTablesList(std::vector<std::string>& names);
    // Connects when closed and stays connected.
    bool TableExists(const std::string& name);
    // Needs a connection; a second start raises the database error "Database already in
    // transaction" (without the name).
    void StartTransaction();
    void Commit(bool flush = true);
    void Rollback();
    void FlushBuffers();
    int32_t GetDBFileConnectionsCount();

    // Creates the file through a short-lived engine session ("Cannot create database" when none);
    // the component stays closed.
    void CreateDatabase();
    // Deletes the file; whether that worked.
    bool DeleteDatabase();
    // Gives the file a new name and, when that worked, takes it as DatabaseFileName.
    bool RenameDatabase(const std::string& newFileName);
    // Opens exclusively, cuts the unused end of the file and closes again.
    void TruncateDatabase();
    // Writes the stub file followed by the database file into the output file; the engine finds
    // the database behind the stub by its signature. An output that is the stub or the database
    // file itself is refused, so neither is emptied before it is read.
    void MakeExecutableDatabase(const std::string& stubFile, const std::string& outputFile);

    // Maintenance by copying every table into a new file (database_maintenance.cpp). The
    // component must be closed. Progress answers false to stop; the log gets one line per table
    // that failed to copy. In repair mode each table's bookkeeping is repaired first and a table
    // that fails is logged and passed over; otherwise the first failure raises 20199.
    using TVDBMaintenanceEvent = std::function<void(TVDBDatabase&)>;
    using TVDBMaintenanceProgress = std::function<void(TVDBDatabase&, int percent, bool& carryOn)>;
    bool InternalCopyDatabase(const std::string& newFileName, std::string& log, const TVDBMaintenanceEvent& after,
                              const TVDBMaintenanceProgress& progress, const TVDBMaintenanceEvent& before,
                              int32_t maxConnections, int32_t pageCountInExtent, int32_t pageSize,
                              TVDBCryptoAlgorithm cipher, const std::string& password, bool repair);
    // Into the given file (deleted again on failure; a false copy raises 30456), or in place
    // through DatabaseFileName + ".tmp".
    bool CompactDatabase(const std::string& newFileName);
    void CompactDatabase();
    bool RepairDatabase(const std::string& newFileName, std::string& log);
    // In place; the log ("Unknown error" for a failure that left none). A repair never destroys
    // the file it was given: the original keeps its bytes under "<file>.bak" (numbered when that
    // name is taken), and the log ends by naming it and counting the records not copied.
    std::string RepairDatabase();
    // In place with the new password and cipher. Encrypted databases need the cipher, which is not
    // built: the engine refuses a new file with a password (10463) and the old file stays.
    std::string ChangePassword(const std::string& newPassword, TVDBCryptoAlgorithm cipher);
    std::string ChangePassword(const std::string& newPassword);
    // A maxConnections of 0 or less raises 20274.
    bool ChangeDatabaseSettings(std::string& log, bool repair, const std::string& password, TVDBCryptoAlgorithm cipher,
                                int32_t pageSize, int32_t pageCountInExtent, int32_t maxConnections);

    // The maintenance events; one not set runs its default: the progress window (wait_window.h)
    // with the operation's caption, unless SilentMode is on; its cancel button stops the copy.
    TVDBMaintenanceEvent BeforeRepair, AfterRepair, BeforeCompact, AfterCompact, BeforeChangePassword,
        AfterChangePassword, BeforeChangeSettings, AfterChangeSettings;
    TVDBMaintenanceProgress OnRepairProgress, OnCompactProgress, OnChangePasswordProgress, OnChangeSettingsProgress;

    // OnNeedRepair's answer, else the user's; no while repairing.
    bool DoOnNeedRepair();
    // The user is told of the conversion; yes (no while repairing).
    bool DoOnNeedConvert();

    bool Exclusive = false;
    // Encrypted databases are refused by the engine: a password only goes with the file name.
    std::string Password;
    TVDBCryptoAlgorithm CryptoAlgorithm = craRijndael_128;
    bool HandleShared = false;
    int32_t MaxConnections = 500;
    bool MultiUser = false;
    bool SilentMode = false;
    bool DisableTempFiles = false;
    int32_t PageSize = 4096;
    int32_t PageCountInExtent = 8;
    std::function<void(TVDBDatabase&, bool& repair)> OnNeedRepair;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TVDBSession;
    // Made for the component's session; `failure` is the component error when none can be made.
    std::unique_ptr<TVDBLocalSession> NewEngineSession(const char* failure) const;
    // Whether a database of the component's session made this engine session.
    bool MadeInSession(const TVDBLocalSession* engineSession) const;
    void ConnectHandle();
    void OfferRepair();
    void LeaveSession();
    // The session is going: a database of another than the default session closes and forgets its
    // session name.
    void SessionGone(TVDBSession& session);
    // Other databases of the session that took this one's engine session close before it goes.
    void CloseSharers();
    void RequireNames();

    std::string m_databaseName;
    std::string m_databaseFileName;
    std::string m_sessionName;
    bool m_keepConnection = true;
    bool m_readOnly = false;
    bool m_temporary = false;
    bool m_acquiredHandle = false;
    // Set while the component repairs its file on opening; no second repair is offered meanwhile.
    bool m_repairing = false;
    // The records the last copy of the database passed over (repair mode) or could not reach.
    int64_t m_recordsNotCopied = 0;
    int m_refCount = 0;
    TVDBLocalSession* m_handle = nullptr;
    std::unique_ptr<TVDBLocalSession> m_ownHandle;
    TVDBSession* m_session = nullptr;
    std::vector<TVDBDataSetLink*> m_dataSets;
};

}  // namespace vyn
