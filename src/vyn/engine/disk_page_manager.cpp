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
    explicit HeaderLockHold(TVDBDiskPageManager& manager) : m_manager(manager) {}
    ~HeaderLockHold() { m_manager.UnlockDBHeader(); }
    HeaderLockHold(const HeaderLockHold&) = delete;
    HeaderLockHold& operator=(const HeaderLockHold&) = delete;

private:
    TVDBDiskPageManager& m_manager;
};

}  // namespace

TVDBDiskPageManager::TVDBDiskPageManager(platform::RetryClock& clock, platform::RandomSource& random,
                                         std::uint64_t freeMemoryBytes)
    : TVDBPageManager(freeMemoryBytes, random), m_clock(clock), m_file(clock), m_header(TVDBDBHeader::NewDatabase()) {}

TVDBDiskPageManager::~TVDBDiskPageManager() {
    try {
        CloseDatabase();
    } catch (const EVDBException&) {
        // A close that fails while the manager goes away has nobody left to tell.
    }
}

bool TVDBDiskPageManager::TryUsingTimeOut(int count, std::chrono::milliseconds pause,
                                          const std::function<bool()>& lockOperation) {
    return platform::retryWithPauses(count, pause, lockOperation, m_clock);
}

void TVDBDiskPageManager::RequireOpenFile(std::int32_t code) {
    if (!m_file.IsOpened()) throw EVDBException(code, "Error - database file is not opened.");
}

void TVDBDiskPageManager::ApplyPageGeometry(int pageSize) { SetPageGeometry(pageSize, kPageHeaderSize); }

void TVDBDiskPageManager::SetRegionOffsets(std::int64_t base, std::int64_t cryptoOffset) {
    m_baseOffset = base;
    m_cryptoHeaderOffset = cryptoOffset;
    m_lockedBytesOffset = cryptoOffset + kCryptoHeaderSize;
    m_objectIdOffset = m_lockedBytesOffset + m_lockedBytesSize;
    m_firstPageOffset = m_objectIdOffset + 4;
}

// ---- headers ----

void TVDBDiskPageManager::LoadDBHeader() {
    RequireOpenFile(10459);
    std::uint8_t bytes[kDBHeaderSize] = {};
    m_file.ReadBuffer(bytes, m_baseOffset, kDBHeaderSize, 10464);
    m_header = TVDBDBHeader::Decode(bytes);
}

void TVDBDiskPageManager::SaveDBHeader() {
    RequireOpenFile(10460);
    std::uint8_t bytes[kDBHeaderSize];
    m_header.Encode(bytes);
    m_file.WriteBuffer(bytes, m_baseOffset, kDBHeaderSize, 10462);
}

void TVDBDiskPageManager::LoadCryptoHeader() {
    RequireOpenFile(30436);
    std::uint8_t bytes[kCryptoHeaderSize] = {};
    m_file.ReadBuffer(bytes, m_cryptoHeaderOffset, kCryptoHeaderSize, 30439);
    m_cryptoHeader = TVDBCryptoHeader::Decode(bytes);
}

void TVDBDiskPageManager::SaveCryptoHeader() {
    RequireOpenFile(30437);
    std::uint8_t bytes[kCryptoHeaderSize];
    m_cryptoHeader.Encode(bytes);
    m_file.WriteBuffer(bytes, m_cryptoHeaderOffset, kCryptoHeaderSize, 30438);
}

void TVDBDiskPageManager::LoadLockedBytes() {
    RequireOpenFile(30441);
    std::uint8_t bytes[2] = {};
    m_file.ReadBuffer(bytes, m_lockedBytesOffset, 2, 30442);
    m_lockedBytesSize = le::Get<std::int16_t>(bytes);
}

