// Table and record locks of the sessions of one multi-user database. Each session's list counts
// repeated requests and tells which locks hold their own byte in the table's locks file and
// which ride on a stronger lock of the same session. Every test-and-set runs under the locks
// file's file lock; waits are bounded retries with random pauses.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/random_source.h"
#include "platform/retry_clock.h"
#include "vyn/engine/tables/session_files.h"

namespace vyn {

class TVDBDiskPageManager;

struct TVDBTableLockItem {
    TVDBLockType Type = ltIS;
    // The first page of the table's locks file, which names the table.
    int32_t Object = -1;
    int32_t Count = 0;
    bool Physical = false;
    bool AllowOverSIRW = false;
};

class TVDBTableLockList {
public:
    int32_t FindLock(TVDBLockType type, int32_t object) const;
    int32_t FindLock(TVDBLockType type, int32_t object, bool allowOverSIRW) const;
    bool LockExists(TVDBLockType type, int32_t object) const { return FindLock(type, object) >= 0; }
    // An existing item only counts one more.
    void AddLock(TVDBLockType type, int32_t object, bool physical, bool allowOverSIRW);
    // One less; the item goes at 0 or with force. Answers whether a physical item went. Raises
    // 20202 without the item.
    bool RemoveLock(TVDBLockType type, int32_t object, bool force);
    bool StrongerLockExists(TVDBLockType type, int32_t object) const;
    void SetPhysicalLock(int32_t index) { m_items[static_cast<size_t>(index)].Physical = true; }
    bool IsWeakerNonPhysicalLock(int32_t index, TVDBLockType type) const;
    // Raises 20201 while locks remain.
    void CheckEmpty() const;

    const std::vector<TVDBTableLockItem>& Items() const { return m_items; }

private:
    std::vector<TVDBTableLockItem> m_items;
};

class TVDBDatabaseTableLockManager {
public:
    TVDBDatabaseTableLockManager(int32_t sessions, TVDBDiskPageManager& pages, platform::RetryClock& clock,
                                 platform::RandomSource& random);

    bool LockTable(int32_t session, TVDBLockType type, TVDBTableLocksFile& file, int tries, int pauseMs,
                   bool alreadyInside, bool allowOverSIRW);
    bool UnlockTable(int32_t session, TVDBLockType type, TVDBTableLocksFile& file, bool force, bool ifExists);
    // A session holds at most one record lock per table.
    bool LockRecord(int32_t session, TVDBTableLocksFile& file, const TVDBPageItemID& id, int pauseMs, int tries);
    bool UnlockRecord(int32_t session, TVDBTableLocksFile& file, const TVDBPageItemID& id);
    // Before a commit the session's XIRW locks become RW locks. Raises 20234 when a failure leaves
    // RW locks behind.
    bool AddRWLocksBeforeCommit(int32_t session);
    // After a commit or rollback: record locks get their SIRW table locks, XIRW and RW locks go.
    bool ClearTransactionLocks(int32_t session);

    void Lock() { m_lock.lock(); }
    void Unlock() { m_lock.unlock(); }
    // Raises 20200 for a session without a slot.
    const TVDBTableLockList& Locks(int32_t session) const;

private:
    class Inside;
    TVDBTableLockList& List(int32_t session);
    // A random pause of about pauseMs, outside the critical section unless told to stay.
    void Pause(int pauseMs, bool stayInside);
    void Wait(std::chrono::milliseconds wait, bool stayInside);
    bool SetPhysicalLockForWeakerLocks(int32_t session, TVDBLockType type, TVDBTableLocksFile& file);
    bool AddSIRWLocksToULocks(int32_t session);

    TVDBDiskPageManager& m_pages;
    platform::RetryClock& m_clock;
    platform::RandomSource& m_random;
    std::recursive_mutex m_lock;
    std::vector<TVDBTableLockList> m_lists;
};

}  // namespace vyn
