#include "vyn/engine/tables/session_files.h"

#include <algorithm>
#include <cstring>

#include "vyn/engine/disk_page_manager.h"
#include "vyn/engine/exceptions.h"

namespace vyn {
namespace {

// Row: the type another session holds; column: the type asked for.
constexpr bool kLocksCompatible[7][7] = {
    {true, true, true, true, true, true, false},       {true, true, true, true, false, true, false},
    {true, true, true, false, true, true, false},      {true, true, false, false, false, true, false},
    {true, false, true, false, false, true, false},    {true, true, true, true, true, true, false},
    {false, false, false, false, false, false, false},
};

}  // namespace

bool LocksCompatible(TVDBLockType held, TVDBLockType requested) { return kLocksCompatible[held][requested]; }

bool IsLockStronger(TVDBLockType a, TVDBLockType b) {
    for (int other = ltIS; other <= ltX; ++other) {
        const auto type = static_cast<TVDBLockType>(other);
        if (LocksCompatible(type, a) && !LocksCompatible(type, b)) return false;
    }
    return true;
}

// The sessions file's own lock around every change of its session bytes; a release that fails
// raises. A connect that cannot get it fails: working without it would let two processes take
// slots at once and each believe it connected alone (the system frees the lock of a process that
// died, so a lock still held is a live holder). A disconnect only gives back its own bytes and a
// count only looks: they go on without it.
class TVDBActiveSessionsFile::Guard {
public:
    Guard(TVDBActiveSessionsFile& owner, int32_t releaseCode, bool required = true)
        : m_owner(owner), m_releaseCode(releaseCode) {
        auto& file = *m_owner.m_file;
        m_held = m_owner.m_pageManager.TryUsingTimeOut(kLockTries, kLockPause, [&file] { return file.LockFile(); });
        if (!m_held && required) throw EVDBException(m_releaseCode, "Cannot lock sessions file");
    }
    // Called at the end of a successful run; a failed run releases quietly in the destructor.
    void Release() {
        m_released = true;
        if (m_held && !m_owner.m_file->UnlockFile()) throw EVDBException(m_releaseCode, "Cannot unlock sessions file");
    }
    ~Guard() {
        if (!m_released && m_held) m_owner.m_file->UnlockFile();
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    TVDBActiveSessionsFile& m_owner;
    int32_t m_releaseCode;
    bool m_held = false;
    bool m_released = false;
};

TVDBActiveSessionsFile::TVDBActiveSessionsFile(TVDBDiskPageManager& pageManager) : m_pageManager(pageManager) {}

TVDBInternalDBDirectAccessFile& TVDBActiveSessionsFile::File(int32_t code) const {
    if (!m_file) throw EVDBException(code, "Nil pointer occured");
    return const_cast<TVDBInternalDBDirectAccessFile&>(*m_file);
}

int32_t TVDBActiveSessionsFile::CreateFile(int32_t maxConnections) {
    TVDBInternalDBDirectAccessFile file(m_pageManager, ptActiveSessionList);
    file.CreateFile(maxConnections);
    return file.FirstPage();
}

void TVDBActiveSessionsFile::OpenFile(int32_t firstPage) {
    m_file.emplace(m_pageManager, ptActiveSessionList);
    try {
        m_file->OpenFile(firstPage);
        m_maxConnections = std::min(m_file->GetSize(), m_file->AddressableSize());
    } catch (...) {
        m_file.reset();
        throw;
    }
}

void TVDBActiveSessionsFile::CloseFile() {
    m_file.reset();
    m_maxConnections = 0;
}

int32_t TVDBActiveSessionsFile::MultiUserConnect() {
    TVDBInternalDBDirectAccessFile& file = File(10480);
    if (!m_pageManager.IsMultiUser()) return 0;
    Guard guard(*this, 20093);
    for (int32_t session = 0; session < m_maxConnections; ++session) {
        if (file.LockByte(session)) {
            guard.Release();
            return session;
        }
    }
    throw EVDBException(20094,
                        "Cannot connect session. Maximum connections quantity exceeded or database is open in "
                        "single-user mode");
}

void TVDBActiveSessionsFile::MultiUserDisconnect(int32_t session) {
    TVDBInternalDBDirectAccessFile& file = File(10481);
    if (!m_pageManager.IsMultiUser()) return;
    Guard guard(*this, 20096, false);
    if (!file.UnlockByte(session)) throw EVDBException(20095, "Cannot disconnect session");
    guard.Release();
}

bool TVDBActiveSessionsFile::SingleUserConnect() {
    TVDBInternalDBDirectAccessFile& file = File(10482);
    Guard guard(*this, 20240);
    if (file.IsRegionLocked(0, m_maxConnections)) {
        guard.Release();
        return false;
    }
    for (int32_t session = 0; session < m_maxConnections; ++session) {
        if (!file.LockByte(session)) {
            // Another process took a slot in between: holding part of the slots would let both
            // believe they write alone.
            for (int32_t taken = 0; taken < session; ++taken) file.UnlockByte(taken);
            guard.Release();
            return false;
        }
    }
    guard.Release();
    return true;
}

void TVDBActiveSessionsFile::SingleUserDisconnect() {
    TVDBInternalDBDirectAccessFile& file = File(10484);
    Guard guard(*this, 20241, false);
    for (int32_t session = 0; session < m_maxConnections; ++session) file.UnlockByte(session);
    guard.Release();
}

int32_t TVDBActiveSessionsFile::GetDBFileConnectionsCount() {
    TVDBInternalDBDirectAccessFile& file = File(10485);
    Guard guard(*this, 30484, false);
    int32_t count = 0;
    for (int32_t session = 0; session < m_maxConnections; ++session) count += file.IsByteLocked(session) ? 1 : 0;
    guard.Release();
    return count;
}

// ---- table locks ----

TVDBTableLocksFile::TVDBTableLocksFile(TVDBDiskPageManager& pageManager) : m_pageManager(pageManager) {}

TVDBInternalDBDirectAccessFile& TVDBTableLocksFile::File(int32_t code) const {
    if (!m_file) throw EVDBException(code, "Nil pointer occured");
    return const_cast<TVDBInternalDBDirectAccessFile&>(*m_file);
}

int32_t TVDBTableLocksFile::CreateFile(int32_t sessions) {
    m_file.emplace(m_pageManager, ptTableLocks);
    m_file->CreateFile(12 * sessions);
    m_sessions = sessions;
    return m_file->FirstPage();
}

void TVDBTableLocksFile::OpenFile(int32_t firstPage) {
    m_file.emplace(m_pageManager, ptTableLocks);
    try {
        m_file->OpenFile(firstPage);
        m_sessions = m_file->GetSize() / 12;
    } catch (...) {
        m_file.reset();
        throw;
    }
}

void TVDBTableLocksFile::CloseFile() {
    m_file.reset();
    m_sessions = 0;
}

void TVDBTableLocksFile::DeleteFile() {
    File(10495).DeleteFile(-1);
    CloseFile();
}

int32_t TVDBTableLocksFile::GetStartPageNo() const { return File(10483).FirstPage(); }

bool TVDBTableLocksFile::LockTable(int32_t session, TVDBLockType type) {
    TVDBInternalDBDirectAccessFile& file = File(10489);
    if (type == ltX) return false;
    if (session >= m_sessions)
        throw EVDBException(20200,
                            "Cannot set table lock. Try to repair database or to increase number of allowed "
                            "connections");
    return file.LockByte(GetTableLockByteNo(session, type));
}

bool TVDBTableLocksFile::UnlockTable(int32_t session, TVDBLockType type) {
    TVDBInternalDBDirectAccessFile& file = File(10494);
    if (type == ltX || session >= m_sessions) return false;
    return file.UnlockByte(GetTableLockByteNo(session, type));
}

bool TVDBTableLocksFile::OtherLocked(int32_t first, int32_t session) {
    TVDBInternalDBDirectAccessFile& file = *m_file;
    if (session > 0 && file.IsRegionLocked(first, std::min(session, m_sessions))) return true;
    const int32_t above = m_sessions - session - 1;
    return above > 0 && file.IsRegionLocked(first + session + 1, above);
}

bool TVDBTableLocksFile::IsTableLockedByAnyOtherSession(int32_t session, TVDBLockType type) {
    File(10490);
    if (type == ltX) return false;
    return OtherLocked(GetTableLockByteNo(0, type), session);
}

bool TVDBTableLocksFile::IsTableLockAllowed(int32_t session, TVDBLockType type, bool allowOverSIRW) {
    File(10490);
    for (int held = ltIS; held <= ltX; ++held) {
        const auto heldType = static_cast<TVDBLockType>(held);
        if (LocksCompatible(heldType, type)) continue;
        if (allowOverSIRW && type == ltXIRW && heldType == ltSIRW) continue;
        if (IsTableLockedByAnyOtherSession(session, heldType)) return false;
    }
    return true;
}

bool TVDBTableLocksFile::LockRecord(int32_t session, const TVDBPageItemID& id) {
    TVDBInternalDBDirectAccessFile& file = File(10491);
    if (session < 0 || session >= m_sessions || !file.LockByte(GetRecordLockByteNo(session))) return false;
    uint8_t slot[6];
    std::memcpy(slot, &id.PageNo, 4);
    std::memcpy(slot + 4, &id.ItemNo, 2);
    file.WriteBuffer(slot, 6, GetRecordLockRecordIDByteNo(session));
    return true;
}

bool TVDBTableLocksFile::UnlockRecord(int32_t session, const TVDBPageItemID&) {
    TVDBInternalDBDirectAccessFile& file = File(10492);
    if (session < 0 || session >= m_sessions) return false;
    return file.UnlockByte(GetRecordLockByteNo(session));
}

bool TVDBTableLocksFile::IsRecordLockedByAnyOtherSession(int32_t session, const TVDBPageItemID& id) {
    TVDBInternalDBDirectAccessFile& file = File(10493);
    if (!OtherLocked(GetRecordLockByteNo(0), session)) return false;
    for (int32_t other = 0; other < m_sessions; ++other) {
        if (other == session || !file.IsByteLocked(GetRecordLockByteNo(other))) continue;
        uint8_t slot[6];
        if (file.ReadBuffer(slot, 6, GetRecordLockRecordIDByteNo(other)) != 6) continue;
        TVDBPageItemID held;
        std::memcpy(&held.PageNo, slot, 4);
        std::memcpy(&held.ItemNo, slot + 4, 2);
        if (held == id) return true;
    }
    return false;
}

bool TVDBTableLocksFile::LockFile() { return File(10496).LockFile(); }
bool TVDBTableLocksFile::UnlockFile() { return File(10497).UnlockFile(); }

}  // namespace vyn
