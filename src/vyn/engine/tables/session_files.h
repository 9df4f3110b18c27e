// The files whose locked bytes are the messages between processes sharing a database: the active
// sessions file (one byte per session slot; holding it means being connected) and one table locks
// file per table (a byte per session and lock type, a record-lock byte and the locked record's
// number per session). Nothing is written into them but the record numbers; the system frees
// the locks of a process that ends.
#pragma once

#include <cstdint>
#include <optional>

#include "vyn/engine/direct_access_file.h"
#include "vyn/engine/records/record_page.h"

namespace vyn {

class TVDBDiskPageManager;

enum TVDBLockType : uint8_t { ltIS = 0, ltS = 1, ltSIRW = 2, ltXIRW = 3, ltRW = 4, ltU = 5, ltX = 6 };

// Whether a lock of type held by another session lets a lock of type requested be taken.
bool LocksCompatible(TVDBLockType held, TVDBLockType requested);
// Every type compatible with a is compatible with b: a excludes at least what b excludes.
bool IsLockStronger(TVDBLockType a, TVDBLockType b);

class TVDBActiveSessionsFile {
public:
    explicit TVDBActiveSessionsFile(TVDBDiskPageManager& pageManager);

    // Creates the file with one byte per session under the engine's own session; answers its
    // first page and leaves it closed.
    int32_t CreateFile(int32_t maxConnections);
    void OpenFile(int32_t firstPage);
    void CloseFile();
    int32_t GetStartPageNo() const { return m_file ? m_file->FirstPage() : -1; }
    int32_t MaxConnections() const { return m_maxConnections; }

    // Raises 20094 when every slot is taken.
    int32_t MultiUserConnect();
    void MultiUserDisconnect(int32_t session);
    // True when no other process is connected; every session byte is then held by this process.
    // Any byte that cannot be taken undoes the ones taken before and answers false.
    bool SingleUserConnect();
    void SingleUserDisconnect();
    int32_t GetDBFileConnectionsCount();

private:
    class Guard;
    TVDBInternalDBDirectAccessFile& File(int32_t code) const;

    TVDBDiskPageManager& m_pageManager;
    std::optional<TVDBInternalDBDirectAccessFile> m_file;
    int32_t m_maxConnections = 0;
};

class TVDBTableLocksFile {
public:
    explicit TVDBTableLocksFile(TVDBDiskPageManager& pageManager);

    // Creates the file for sessions slots under the engine's own session and keeps it open.
    int32_t CreateFile(int32_t sessions);
    void OpenFile(int32_t firstPage);
    void CloseFile();
    void DeleteFile();
    int32_t GetStartPageNo() const;
    int32_t Sessions() const { return m_sessions; }

    int32_t GetTableLockByteNo(int32_t session, TVDBLockType type) const { return type * m_sessions + session; }
    int32_t GetRecordLockByteNo(int32_t session) const { return 5 * m_sessions + session; }
    int32_t GetRecordLockRecordIDByteNo(int32_t session) const { return 6 * m_sessions + 6 * session; }

    bool LockTable(int32_t session, TVDBLockType type);
    bool UnlockTable(int32_t session, TVDBLockType type);
    bool IsTableLockedByAnyOtherSession(int32_t session, TVDBLockType type);
    // No other session holds a lock that excludes the type (another's SIRW lets an XIRW through
    // when allowOverSIRW is set). An exclusive holder is seen through the file lock instead.
    bool IsTableLockAllowed(int32_t session, TVDBLockType type, bool allowOverSIRW);
    bool LockRecord(int32_t session, const TVDBPageItemID& id);
    bool UnlockRecord(int32_t session, const TVDBPageItemID& id);
    bool IsRecordLockedByAnyOtherSession(int32_t session, const TVDBPageItemID& id);
    bool LockFile();
    bool UnlockFile();

private:
    TVDBInternalDBDirectAccessFile& File(int32_t code) const;
    // Whether any byte of the row first + i, i != session, is locked.
    bool OtherLocked(int32_t first, int32_t session);

    TVDBDiskPageManager& m_pageManager;
    std::optional<TVDBInternalDBDirectAccessFile> m_file;
    int32_t m_sessions = 0;
};

}  // namespace vyn