void TVDBDiskPageManager::SaveLockedBytes() {
    RequireOpenFile(30443);
    std::uint8_t bytes[kLockedBytesSize] = {};
    le::Put(bytes, m_lockedBytesSize);
    m_file.WriteBuffer(bytes, m_lockedBytesOffset, kLockedBytesSize, 30444);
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
    if (m_file.IsOpened()) throw EVDBException(10462, "Error - database file %s is in use.", {m_file.FileName()});
    m_password = password;
    if (!readOnly && platform::fileExists(fileName)) readOnly = IsFileReadOnly(fileName, multiUser);
    m_sharedAccess = multiUser;
    m_exclusive = exclusive;
    if (readOnly) {
        m_file.OpenFile(fileName, amReadOnly, smShareDenyNone);
    } else {
        if (exclusive) m_sharedAccess = false;
        m_file.OpenFile(fileName, amReadWrite, exclusive ? smExclusive : smShareDenyNone);
    }

    // The start of the database is not known yet: the header lock is the byte a database at
    // offset 0 would use.
    m_lockedBytesSize = kLockedBytesSize;
    SetRegionOffsets(0, kDBHeaderSize);
    if (!TryUsingTimeOut(kLockTries, kLockPause, [this] { return LockDBHeader(); }))
        throw EVDBException(20230, "Database is locked");
    {
        HeaderLockHold hold(*this);
        std::int64_t base = 0;
        if (!m_file.FindSignature(base)) base = 0;
        m_baseOffset = base;
        m_header = {};
        LoadDBHeader();
        repairNeeded = m_header.State != kStateConsistent || m_header.Version < kOldestCurrentVersion;
    }

    if (!m_header.HasSignature())
        throw EVDBException(10470, "Invalid file format. Found signature: '%s', expected: '%s'",
                            {m_header.SignatureText(), std::string(kDatabaseSignature)});
    // Sizes that no database has would lead the page arithmetic astray.
    if (m_header.PageSize < kSmallestPageSize || m_header.PagesPerExtent == 0) RaiseInvalidFormat();
    ApplyPageGeometry(m_header.PageSize);

    SetRegionOffsets(m_baseOffset, m_baseOffset + m_header.HeaderSize);
    LoadCryptoHeader();
    if (GetEncrypted())
        throw EVDBException(10463,
                            "Cannot open database '%s': it is encrypted, and encrypted databases are "
                            "not supported",
                            {fileName});
    if (m_cryptoHeaderOffset + m_cryptoHeader.Size != m_lockedBytesOffset) RaiseInvalidFormat();

    LoadLockedBytes();
    // The tables and header lock bytes lie inside the block.
    if (m_lockedBytesSize <= kHeaderLockByte) RaiseInvalidFormat();
    SetRegionOffsets(m_baseOffset, m_cryptoHeaderOffset);
    m_freeSpace = std::make_unique<TVDBDatabaseFreeSpaceManager>(*this);
}

void TVDBDiskPageManager::CreateAndOpenDatabase(const std::string& fileName, const TVDBPassword& password, int pageSize,
                                                int pagesPerExtent) {
    if (m_file.IsOpened()) throw EVDBException(10461, "Error - database file %s is in use.", {m_file.FileName()});
    if (!password.Text.empty())
        throw EVDBException(10463,
                            "Cannot create database '%s' with a password: encrypted databases are "
                            "not supported",
                            {fileName});
    if (pageSize < kSmallestPageSize || pageSize > 0xFFFF || pagesPerExtent < 1 || pagesPerExtent > 0xFFFF)
        RaiseInvalidFormat();
    ApplyPageGeometry(pageSize);
    m_password = password;
    m_file.CreateAndOpenFile(fileName);
    m_sharedAccess = false;
    m_exclusive = true;
    m_header = TVDBDBHeader::NewDatabase();
    m_header.Encrypted = 0;
    m_header.PageSize = static_cast<std::uint16_t>(pageSize);
    m_header.PagesPerExtent = static_cast<std::uint16_t>(pagesPerExtent);
    m_cryptoHeader = {};
    m_lockedBytesSize = kLockedBytesSize;
    SetRegionOffsets(0, kDBHeaderSize);
    SaveDBHeader();
    SaveCryptoHeader();
    SaveLockedBytes();
    InitObjectID();
    m_freeSpace = std::make_unique<TVDBDatabaseFreeSpaceManager>(*this);
}

void TVDBDiskPageManager::CloseDatabase() {
    m_freeSpace.reset();
    m_headerLockCount = 0;
    if (m_file.IsOpened()) m_file.CloseFile();
}

// ---- pages ----

std::int64_t TVDBDiskPageManager::GetPageOffset(std::int32_t pageNo) const {
    if (pageNo == kNoPage) throw EVDBException(10471, "Invalid PageNo = %d", {pageNo});
    return m_firstPageOffset + static_cast<std::int64_t>(pageNo) * PageSize();
}

void TVDBDiskPageManager::CheckPageRegion(int offset, int count, std::int32_t code) const {
    if (offset < 0 || count < 0 || offset + count > PageSize())
        throw EVDBException(code, "Error - invalid page offset = %d, page size = %d", {offset + count, PageSize()});
}

