#include "vyn/engine/tables/table_lock_manager.h"

#include <algorithm>

#include "vyn/engine/disk_page_manager.h"
#include "vyn/engine/exceptions.h"

namespace vyn {

// ---- lock list ----

int32_t TVDBTableLockList::FindLock(TVDBLockType type, int32_t object) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].Type == type && m_items[i].Object == object) return static_cast<int32_t>(i);
    return -1;
}

int32_t TVDBTableLockList::FindLock(TVDBLockType type, int32_t object, bool allowOverSIRW) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].Type == type && m_items[i].Object == object && m_items[i].AllowOverSIRW == allowOverSIRW)
            return static_cast<int32_t>(i);
    return -1;
}

void TVDBTableLockList::AddLock(TVDBLockType type, int32_t object, bool physical, bool allowOverSIRW) {
    const int32_t at = FindLock(type, object);
    if (at >= 0) {
        ++m_items[static_cast<size_t>(at)].Count;
        return;
    }
    m_items.push_back({type, object, 1, physical, allowOverSIRW});
}

bool TVDBTableLockList::RemoveLock(TVDBLockType type, int32_t object, bool force) {
    const int32_t at = FindLock(type, object);
    if (at < 0) throw EVDBException(20202, "Cannot remove table lock. Lock not found");
    TVDBTableLockItem& item = m_items[static_cast<size_t>(at)];
    if (--item.Count > 0 && !force) return false;
    const bool physical = item.Physical;
    m_items.erase(m_items.begin() + at);
    return physical;
}

bool TVDBTableLockList::StrongerLockExists(TVDBLockType type, int32_t object) const {
    return std::any_of(m_items.begin(), m_items.end(), [&](const TVDBTableLockItem& item) {
        return item.Object == object && item.Type != type && IsLockStronger(item.Type, type);
    });
}

bool TVDBTableLockList::IsWeakerNonPhysicalLock(int32_t index, TVDBLockType type) const {
    const TVDBTableLockItem& item = m_items[static_cast<size_t>(index)];
    return IsLockStronger(type, item.Type) && !item.Physical;
}

void TVDBTableLockList::CheckEmpty() const {
    if (!m_items.empty()) throw EVDBException(20201, "Some table locks still exist");
}

// ---- manager ----

// The critical section for one operation, left during pauses.
class TVDBDatabaseTableLockManager::Inside {
public:
    Inside(TVDBDatabaseTableLockManager& owner, bool alreadyInside) : m_owner(owner), m_enter(!alreadyInside) {
        if (m_enter) m_owner.Lock();
    }
    ~Inside() {
        if (m_enter) m_owner.Unlock();
    }
    Inside(const Inside&) = delete;
    Inside& operator=(const Inside&) = delete;

private:
    TVDBDatabaseTableLockManager& m_owner;
    bool m_enter;
};

TVDBDatabaseTableLockManager::TVDBDatabaseTableLockManager(int32_t sessions, TVDBDiskPageManager& pages,
                                                           platform::RetryClock& clock, platform::RandomSource& random)
    : m_pages(pages), m_clock(clock), m_random(random), m_lists(static_cast<size_t>(std::max(sessions, 0))) {}

TVDBTableLockList& TVDBDatabaseTableLockManager::List(int32_t session) {
    return const_cast<TVDBTableLockList&>(Locks(session));
}

const TVDBTableLockList& TVDBDatabaseTableLockManager::Locks(int32_t session) const {
    if (session < 0 || session >= static_cast<int32_t>(m_lists.size()))
        throw EVDBException(20200,
                            "Cannot set table lock. Try to repair database or to increase number of allowed "
                            "connections");
    return m_lists[static_cast<size_t>(session)];
}

void TVDBDatabaseTableLockManager::Pause(int pauseMs, bool stayInside) {
    const int half = pauseMs / 2;
    Wait(std::chrono::milliseconds(m_random.between(half, std::max(half, 2 * half - 1))), stayInside);
}

