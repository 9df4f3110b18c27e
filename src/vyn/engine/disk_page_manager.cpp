#include "vyn/engine/disk_page_manager.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/positioned_file.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/free_space_map.h"
#include "vyn/engine/memory_manager.h"

namespace vyn {
namespace {

constexpr int kTablesLockByte = 3;
constexpr int kHeaderLockByte = 4;
// The smallest page that holds its frame and an internal file's header with room to spare.
constexpr int kSmallestPageSize = kPageHeaderSize + 16;
// An object number handed out by a read-only file lies this far above the stored one at most.

[[noreturn]] void RaiseInvalidFormat() { throw EVDBException(20237, "Invalid database format"); }

// Releases the counted header lock when a scope ends, also when it ends by an exception.
class HeaderLockHold {
public:
    explicit HeaderLockHold(TVDBDiskPageManager& manager) : manager_(manager) {}
    ~HeaderLockHold() { manager_.UnlockDBHeader(); }
    HeaderLockHold(const HeaderLockHold&) = delete;
    HeaderLockHold& operator=(const HeaderLockHold&) = delete;

private:
    TVDBDiskPageManager& manager_;
};

}  // namespace

TVDBDiskPageManager::TVDBDiskPageManager(platform::RetryClock& clock, platform::RandomSource& random,
                                         std::uint64_t freeMemoryBytes)
    : TVDBPageManager(freeMemoryBytes, random), clock_(clock), file_(clock), header_(TVDBDBHeader::NewDatabase()) {}

TVDBDiskPageManager::TVDBDiskPageManager()
    : TVDBDiskPageManager(platform::systemRetryClock(), platform::processRandomSource(),
                          MemoryManager.GetFreeMemorySize()) {}

TVDBDiskPageManager::~TVDBDiskPageManager() {
    try {
        CloseDatabase();
    } catch (const EVDBException&) {
        // A close that fails while the manager goes away has nobody left to tell.
    }
}

bool TVDBDiskPageManager::TryUsingTimeOut(int count, std::chrono::milliseconds pause,
                                          const std::function<bool()>& lockOperation) {
    return platform::retryWithPauses(count, pause, lockOperation, clock_);
}

void TVDBDiskPageManager::RequireOpenFile(std::int32_t code) {
    if (!file_.IsOpened()) throw EVDBException(code, "Error - database file is not opened.");
}

void TVDBDiskPageManager::ApplyPageGeometry(int pageSize) { SetPageGeometry(pageSize, kPageHeaderSize); }

void TVDBDiskPageManager::SetRegionOffsets(std::int64_t base, std::int64_t cryptoOffset) {
    baseOffset_ = base;
    cryptoHeaderOffset_ = cryptoOffset;
    lockedBytesOffset_ = cryptoOffset + kCryptoHeaderSize;
    objectIdOffset_ = lockedBytesOffset_ + lockedBytesSize_;
    firstPageOffset_ = objectIdOffset_ + 4;
}

// ---- headers ----

void TVDBDiskPageManager::LoadDBHeader() {
    RequireOpenFile(10459);
    std::uint8_t bytes[kDBHeaderSize] = {};
    file_.ReadBuffer(bytes, baseOffset_, kDBHeaderSize, 10464);
    header_ = TVDBDBHeader::Decode(bytes);
}

void TVDBDiskPageManager::SaveDBHeader() {
    RequireOpenFile(10460);
    std::uint8_t bytes[kDBHeaderSize];
    header_.Encode(bytes);
    file_.WriteBuffer(bytes, baseOffset_, kDBHeaderSize, 10462);
}

void TVDBDiskPageManager::LoadCryptoHeader() {
    RequireOpenFile(30436);
    std::uint8_t bytes[kCryptoHeaderSize] = {};
    file_.ReadBuffer(bytes, cryptoHeaderOffset_, kCryptoHeaderSize, 30439);
    cryptoHeader_ = TVDBCryptoHeader::Decode(bytes);
}

void TVDBDiskPageManager::SaveCryptoHeader() {
    RequireOpenFile(30437);
    std::uint8_t bytes[kCryptoHeaderSize];
    cryptoHeader_.Encode(bytes);
    file_.WriteBuffer(bytes, cryptoHeaderOffset_, kCryptoHeaderSize, 30438);
}

void TVDBDiskPageManager::LoadLockedBytes() {
    RequireOpenFile(30441);
    std::uint8_t bytes[2] = {};
    file_.ReadBuffer(bytes, lockedBytesOffset_, 2, 30442);
    lockedBytesSize_ = le::Get<std::int16_t>(bytes);
}

void TVDBDiskPageManager::SaveLockedBytes() {
    RequireOpenFile(30443);
    std::uint8_t bytes[kLockedBytesSize] = {};
    le::Put(bytes, lockedBytesSize_);
    file_.WriteBuffer(bytes, lockedBytesOffset_, kLockedBytesSize, 30444);
}

// ---- opening, creating, closing ----

bool TVDBDiskPageManager::IsFileReadOnly(const std::string& fileName, bool& multiUser) {
    if (platform::fileHasReadOnlyAttribute(fileName)) {
        multiUser = false;
        return true;
    }
    // Opening for writing answers the question; no byte is written back to the file, so deciding
    // how to open a database never changes it. A single-user opener also backs off to reading
    // when another process has the file open.
    platform::PositionedFile probe;
    return probe.open(fileName, platform::FileAccess::ReadWrite,
                      multiUser ? platform::FileShare::DenyNone : platform::FileShare::Exclusive) != 0;
}

void TVDBDiskPageManager::OpenDatabase(const std::string& fileName, const TVDBPassword& password, bool& readOnly,
                                       bool& repairNeeded, bool exclusive, bool& multiUser) {
    if (file_.IsOpened()) throw EVDBException(10462, "Error - database file %s is in use.", {file_.FileName()});
    password_ = password;
    if (!readOnly && platform::fileExists(fileName)) readOnly = IsFileReadOnly(fileName, multiUser);
    sharedAccess_ = multiUser;
    exclusive_ = exclusive;
    if (readOnly) {
        file_.OpenFile(fileName, amReadOnly, smShareDenyNone);
    } else {
        if (exclusive) sharedAccess_ = false;
        file_.OpenFile(fileName, amReadWrite, exclusive ? smExclusive : smShareDenyNone);
    }

    // The start of the database is not known yet: the header lock is the byte a database at
    // offset 0 would use.
    lockedBytesSize_ = kLockedBytesSize;
    SetRegionOffsets(0, kDBHeaderSize);
    if (!TryUsingTimeOut(kLockTries, kLockPause, [this] { return LockDBHeader(); }))
        throw EVDBException(20230, "Database is locked");
    {
        HeaderLockHold hold(*this);
        std::int64_t base = 0;
        if (!file_.FindSignature(base)) base = 0;
        baseOffset_ = base;
        header_ = {};
        LoadDBHeader();
        repairNeeded = header_.State != kStateConsistent || header_.Version < kOldestCurrentVersion;
    }

    if (!header_.HasSignature())
        throw EVDBException(10470, "Invalid file format. Found signature: '%s', expected: '%s'",
                            {header_.SignatureText(), std::string(kDatabaseSignature)});
    // Sizes that no database has would lead the page arithmetic astray.
    if (header_.PageSize < kSmallestPageSize || header_.PagesPerExtent == 0) RaiseInvalidFormat();
    ApplyPageGeometry(header_.PageSize);

    SetRegionOffsets(baseOffset_, baseOffset_ + header_.HeaderSize);
    LoadCryptoHeader();
    if (GetEncrypted())
        throw EVDBException(10463,
                            "Cannot open database '%s': it is encrypted, and encrypted databases are "
                            "not supported",
                            {fileName});
    if (cryptoHeaderOffset_ + cryptoHeader_.Size != lockedBytesOffset_) RaiseInvalidFormat();

    LoadLockedBytes();
    // The tables and header lock bytes lie inside the block.
    if (lockedBytesSize_ <= kHeaderLockByte) RaiseInvalidFormat();
    SetRegionOffsets(baseOffset_, cryptoHeaderOffset_);
    freeSpace_ = std::make_unique<TVDBDatabaseFreeSpaceManager>(*this);
}

void TVDBDiskPageManager::CreateAndOpenDatabase(const std::string& fileName, const TVDBPassword& password, int pageSize,
                                                int pagesPerExtent) {
    if (file_.IsOpened()) throw EVDBException(10461, "Error - database file %s is in use.", {file_.FileName()});
    if (!password.Text.empty())
        throw EVDBException(10463,
                            "Cannot create database '%s' with a password: encrypted databases are "
                            "not supported",
                            {fileName});
    if (pageSize < kSmallestPageSize || pageSize > 0xFFFF || pagesPerExtent < 1 || pagesPerExtent > 0xFFFF)
        RaiseInvalidFormat();
    ApplyPageGeometry(pageSize);
    password_ = password;
    file_.CreateAndOpenFile(fileName);
    sharedAccess_ = false;
    exclusive_ = true;
    header_ = TVDBDBHeader::NewDatabase();
    header_.Encrypted = 0;
    header_.PageSize = static_cast<std::uint16_t>(pageSize);
    header_.PagesPerExtent = static_cast<std::uint16_t>(pagesPerExtent);
    cryptoHeader_ = {};
    lockedBytesSize_ = kLockedBytesSize;
    SetRegionOffsets(0, kDBHeaderSize);
    SaveDBHeader();
    SaveCryptoHeader();
    SaveLockedBytes();
    InitObjectID();
    freeSpace_ = std::make_unique<TVDBDatabaseFreeSpaceManager>(*this);
}

void TVDBDiskPageManager::CloseDatabase() {
    freeSpace_.reset();
    headerLockCount_ = 0;
    if (file_.IsOpened()) file_.CloseFile();
}

// ---- pages ----

std::int64_t TVDBDiskPageManager::GetPageOffset(std::int32_t pageNo) const {
    if (pageNo == kNoPage) throw EVDBException(10471, "Invalid PageNo = %d", {pageNo});
    return firstPageOffset_ + static_cast<std::int64_t>(pageNo) * PageSize();
}

void TVDBDiskPageManager::CheckPageRegion(int offset, int count, std::int32_t code) const {
    if (offset < 0 || count < 0 || offset + count > PageSize())
        throw EVDBException(code, "Error - invalid page offset = %d, page size = %d", {offset + count, PageSize()});
}

void TVDBDiskPageManager::ReadPageRegion(void* buffer, std::int32_t pageNo, int offset, int count) {
    CheckPageRegion(offset, count, 10476);
    file_.ReadBuffer(buffer, GetPageOffset(pageNo) + offset, count, 10474);
}

void TVDBDiskPageManager::WritePageRegion(const void* buffer, std::int32_t pageNo, int offset, int count) {
    CheckPageRegion(offset, count, 10477);
    file_.WriteBuffer(buffer, GetPageOffset(pageNo) + offset, count, 10475);
}

void TVDBDiskPageManager::InternalAddPage(TVDBPage& page) {
    page.PageNo = freeSpace_->GetPage();
    page.AllocPageBuffer();
}

void TVDBDiskPageManager::InternalRemovePage(std::int32_t pageNo) {
    InternalWritePageState(pageNo, kRemovedPageState);
    freeSpace_->FreePage(pageNo);
}

bool TVDBDiskPageManager::InternalReadPage(TVDBPage& page) {
    if (!page.HasBuffer()) page.AllocPageBuffer();
    page.ReadMark = true;
    if (page.PageNo < 0 || !file_.ReadBuffer(page.GetPageHeader(), GetPageOffset(page.PageNo), PageSize())) {
        TVDBDiskPageHeader::SetState(page.GetPageHeader(), kRemovedPageState);
        return false;
    }
    return true;
}

void TVDBDiskPageManager::InternalWritePage(TVDBPage& page) {
    std::uint8_t* header = page.GetPageHeader();
    TVDBDiskPageHeader::SetState(header, NextPageState(TVDBDiskPageHeader::State(header)));
    file_.WriteBuffer(header, GetPageOffset(page.PageNo), PageSize(), 10469);
}

std::int32_t TVDBDiskPageManager::InternalReadPageState(std::int32_t pageNo) {
    std::uint8_t bytes[4];
    if (pageNo < 0 || !file_.ReadBuffer(bytes, GetPageOffset(pageNo) + TVDBDiskPageHeader::kStateOffset, 4))
        return kRemovedPageState;
    return le::Get<std::int32_t>(bytes);
}

void TVDBDiskPageManager::InternalWritePageState(std::int32_t pageNo, std::int32_t value) {
    std::uint8_t bytes[4];
    le::Put(bytes, value);
    file_.WriteBuffer(bytes, GetPageOffset(pageNo) + TVDBDiskPageHeader::kStateOffset, 4, 20198);
}

TVDBPage* TVDBDiskPageManager::GetPage(int session, std::int32_t pageNo, std::uint16_t pageType, bool synchronize) {
    RequireOpenFile(30399);
    freeSpace_->CheckPageNoForSystemPages(pageNo);
    return TVDBPageManager::GetPage(session, pageNo, pageType, synchronize);
}

void TVDBDiskPageManager::RemovePage(int session, std::int32_t pageNo) {
    RequireOpenFile(30399);
    freeSpace_->CheckPageNoForSystemPages(pageNo);
    TVDBPageManager::RemovePage(session, pageNo);
}

int TVDBDiskPageManager::GetPageCount() {
    if (!LockDBHeader()) throw EVDBException(20236, "Database is locked");
    HeaderLockHold hold(*this);
    LoadDBHeader();
    return header_.PageCount;
}

void TVDBDiskPageManager::RefreshPageCount() {
    if (!sharedAccess_) return;
    if (!TryUsingTimeOut(kLockTries, kLockPause, [this] { return LockDBHeader(); }))
        throw EVDBException(20236, "Database is locked");
    HeaderLockHold hold(*this);
    LoadDBHeader();
}

bool TVDBDiskPageManager::IsSafeNotToSyncPage(int session, TVDBPage& page) {
    if (!sharedAccess_) return true;
    std::int32_t tableState = -1;
    std::int32_t pageState = -1;
    return tablePagesCache_.GetWorkTableState(session, tableState) && page.GetTableState(session, pageState) &&
           pageState == tableState;
}

void TVDBDiskPageManager::UpdatePageTableState(int session, TVDBPage& page) {
    if (!sharedAccess_) return;
    std::int32_t tableState = -1;
    if (tablePagesCache_.GetWorkTableState(session, tableState)) page.SetTableState(session, tableState);
}

void TVDBDiskPageManager::ApplyChanges(int session) {
    if (DirtyPageCount(session) == 0 && AddedPageNumbers(session).empty() && RemovedPageNumbers(session).empty())
        return;
    if (!TryUsingTimeOut(kLockTries, kLockPause, [this] { return LockDBHeader(); }))
        throw EVDBException(20213, "Database is locked");
    HeaderLockHold hold(*this);
    // State 1 on disk until the pages are written: a process dying in between leaves the mark.
    LoadDBHeader();
    header_.State = kStateCommitting;
    SaveDBHeader();
    TVDBPageManager::ApplyChanges(session);
    ++header_.CommitCount;
    header_.State = kStateConsistent;
    SaveDBHeader();
}

// ---- locks ----

bool TVDBDiskPageManager::LockTables() { return file_.LockByte(lockedBytesOffset_ + kTablesLockByte, 1); }
bool TVDBDiskPageManager::UnlockTables() { return file_.UnlockByte(lockedBytesOffset_ + kTablesLockByte, 1); }

bool TVDBDiskPageManager::LockDBHeader() {
    if (headerLockCount_ == 0 && !file_.LockByte(lockedBytesOffset_ + kHeaderLockByte, 1)) return false;
    ++headerLockCount_;
    return true;
}

bool TVDBDiskPageManager::UnlockDBHeader() {
    if (headerLockCount_ == 0) return false;
    if (--headerLockCount_ > 0) return true;
    return file_.UnlockByte(lockedBytesOffset_ + kHeaderLockByte, 1);
}

bool TVDBDiskPageManager::LockLastObjectID() { return file_.LockByte(objectIdOffset_, 1); }
bool TVDBDiskPageManager::UnlockLastObjectID() { return file_.UnlockByte(objectIdOffset_, 1); }

bool TVDBDiskPageManager::LockPageByte(std::int32_t pageNo, int offset) {
    return file_.LockByte(GetPageOffset(pageNo) + offset, 1);
}
bool TVDBDiskPageManager::UnlockPageByte(std::int32_t pageNo, int offset) {
    return file_.UnlockByte(GetPageOffset(pageNo) + offset, 1);
}
bool TVDBDiskPageManager::IsPageByteLocked(std::int32_t pageNo, int offset) {
    return file_.IsByteLocked(GetPageOffset(pageNo) + offset);
}
bool TVDBDiskPageManager::IsPageRegionLocked(std::int32_t pageNo, int offset, int count) {
    return file_.IsRegionLocked(GetPageOffset(pageNo) + offset, count);
}

// ---- object numbers and file size ----

std::int32_t TVDBDiskPageManager::GetNextObjectID() {
    RequireOpenFile(30399);
    if (!TryUsingTimeOut(kLockTries, kLockPause, [this] { return LockLastObjectID(); }))
        throw EVDBException(30401, "Cannot get NextObjectID. File area is Locked.");
    struct Release {
        TVDBDiskPageManager& m;
        ~Release() { m.UnlockLastObjectID(); }
    } release{*this};
    std::uint8_t bytes[4] = {};
    file_.ReadBuffer(bytes, objectIdOffset_, 4, 30400);
    std::int32_t next = le::Get<std::int32_t>(bytes) + 1;
    // A read-only file keeps its stored value: the ids of this process's objects count on above
    // it, so two of them never share an id.
    if (IsReadOnly()) {
        readOnlyLastObjectId_ = std::max(readOnlyLastObjectId_, next - 1) + 1;
        return readOnlyLastObjectId_;
    }
    le::Put(bytes, next);
    file_.WriteBuffer(bytes, objectIdOffset_, 4, 30404);
    return next;
}

void TVDBDiskPageManager::InitObjectID() {
    if (IsReadOnly()) return;
    if (!TryUsingTimeOut(kLockTries, kLockPause, [this] { return LockLastObjectID(); }))
        throw EVDBException(30401, "Cannot get NextObjectID. File area is Locked.");
    struct Release {
        TVDBDiskPageManager& m;
        ~Release() { m.UnlockLastObjectID(); }
    } release{*this};
    std::uint8_t zero[4] = {};
    file_.WriteBuffer(zero, objectIdOffset_, 4, 30404);
}

std::int64_t TVDBDiskPageManager::PagesInFile() {
    std::int64_t bytes = file_.GetSize() - firstPageOffset_;
    return bytes > 0 && PageSize() > 0 ? bytes / PageSize() : 0;
}

void TVDBDiskPageManager::ExtendFile(int pages) {
    if (pages <= 0) return;
    file_.SetSize(file_.GetSize() + static_cast<std::int64_t>(pages) * PageSize());
    header_.PageCount += pages;
    pageCount_ = header_.PageCount;
}

void TVDBDiskPageManager::TruncateFile(int pages) {
    if (pages <= 0 || pages > header_.PageCount) return;
    header_.PageCount -= pages;
    pageCount_ = header_.PageCount;
    file_.SetSize(file_.GetSize() - static_cast<std::int64_t>(pages) * PageSize());
    SaveDBHeader();
}

void TVDBDiskPageManager::TruncateDatabase() {
    int unused = header_.PageCount - 1 - header_.MaxUsedPageNo;
    if (unused > 0) TruncateFile(unused);
}

}  // namespace vyn