void TVDBDiskPageManager::ReadPageRegion(void* buffer, std::int32_t pageNo, int offset, int count) {
    CheckPageRegion(offset, count, 10476);
    m_file.ReadBuffer(buffer, GetPageOffset(pageNo) + offset, count, 10474);
}

void TVDBDiskPageManager::WritePageRegion(const void* buffer, std::int32_t pageNo, int offset, int count) {
    CheckPageRegion(offset, count, 10477);
    m_file.WriteBuffer(buffer, GetPageOffset(pageNo) + offset, count, 10475);
}

void TVDBDiskPageManager::InternalAddPage(TVDBPage& page) {
    page.PageNo = m_freeSpace->GetPage();
    page.AllocPageBuffer();
}

void TVDBDiskPageManager::InternalRemovePage(std::int32_t pageNo) {
    InternalWritePageState(pageNo, kRemovedPageState);
    m_freeSpace->FreePage(pageNo);
}

bool TVDBDiskPageManager::InternalReadPage(TVDBPage& page) {
    if (!page.HasBuffer()) page.AllocPageBuffer();
    page.ReadMark = true;
    if (page.PageNo < 0 || !m_file.ReadBuffer(page.GetPageHeader(), GetPageOffset(page.PageNo), PageSize())) {
        TVDBDiskPageHeader::SetState(page.GetPageHeader(), kRemovedPageState);
        return false;
    }
    return true;
}

void TVDBDiskPageManager::InternalWritePage(TVDBPage& page) {
    std::uint8_t* header = page.GetPageHeader();
    TVDBDiskPageHeader::SetState(header, NextPageState(TVDBDiskPageHeader::State(header)));
    m_file.WriteBuffer(header, GetPageOffset(page.PageNo), PageSize(), 10469);
}

std::int32_t TVDBDiskPageManager::InternalReadPageState(std::int32_t pageNo) {
    std::uint8_t bytes[4];
    if (pageNo < 0 || !m_file.ReadBuffer(bytes, GetPageOffset(pageNo) + TVDBDiskPageHeader::kStateOffset, 4))
        return kRemovedPageState;
    return le::Get<std::int32_t>(bytes);
}

void TVDBDiskPageManager::InternalWritePageState(std::int32_t pageNo, std::int32_t value) {
    std::uint8_t bytes[4];
    le::Put(bytes, value);
    m_file.WriteBuffer(bytes, GetPageOffset(pageNo) + TVDBDiskPageHeader::kStateOffset, 4, 20198);
}

TVDBPage* TVDBDiskPageManager::GetPage(int session, std::int32_t pageNo, std::uint16_t pageType, bool synchronize) {
    RequireOpenFile(30399);
    m_freeSpace->CheckPageNoForSystemPages(pageNo);
    return TVDBPageManager::GetPage(session, pageNo, pageType, synchronize);
}

void TVDBDiskPageManager::CopyPage(int session, std::int32_t pageNo, TVDBPage& copy) {
    RequireOpenFile(30399);
    m_freeSpace->CheckPageNoForSystemPages(pageNo);
    TVDBPageManager::CopyPage(session, pageNo, copy);
}

void TVDBDiskPageManager::RemovePage(int session, std::int32_t pageNo) {
    RequireOpenFile(30399);
    m_freeSpace->CheckPageNoForSystemPages(pageNo);
    TVDBPageManager::RemovePage(session, pageNo);
}

int TVDBDiskPageManager::GetPageCount() {
    if (!LockDBHeader()) throw EVDBException(20236, "Database is locked");
    HeaderLockHold hold(*this);
    LoadDBHeader();
    return m_header.PageCount;
}

void TVDBDiskPageManager::RefreshPageCount() {
    if (!m_sharedAccess) return;
    if (!TryUsingTimeOut(kLockTries, kLockPause, [this] { return LockDBHeader(); }))
        throw EVDBException(20236, "Database is locked");
    HeaderLockHold hold(*this);
    LoadDBHeader();
}

bool TVDBDiskPageManager::IsSafeNotToSyncPage(int session, TVDBPage& page) {
    if (!m_sharedAccess) return true;
    std::int32_t tableState = -1;
    std::int32_t pageState = -1;
    return m_tablePagesCache.GetWorkTableState(session, tableState) && page.GetTableState(session, pageState) &&
           pageState == tableState;
}

void TVDBDiskPageManager::UpdatePageTableState(int session, TVDBPage& page) {
    if (!m_sharedAccess) return;
    std::int32_t tableState = -1;
    if (m_tablePagesCache.GetWorkTableState(session, tableState)) page.SetTableState(session, tableState);
}