void TVDBDatabaseTableLockManager::Wait(std::chrono::milliseconds wait, bool stayInside) {
    if (stayInside) return m_clock.sleepFor(wait);
    // Other threads of the process may take and give locks meanwhile.
    m_lock.unlock();
    m_clock.sleepFor(wait);
    m_lock.lock();
}

bool TVDBDatabaseTableLockManager::LockTable(int32_t session, TVDBLockType type, TVDBTableLocksFile& file, int tries,
                                             int pauseMs, bool alreadyInside, bool allowOverSIRW) {
    if (m_pages.IsExclusive()) return true;
    Inside inside(*this, alreadyInside);
    TVDBTableLockList& list = List(session);
    const int32_t object = file.GetStartPageNo();
    if (list.LockExists(type, object)) {
        if (type == ltSIRW) return false;
        list.AddLock(type, object, true, allowOverSIRW);
        return true;
    }
    if (list.StrongerLockExists(type, object)) {
        list.AddLock(type, object, false, true);
        return true;
    }
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (file.LockFile()) {
            bool granted = false;
            try {
                if (file.IsTableLockAllowed(session, type, allowOverSIRW)) {
                    if (type != ltX && !file.LockTable(session, type))
                        throw EVDBException(20203, "Cannot set table lock");
                    granted = true;
                }
            } catch (...) {
                file.UnlockFile();
                throw;
            }
            // An exclusive lock is the file lock itself, kept while it lasts.
            if (!(granted && type == ltX)) file.UnlockFile();
            if (granted) {
                list.AddLock(type, object, true, allowOverSIRW);
                return true;
            }
        }
        Pause(pauseMs, alreadyInside);
    }
    return false;
}

bool TVDBDatabaseTableLockManager::SetPhysicalLockForWeakerLocks(int32_t session, TVDBLockType type,
                                                                 TVDBTableLocksFile& file) {
    TVDBTableLockList& list = List(session);
    const int32_t object = file.GetStartPageNo();
    if (type != ltX && !m_pages.TryUsingTimeOut(kLockTries, kLockPause, [&file] { return file.LockFile(); }))
        return false;
    bool result = true;
    for (size_t i = 0; i < list.Items().size(); ++i) {
        const TVDBTableLockItem& item = list.Items()[i];
        if (item.Object != object || !list.IsWeakerNonPhysicalLock(static_cast<int32_t>(i), type)) continue;
        result = file.LockTable(session, item.Type);
        if (result) list.SetPhysicalLock(static_cast<int32_t>(i));
    }
    if (type != ltX) file.UnlockFile();
    return result;
}

bool TVDBDatabaseTableLockManager::UnlockTable(int32_t session, TVDBLockType type, TVDBTableLocksFile& file, bool force,
                                               bool ifExists) {
    if (m_pages.IsExclusive()) return true;
    Inside inside(*this, false);
    TVDBTableLockList& list = List(session);
    const int32_t object = file.GetStartPageNo();
    if (!list.LockExists(type, object) && ifExists) return true;
    const bool allowOverSIRW = [&] {
        const int32_t at = list.FindLock(type, object);
        return at >= 0 && list.Items()[static_cast<size_t>(at)].AllowOverSIRW;
    }();
    if (!list.RemoveLock(type, object, force)) return true;
    bool released = SetPhysicalLockForWeakerLocks(session, type, file);
    if (released) {
        released = false;
        for (int attempt = 0; attempt < kLockTries && !released; ++attempt) {
            if (type == ltX) {
                released = file.UnlockFile();
            } else if (file.LockFile()) {
                const bool unlocked = file.UnlockTable(session, type);
                file.UnlockFile();
                if (!unlocked) throw EVDBException(20204, "Cannot unlock table");
                released = true;
            }
            if (!released) Wait(kLockPause, false);
        }
    }
    if (!released) list.AddLock(type, object, true, allowOverSIRW);
    return released;
}

