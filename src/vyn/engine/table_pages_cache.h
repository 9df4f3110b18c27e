// What the page cache needs to know to trust a cached page without checking it against the file
// in multi-user mode: per session, which tables it works with, how many share and read-write
// locks it holds on each, and the table state it loaded. Table data objects report the facts;
// the disk page manager reads them.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace vyn {

struct TVDBDTPCTableInfo {
    std::int32_t ShareLockCount = 0;
    std::int32_t ReadWriteLockCount = 0;
    bool StateLoaded = false;
    std::int32_t LoadedState = -1;

    bool IsTableLockedFromModification() const { return ShareLockCount + ReadWriteLockCount > 0; }
};

struct TVDBDTPCSessionInfo {
    std::vector<std::int32_t> WorkList;  // a stack of table object numbers
    std::map<std::int32_t, TVDBDTPCTableInfo> Tables;
};

class TVDBDiskTablePagesCacheManager {
public:
    void TableIsSLocked(int session, std::int32_t table);
    void TableIsRWLocked(int session, std::int32_t table);
    void TableIsSUnlocked(int session, std::int32_t table);
    void TableIsRWUnlocked(int session, std::int32_t table);
    // Kept only while a share or read-write lock holds the table, until the last one goes.
    void SetIsMostUpdatedLoaded(int session, std::int32_t table, std::int32_t value);
    bool GetIsMostUpdatedLoaded(int session, std::int32_t table);
    void BeginWorkWithTable(int session, std::int32_t table);
    void EndWorkWithTable(int session, std::int32_t table);
    // For the table the session works with last: true when it is locked against modification and
    // its state is loaded; value is its loaded state either way. False for an empty work list.
    bool GetWorkTableState(int session, std::int32_t& value);

    int SessionSlots() const { return static_cast<int>(m_sessions.size()); }

private:
    TVDBDTPCSessionInfo& Session(int session);
    TVDBDTPCTableInfo& Table(int session, std::int32_t table) { return Session(session).Tables[table]; }
    void ClearWhenUnlocked(TVDBDTPCTableInfo& info);

    std::vector<TVDBDTPCSessionInfo> m_sessions;  // indexed by session number + 2
};

}  // namespace vyn