void TVDBDiskPageManager::ApplyChanges(int session) {
    if (DirtyPageCount(session) == 0 && AddedPageNumbers(session).empty() && RemovedPageNumbers(session).empty())
        return;
    if (!TryUsingTimeOut(kLockTries, kLockPause, [this] { return LockDBHeader(); }))
        throw EVDBException(20213, "Database is locked");
    HeaderLockHold hold(*this);
    // State 1 on disk until the pages are written: a process dying in between leaves the mark.
    LoadDBHeader();
    m_header.State = kStateCommitting;
    SaveDBHeader();
    TVDBPageManager::ApplyChanges(session);
    ++m_header.CommitCount;
    m_header.State = kStateConsistent;
    SaveDBHeader();
}

// ---- locks ----

bool TVDBDiskPageManager::LockTables() { return m_file.LockByte(m_lockedBytesOffset + kTablesLockByte, 1); }
bool TVDBDiskPageManager::UnlockTables() { return m_file.UnlockByte(m_lockedBytesOffset + kTablesLockByte, 1); }

bool TVDBDiskPageManager::LockDBHeader() {
    if (m_headerLockCount == 0 && !m_file.LockByte(m_lockedBytesOffset + kHeaderLockByte, 1)) return false;
    ++m_headerLockCount;
    return true;
}

bool TVDBDiskPageManager::UnlockDBHeader() {
    if (m_headerLockCount == 0) return false;
    if (--m_headerLockCount > 0) return true;
    return m_file.UnlockByte(m_lockedBytesOffset + kHeaderLockByte, 1);
}

bool TVDBDiskPageManager::LockLastObjectID() { return m_file.LockByte(m_objectIdOffset, 1); }
bool TVDBDiskPageManager::UnlockLastObjectID() { return m_file.UnlockByte(m_objectIdOffset, 1); }

bool TVDBDiskPageManager::LockPageByte(std::int32_t pageNo, int offset) {
    return m_file.LockByte(GetPageOffset(pageNo) + offset, 1);
}
bool TVDBDiskPageManager::UnlockPageByte(std::int32_t pageNo, int offset) {
    return m_file.UnlockByte(GetPageOffset(pageNo) + offset, 1);
}
bool TVDBDiskPageManager::IsPageByteLocked(std::int32_t pageNo, int offset) {
    return m_file.IsByteLocked(GetPageOffset(pageNo) + offset);
}
bool TVDBDiskPageManager::IsPageRegionLocked(std::int32_t pageNo, int offset, int count) {
    return m_file.IsRegionLocked(GetPageOffset(pageNo) + offset, count);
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
    m_file.ReadBuffer(bytes, m_objectIdOffset, 4, 30400);
    std::int32_t next = le::Get<std::int32_t>(bytes) + 1;
    // A read-only file keeps its stored value: the ids of this process's objects count on above
    // it, so two of them never share an id.
    if (IsReadOnly()) {
        m_readOnlyLastObjectId = std::max(m_readOnlyLastObjectId, next - 1) + 1;
        return m_readOnlyLastObjectId;
    }
    le::Put(bytes, next);
    m_file.WriteBuffer(bytes, m_objectIdOffset, 4, 30404);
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
    m_file.WriteBuffer(zero, m_objectIdOffset, 4, 30404);
}

std::int64_t TVDBDiskPageManager::PagesInFile() {
    std::int64_t bytes = m_file.GetSize() - m_firstPageOffset;
    return bytes > 0 && PageSize() > 0 ? bytes / PageSize() : 0;
}

void TVDBDiskPageManager::ExtendFile(int pages) {
    if (pages <= 0) return;
    m_file.SetSize(m_file.GetSize() + static_cast<std::int64_t>(pages) * PageSize());
    m_header.PageCount += pages;
    m_pageCount = m_header.PageCount;
}

void TVDBDiskPageManager::TruncateFile(int pages) {
    if (pages <= 0 || pages > m_header.PageCount) return;
    m_header.PageCount -= pages;
    m_pageCount = m_header.PageCount;
    m_file.SetSize(m_file.GetSize() - static_cast<std::int64_t>(pages) * PageSize());
    SaveDBHeader();
}

void TVDBDiskPageManager::TruncateDatabase() {
    int unused = m_header.PageCount - 1 - m_header.MaxUsedPageNo;
    if (unused > 0) TruncateFile(unused);
}

}  // namespace vyn