bool TVDBDatabaseTableLockManager::LockRecord(int32_t session, TVDBTableLocksFile& file, const TVDBPageItemID& id,
                                              int pauseMs, int tries) {
    const auto budget = std::chrono::milliseconds(int64_t{pauseMs} * tries);
    const auto start = m_clock.now();
    Inside inside(*this, false);
    TVDBTableLockList& list = List(session);
    const int32_t object = file.GetStartPageNo();
    if (list.LockExists(ltU, object)) return false;
    if (list.LockExists(ltX, object) || list.FindLock(ltXIRW, object, false) >= 0) {
        list.AddLock(ltU, object, false, false);
        return true;
    }
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (file.LockFile()) {
            bool granted = false;
            try {
                if (!file.IsRecordLockedByAnyOtherSession(session, id)) {
                    if (!file.LockRecord(session, id)) throw EVDBException(20205, "Cannot lock record");
                    granted = true;
                }
            } catch (...) {
                file.UnlockFile();
                throw;
            }
            file.UnlockFile();
            if (granted) {
                list.AddLock(ltU, object, true, false);
                return true;
            }
        }
        Wait(std::chrono::milliseconds(pauseMs), false);
        if (m_clock.now() - start >= budget) break;
    }
    return false;
}

bool TVDBDatabaseTableLockManager::UnlockRecord(int32_t session, TVDBTableLocksFile& file, const TVDBPageItemID& id) {
    Inside inside(*this, false);
    TVDBTableLockList& list = List(session);
    const int32_t object = file.GetStartPageNo();
    if (!list.LockExists(ltU, object)) return false;
    if (!list.RemoveLock(ltU, object, false)) return true;
    for (int attempt = 0; attempt < kLockTries; ++attempt) {
        if (file.LockFile()) {
            const bool unlocked = file.UnlockRecord(session, id);
            file.UnlockFile();
            if (!unlocked) throw EVDBException(20206, "Cannot unlock record");
            return true;
        }
        Wait(kLockPause, false);
    }
    return false;
}

bool TVDBDatabaseTableLockManager::AddRWLocksBeforeCommit(int32_t session) {
    Inside inside(*this, false);
    TVDBTableLockList& list = List(session);
    std::vector<int32_t> tables;
    for (const TVDBTableLockItem& item : list.Items())
        if (item.Type == ltXIRW && !list.StrongerLockExists(ltRW, item.Object)) tables.push_back(item.Object);
    std::vector<int32_t> taken;
    for (int32_t object : tables) {
        TVDBTableLocksFile file(m_pages);
        file.OpenFile(object);
        if (LockTable(session, ltRW, file, 900, 100, true, true)) {
            taken.push_back(object);
            continue;
        }
        for (int32_t done : taken) {
            TVDBTableLocksFile other(m_pages);
            other.OpenFile(done);
            UnlockTable(session, ltRW, other, false, false);
        }
        for (const TVDBTableLockItem& item : list.Items())
            if (item.Type == ltRW) throw EVDBException(20234, "Some table locks still exist");
        return false;
    }
    return true;
}

bool TVDBDatabaseTableLockManager::AddSIRWLocksToULocks(int32_t session) {
    TVDBTableLockList& list = List(session);
    std::vector<int32_t> tables;
    for (const TVDBTableLockItem& item : list.Items())
        if (item.Type == ltU) tables.push_back(item.Object);
    for (int32_t object : tables) {
        // A table whose SIRW lock is there already needs none: asking again would be refused.
        if (list.LockExists(ltSIRW, object)) continue;
        TVDBTableLocksFile file(m_pages);
        file.OpenFile(object);
        if (!LockTable(session, ltSIRW, file, 900, 100, true, true)) return false;
    }
    return true;
}

bool TVDBDatabaseTableLockManager::ClearTransactionLocks(int32_t session) {
    Inside inside(*this, false);
    if (!AddSIRWLocksToULocks(session)) return false;
    TVDBTableLockList& list = List(session);
    std::vector<TVDBTableLockItem> transaction;
    for (const TVDBTableLockItem& item : list.Items())
        if (item.Type == ltXIRW || item.Type == ltRW) transaction.push_back(item);
    for (const TVDBTableLockItem& item : transaction) {
        TVDBTableLocksFile file(m_pages);
        file.OpenFile(item.Object);
        UnlockTable(session, item.Type, file, true, false);
    }
    return true;
}

}  // namespace vyn
