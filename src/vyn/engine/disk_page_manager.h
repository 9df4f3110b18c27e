// The page cache bound to one database file: opens or creates the file and its headers, turns
// page numbers into file offsets, reads and writes whole pages, hands out and takes back page
// numbers through the free-space maps, hands out object numbers, brackets every commit in the
// header so an interrupted commit is seen on the next opening, and offers the byte-range locks
// through which processes sharing the file coordinate.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/random_source.h"
#include "platform/retry_clock.h"
#include "vyn/engine/database_file.h"
#include "vyn/engine/page_cache.h"
#include "vyn/engine/page_frame.h"
#include "vyn/engine/table_pages_cache.h"

namespace vyn {

class TVDBDatabaseFreeSpaceManager;

struct TVDBPassword {
    std::string Text;
    std::uint8_t Algorithm = 0;  // a TVDBCryptoAlgorithm value
};

// The engine's own session for internal work (maps, system files).
inline constexpr int kSystemSession = -2;
// Every wait of the engine: 4500 tries 20 ms apart, up to 90 seconds.
inline constexpr int kLockTries = 4500;
inline constexpr std::chrono::milliseconds kLockPause{20};

class TVDBDiskPageManager : public TVDBPageManager {
public:
    TVDBDiskPageManager(platform::RetryClock& clock, platform::RandomSource& random, std::uint64_t freeMemoryBytes);
    ~TVDBDiskPageManager() override;

    void OpenDatabase(const std::string& fileName, const TVDBPassword& password, bool& readOnly, bool& repairNeeded,
                      bool exclusive, bool& multiUser);
    void CreateAndOpenDatabase(const std::string& fileName, const TVDBPassword& password, int pageSize,
                               int pagesPerExtent);
    void CloseDatabase();

    void LoadDBHeader();
    void SaveDBHeader();
    void LoadCryptoHeader();
    void SaveCryptoHeader();
    void LoadLockedBytes();
    void SaveLockedBytes();
    TVDBDBHeader& GetDbHeader() { return m_header; }
    const TVDBPassword& GetPassword() const { return m_password; }
    bool GetEncrypted() const { return m_header.Encrypted != 0; }
    bool IsFileReadOnly(const std::string& fileName, bool& multiUser);

    std::int64_t GetPageOffset(std::int32_t pageNo) const;
    void ReadPageRegion(void* buffer, std::int32_t pageNo, int offset, int count);
    void WritePageRegion(const void* buffer, std::int32_t pageNo, int offset, int count);

    void InternalAddPage(TVDBPage& page) override;
    void InternalRemovePage(std::int32_t pageNo) override;
    bool InternalReadPage(TVDBPage& page) override;
    void InternalWritePage(TVDBPage& page) override;
    std::int32_t InternalReadPageState(std::int32_t pageNo) override;
    void InternalWritePageState(std::int32_t pageNo, std::int32_t value);
    TVDBPage* GetPage(int session, std::int32_t pageNo, std::uint16_t pageType, bool synchronize) override;
    void CopyPage(int session, std::int32_t pageNo, TVDBPage& copy) override;
    void RemovePage(int session, std::int32_t pageNo) override;
    int GetPageCount() override;
    int KnownPageCount() override { return m_header.PageCount; }
    // Shared access: the header as other processes left it, so pages they added since it was
    // read count as pages of the file (waits for the header lock with the engine's retry).
    void RefreshPageCount();
    bool IsSafeNotToSyncPage(int session, TVDBPage& page) override;
    void UpdatePageTableState(int session, TVDBPage& page) override;
    void ApplyChanges(int session) override;

    bool LockTables();
    bool UnlockTables();
    bool LockDBHeader();
    bool UnlockDBHeader();
    bool LockLastObjectID();
    bool UnlockLastObjectID();
    bool LockPageByte(std::int32_t pageNo, int offset);
    bool UnlockPageByte(std::int32_t pageNo, int offset);
    bool IsPageByteLocked(std::int32_t pageNo, int offset);
    bool IsPageRegionLocked(std::int32_t pageNo, int offset, int count);

    std::int32_t GetNextObjectID();
    void InitObjectID();
    // Whole pages the file holds behind the first page offset, whatever the header claims.
    std::int64_t PagesInFile();
    void ExtendFile(int pages);
    void TruncateFile(int pages);
    void TruncateDatabase();

    // Calls lockOperation up to count times, pausing after every failed call.
    bool TryUsingTimeOut(int count, std::chrono::milliseconds pause, const std::function<bool()>& lockOperation);

    bool IsMultiUser() const { return m_sharedAccess; }
    bool IsExclusive() const { return m_exclusive; }
    bool IsReadOnly() const { return m_file.AccessMode() == amReadOnly; }
    std::int64_t BaseOffset() const { return m_baseOffset; }
    std::int64_t FirstPageOffset() const { return m_firstPageOffset; }
    TVDBDatabaseFreeSpaceManager& FreeSpaceManager() { return *m_freeSpace; }
    TVDBDiskTablePagesCacheManager& TablePagesCacheManager() { return m_tablePagesCache; }
    TVDBDatabaseFile& DatabaseFile() { return m_file; }

private:
    void RequireOpenFile(std::int32_t code);
    void ApplyPageGeometry(int pageSize);
    void CheckPageRegion(int offset, int count, std::int32_t code) const;
    // The four region offsets that follow the database's start.
    void SetRegionOffsets(std::int64_t base, std::int64_t cryptoOffset);

    platform::RetryClock& m_clock;
    TVDBDatabaseFile m_file;
    std::unique_ptr<TVDBDatabaseFreeSpaceManager> m_freeSpace;
    std::int32_t m_readOnlyLastObjectId = 0;
    TVDBDBHeader m_header;
    TVDBCryptoHeader m_cryptoHeader;
    TVDBPassword m_password;
    std::int16_t m_lockedBytesSize = kLockedBytesSize;
    bool m_exclusive = false;
    int m_headerLockCount = 0;
    TVDBDiskTablePagesCacheManager m_tablePagesCache;
    std::int64_t m_baseOffset = 0;
    std::int64_t m_cryptoHeaderOffset = kDBHeaderSize;
    std::int64_t m_lockedBytesOffset = kDBHeaderSize + kCryptoHeaderSize;
    std::int64_t m_objectIdOffset = kDBHeaderSize + kCryptoHeaderSize + kLockedBytesSize;
    std::int64_t m_firstPageOffset = kFirstPageOffset;
};

}  // namespace vyn
