// One open database as the process sees it, shared by every session connected to it: the one
// re-entrant lock under which all table work of the database runs, the connected sessions and
// the table data objects of its open tables.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/random_source.h"

namespace vyn {

class TVDBBaseSession;
class TVDBCursor;
class TVDBPageManager;
class TVDBTableData;

class TVDBDatabaseData {
public:
    TVDBDatabaseData();
    virtual ~TVDBDatabaseData();
    TVDBDatabaseData(const TVDBDatabaseData&) = delete;
    TVDBDatabaseData& operator=(const TVDBDatabaseData&) = delete;

    virtual void ConnectSession(TVDBBaseSession& session);
    virtual void DisconnectSession(TVDBBaseSession& session);
    virtual void GetTablesList(std::vector<std::string>& names);
    bool TableExists(const std::string& name);
    virtual TVDBTableData& CreateTableData(TVDBCursor& cursor) = 0;
    // The open table of the cursor's table name (without regard to case), else none.
    TVDBTableData* FindTableData(const TVDBCursor& cursor);
    TVDBTableData& FindOrCreateTableData(TVDBCursor& cursor);
    // Frees the table data once no cursor has its table open.
    void FreeIfNoCursorsConnected(TVDBTableData& table);
    virtual int32_t GetNewObjectId() = 0;
    virtual void Commit(int32_t sessionId, bool flush);
    virtual void Rollback(int32_t sessionId);
    virtual void FlushBuffers() {}

    std::recursive_mutex& Lock() { return m_lock; }
    // The random choices of the database's tables (automatic constraint names).
    virtual platform::RandomSource& Random() = 0;
    size_t SessionCount() const { return m_sessions.size(); }
    size_t TableDataCount() const { return m_tables.size(); }

    std::string DatabaseFileName;
    // Multi-user sessions of one process that name different sessions get database data of their own.
    std::string SessionName;
    bool ReadOnly = false;
    bool MultiUser = false;

protected:
    TVDBTableData& AddTableData(std::unique_ptr<TVDBTableData> table);
    virtual TVDBPageManager* PageManager() const = 0;

    std::vector<TVDBBaseSession*> m_sessions;
    std::vector<std::unique_ptr<TVDBTableData>> m_tables;

private:
    std::recursive_mutex m_lock;
};

}  // namespace vyn
