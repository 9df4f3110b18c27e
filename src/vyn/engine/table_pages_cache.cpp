#include "vyn/engine/table_pages_cache.h"

#include <algorithm>

#include "vyn/engine/exceptions.h"

namespace vyn {

TVDBDTPCSessionInfo& TVDBDiskTablePagesCacheManager::Session(int session) {
    if (session < -2) throw EVDBException(20186, "Invalid Session ID");
    std::size_t index = static_cast<std::size_t>(session + 2);
    if (index >= m_sessions.size()) m_sessions.resize(index + 1);
    return m_sessions[index];
}

void TVDBDiskTablePagesCacheManager::TableIsSLocked(int session, std::int32_t table) {
    ++Table(session, table).ShareLockCount;
}

void TVDBDiskTablePagesCacheManager::TableIsRWLocked(int session, std::int32_t table) {
    ++Table(session, table).ReadWriteLockCount;
}

void TVDBDiskTablePagesCacheManager::ClearWhenUnlocked(TVDBDTPCTableInfo& info) {
    if (info.IsTableLockedFromModification()) return;
    info.StateLoaded = false;
    info.LoadedState = -1;
}

void TVDBDiskTablePagesCacheManager::TableIsSUnlocked(int session, std::int32_t table) {
    TVDBDTPCTableInfo& info = Table(session, table);
    if (info.ShareLockCount > 0) --info.ShareLockCount;
    ClearWhenUnlocked(info);
}

void TVDBDiskTablePagesCacheManager::TableIsRWUnlocked(int session, std::int32_t table) {
    TVDBDTPCTableInfo& info = Table(session, table);
    if (info.ReadWriteLockCount > 0) --info.ReadWriteLockCount;
    ClearWhenUnlocked(info);
}

void TVDBDiskTablePagesCacheManager::SetIsMostUpdatedLoaded(int session, std::int32_t table, std::int32_t value) {
    TVDBDTPCTableInfo& info = Table(session, table);
    // A state loaded while no lock keeps other processes from changing the table (on opening it,
    // on a write) may be gone the next moment; kept, it would vouch for pages of that old state
    // until the next unlock.
    if (info.StateLoaded || !info.IsTableLockedFromModification()) return;
    info.StateLoaded = true;
    info.LoadedState = value;
}

bool TVDBDiskTablePagesCacheManager::GetIsMostUpdatedLoaded(int session, std::int32_t table) {
    return Table(session, table).StateLoaded;
}

void TVDBDiskTablePagesCacheManager::BeginWorkWithTable(int session, std::int32_t table) {
    Session(session).WorkList.push_back(table);
}

void TVDBDiskTablePagesCacheManager::EndWorkWithTable(int session, std::int32_t table) {
    std::vector<std::int32_t>& list = Session(session).WorkList;
    auto it = std::find(list.begin(), list.end(), table);
    if (it != list.end()) list.erase(it);
}

bool TVDBDiskTablePagesCacheManager::GetWorkTableState(int session, std::int32_t& value) {
    TVDBDTPCSessionInfo& info = Session(session);
    if (info.WorkList.empty()) return false;
    const TVDBDTPCTableInfo& table = info.Tables[info.WorkList.back()];
    value = table.LoadedState;
    return table.IsTableLockedFromModification() && table.StateLoaded;
}

}  // namespace vyn
