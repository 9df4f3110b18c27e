// The disk table's record reads and its table and record locks. In a multi-user database every
// read runs in a frame: a share lock on the table (so no other process changes it meanwhile) and
// the most-updated record reloaded (so the record count and change counter another process left
// are the ones used, and cached pages of an older state are checked against the file).
#include "vyn/engine/disk_page_manager.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/tables/cursor.h"
#include "vyn/engine/tables/disk_database_data.h"
#include "vyn/engine/tables/disk_table_data.h"

namespace vyn {
namespace {

// The share lock of a read: tries and pause base.
constexpr int kReadLockTries = 2250;
constexpr int kReadLockPause = 40;

}  // namespace

class TVDBDiskTableData::ReadFrame {
public:
    // refusedCode 0: a refused lock is told by Refused() instead of raised.
    ReadFrame(TVDBDiskTableData& table, TVDBCursor& cursor, int32_t refusedCode, bool work)
        : m_table(table), m_guard(table.Lock()), m_session(cursor.SessionId()), m_work(work) {
        if (m_table.m_readFrameDepth++ > 0 || !m_table.IsMultiUser()) return;
        if (!m_table.LockTable(m_session, ltS, kReadLockTries, kReadLockPause, true)) {
            if (refusedCode == 0) {
                m_refused = true;
                return;
            }
            --m_table.m_readFrameDepth;
            throw EVDBException(refusedCode, "Table is locked");
        }
        m_locked = true;
        try {
            m_table.LoadMostUpdated(m_session);
            m_table.DiskPages().RefreshPageCount();
        } catch (...) {
            Release();
            --m_table.m_readFrameDepth;
            throw;
        }
        if (m_work) m_table.DiskPages().TablePagesCacheManager().BeginWorkWithTable(m_session, m_table.TableId);
    }
    ~ReadFrame() {
        --m_table.m_readFrameDepth;
        if (!m_locked) return;
        if (m_work) m_table.DiskPages().TablePagesCacheManager().EndWorkWithTable(m_session, m_table.TableId);
        Release();
    }
    ReadFrame(const ReadFrame&) = delete;
    ReadFrame& operator=(const ReadFrame&) = delete;

    bool Refused() const { return m_refused; }

private:
    void Release() {
        try {
            m_table.UnlockTable(m_session, ltS, false);
        } catch (const EVDBException&) {
            // The read itself is done; a share lock that could not be given back stays with this
            // process's file until it closes, and only holds writers off until then.
        }
    }

    TVDBDiskTableData& m_table;
    Guard m_guard;
    int32_t m_session;
    bool m_work;
    bool m_locked = false;
    bool m_refused = false;
};

bool TVDBDiskTableData::IsMultiUser() const { return m_disk.MultiUser && m_disk.LockManager() != nullptr; }

TVDBTableLocksFile& TVDBDiskTableData::LocksFile(int32_t code) const {
    if (!m_locksFile) throw EVDBException(code, "Nil pointer occured");
    return *m_locksFile;
}

void TVDBDiskTableData::CatchUpWithOtherProcesses(int32_t session) {
    if (!IsMultiUser()) return;
    LoadMostUpdated(session);
    DiskPages().RefreshPageCount();
    if (m_indexManager && m_indexManager->SynchronizeTemporaryIndexes(session, ChangeCounter()) && m_temporaryPages)
        m_temporaryPages->ApplyChanges(session);
}

// ---- locks ----

bool TVDBDiskTableData::LockTable(int32_t session, TVDBLockType type, int tries, int pauseMs, bool flag) {
    if (!IsMultiUser()) return true;
    if (!m_disk.LockManager()->LockTable(session, type, LocksFile(10489), tries, pauseMs, false, flag)) return false;
    TVDBDiskTablePagesCacheManager& cache = DiskPages().TablePagesCacheManager();
    if (type == ltS) cache.TableIsSLocked(session, TableId);
    if (type == ltRW) cache.TableIsRWLocked(session, TableId);
    return true;
}

bool TVDBDiskTableData::UnlockTable(int32_t session, TVDBLockType type, bool flag) {
    if (!IsMultiUser()) return true;
    if (!m_disk.LockManager()->UnlockTable(session, type, LocksFile(10494), false, flag)) return false;
    TVDBDiskTablePagesCacheManager& cache = DiskPages().TablePagesCacheManager();
    if (type == ltS) cache.TableIsSUnlocked(session, TableId);
    if (type == ltRW) cache.TableIsRWUnlocked(session, TableId);
    return true;
}

bool TVDBDiskTableData::LockRecord(int32_t session, const TVDBPageItemID& id, int tries, int pauseMs) {
    if (!IsMultiUser()) return true;
    return m_disk.LockManager()->LockRecord(session, LocksFile(10491), id, pauseMs, tries);
}

bool TVDBDiskTableData::UnlockRecord(int32_t session, const TVDBPageItemID& id) {
    if (!IsMultiUser()) return true;
    return m_disk.LockManager()->UnlockRecord(session, LocksFile(10492), id);
}

// ---- reads ----

TVDBGetRecordResult TVDBDiskTableData::GetRecordBuffer(TVDBCursor& cursor, TVDBGetRecordMode mode) {
    ReadFrame frame(*this, cursor, 0, true);
    if (frame.Refused()) return grrError;
    if (IsMultiUser() && m_indexManager &&
        m_indexManager->SynchronizeTemporaryIndexes(cursor.SessionId(), ChangeCounter()) && m_temporaryPages)
        m_temporaryPages->ApplyChanges(cursor.SessionId());
    return TVDBTableData::GetRecordBuffer(cursor, mode);
}

bool TVDBDiskTableData::FindKey(TVDBCursor& cursor, TVDBSearchCondition condition) {
    ReadFrame frame(*this, cursor, 20215, true);
    return TVDBTableData::FindKey(cursor, condition);
}

bool TVDBDiskTableData::Locate(TVDBCursor& cursor, TVDBScanExpression* expression) {
    ReadFrame frame(*this, cursor, 20214, true);
    return TVDBTableData::Locate(cursor, expression);
}

int64_t TVDBDiskTableData::GetRecordCount(TVDBCursor& cursor) {
    // A restricted count reads the records it counts.
    ReadFrame frame(*this, cursor, 20218, true);
    return TVDBTableData::GetRecordCount(cursor);
}

void TVDBDiskTableData::SetRecNo(TVDBCursor& cursor, int64_t recNo) {
    ReadFrame frame(*this, cursor, 20216, true);
    TVDBTableData::SetRecNo(cursor, recNo);
}

int64_t TVDBDiskTableData::GetRecNo(TVDBCursor& cursor) {
    ReadFrame frame(*this, cursor, 20217, true);
    return TVDBTableData::GetRecNo(cursor);
}

void TVDBDiskTableData::InternalSetRecNo(TVDBCursor& cursor, int64_t recNo) {
    ReadFrame frame(*this, cursor, 20219, true);
    RequireRecordManager(20219);
    m_recordManager->SetRecNo(cursor.SessionId(), cursor.RecordId, recNo);
}

int64_t TVDBDiskTableData::InternalGetRecNo(TVDBCursor& cursor) {
    ReadFrame frame(*this, cursor, 20220, true);
    RequireRecordManager(20220);
    return m_recordManager->GetRecNo(cursor.SessionId(), cursor.RecordId);
}

int64_t TVDBDiskTableData::InternalGetRecordCount(TVDBCursor& cursor) {
    ReadFrame frame(*this, cursor, 20218, false);
    RequireRecordManager(20218);
    return m_recordManager->RecordCount;
}

}  // namespace vyn
