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
    TVDBDiskPageManager();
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
    TVDBDBHeader& GetDbHeader() { return header_; }
    const TVDBPassword& GetPassword() const { return password_; }
    bool GetEncrypted() const { return header_.Encrypted != 0; }
    bool GetIsOpened() const { return file_.IsOpened(); }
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
    void RemovePage(int session, std::int32_t pageNo) override;
    int GetPageCount() override;
    int KnownPageCount() override { return header_.PageCount; }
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

    bool IsMultiUser() const { return sharedAccess_; }
    bool IsExclusive() const { return exclusive_; }
    bool IsReadOnly() const { return file_.AccessMode() == amReadOnly; }
    std::int64_t BaseOffset() const { return baseOffset_; }
    std::int64_t FirstPageOffset() const { return firstPageOffset_; }
    TVDBDatabaseFreeSpaceManager& FreeSpaceManager() { return *freeSpace_; }
    TVDBDiskTablePagesCacheManager& TablePagesCacheManager() { return tablePagesCache_; }
    TVDBDatabaseFile& DatabaseFile() { return file_; }

private:
    void RequireOpenFile(std::int32_t code);
    void ApplyPageGeometry(int pageSize);
    void CheckPageRegion(int offset, int count, std::int32_t code) const;
    // The four region offsets that follow the database's start.
    void SetRegionOffsets(std::int64_t base, std::int64_t cryptoOffset);

    platform::RetryClock& clock_;
    TVDBDatabaseFile file_;
    std::unique_ptr<TVDBDatabaseFreeSpaceManager> freeSpace_;
    std::int32_t readOnlyLastObjectId_ = 0;
    TVDBDBHeader header_;
    TVDBCryptoHeader cryptoHeader_;
    TVDBPassword password_;
    std::int16_t lockedBytesSize_ = kLockedBytesSize;
    bool exclusive_ = false;
    int headerLockCount_ = 0;
    TVDBDiskTablePagesCacheManager tablePagesCache_;
    std::int64_t baseOffset_ = 0;
    std::int64_t cryptoHeaderOffset_ = kDBHeaderSize;
    std::int64_t lockedBytesOffset_ = kDBHeaderSize + kCryptoHeaderSize;
    std::int64_t objectIdOffset_ = kDBHeaderSize + kCryptoHeaderSize + kLockedBytesSize;
    std::int64_t firstPageOffset_ = kFirstPageOffset;
};

}  // namespace vyn
