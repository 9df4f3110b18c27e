#include "platform/sqlite_page_feed.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

#include "platform/sqlite_db.h"

namespace {

constexpr const char* kVfsName = "qorvel-page-feed";

// Our part of an open file; the default VFS's file follows it in the same allocation.
struct FedFile {
    sqlite3_file base;
    const SqliteFedPages* pages;
};

sqlite3_vfs* DefaultVfs(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }

sqlite3_file* Inner(sqlite3_file* file) {
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(FedFile));
}

const sqlite3_io_methods& InnerMethods(sqlite3_file* file) { return *Inner(file)->pMethods; }

// A whole page at a page's offset, when it was fed.
const char* FedPage(const FedFile& file, int amount, sqlite3_int64 offset) {
    const SqliteFedPages* pages = file.pages;
    if (!pages || pages->pageSize <= 0 || amount != pages->pageSize || offset < 0 || offset % amount != 0)
        return nullptr;
    const auto number = static_cast<std::uint32_t>(offset / amount + 1);
    const auto found = std::lower_bound(pages->numbers.begin(), pages->numbers.end(), number);
    if (found == pages->numbers.end() || *found != number) return nullptr;
    return pages->bytes + (found - pages->numbers.begin()) * static_cast<std::ptrdiff_t>(amount);
}

int Close(sqlite3_file* file) { return InnerMethods(file).xClose(Inner(file)); }

int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    if (const char* page = FedPage(*reinterpret_cast<FedFile*>(file), amount, offset)) {
        std::memcpy(buffer, page, static_cast<size_t>(amount));
        return SQLITE_OK;
    }
    return InnerMethods(file).xRead(Inner(file), buffer, amount, offset);
}

int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    return InnerMethods(file).xWrite(Inner(file), buffer, amount, offset);
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) { return InnerMethods(file).xTruncate(Inner(file), size); }
int Sync(sqlite3_file* file, int flags) { return InnerMethods(file).xSync(Inner(file), flags); }
int FileSize(sqlite3_file* file, sqlite3_int64* size) { return InnerMethods(file).xFileSize(Inner(file), size); }
int Lock(sqlite3_file* file, int level) { return InnerMethods(file).xLock(Inner(file), level); }
int Unlock(sqlite3_file* file, int level) { return InnerMethods(file).xUnlock(Inner(file), level); }
int CheckReservedLock(sqlite3_file* file, int* reserved) {
    return InnerMethods(file).xCheckReservedLock(Inner(file), reserved);
}

int FileControl(sqlite3_file* file, int opcode, void* argument) {
    // The mapping limit stays ours: the default VFS, told of it, would map the file itself.
    if (opcode == SQLITE_FCNTL_MMAP_SIZE) return SQLITE_OK;
    return InnerMethods(file).xFileControl(Inner(file), opcode, argument);
}

int SectorSize(sqlite3_file* file) { return InnerMethods(file).xSectorSize(Inner(file)); }
int DeviceCharacteristics(sqlite3_file* file) { return InnerMethods(file).xDeviceCharacteristics(Inner(file)); }
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** mapped) {
    return InnerMethods(file).xShmMap(Inner(file), region, size, extend, mapped);
}
int ShmLock(sqlite3_file* file, int offset, int count, int flags) {
    return InnerMethods(file).xShmLock(Inner(file), offset, count, flags);
}
void ShmBarrier(sqlite3_file* file) { InnerMethods(file).xShmBarrier(Inner(file)); }
int ShmUnmap(sqlite3_file* file, int deleteFlag) { return InnerMethods(file).xShmUnmap(Inner(file), deleteFlag); }
// SQLite's reads of a memory-mapped file, answered with a fed page in place or with nothing (SQLite
// then reads the page): the file itself is never mapped.
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pointer) {
    *pointer = const_cast<char*>(FedPage(*reinterpret_cast<FedFile*>(file), amount, offset));
    return SQLITE_OK;
}
int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

const sqlite3_io_methods kMethods = {3,
                                     Close,
                                     Read,
                                     Write,
                                     Truncate,
                                     Sync,
                                     FileSize,
                                     Lock,
                                     Unlock,
                                     CheckReservedLock,
                                     FileControl,
                                     SectorSize,
                                     DeviceCharacteristics,
                                     ShmMap,
                                     ShmLock,
                                     ShmBarrier,
                                     ShmUnmap,
                                     Fetch,
                                     Unfetch};

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* fed = reinterpret_cast<FedFile*>(file);
    fed->base.pMethods = nullptr;
    fed->pages = nullptr;
    sqlite3_vfs* inner = DefaultVfs(vfs);
    const int rc = inner->xOpen(inner, name, Inner(file), flags, outFlags);
    if (!Inner(file)->pMethods) return rc;
    // Every method above is forwarded as it is: a file of an older method set has not all of them.
    if (Inner(file)->pMethods->iVersion < 3) {
        Inner(file)->pMethods->xClose(Inner(file));
        return SQLITE_CANTOPEN;
    }
    fed->base.pMethods = &kMethods;
    return rc;
}

int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    return DefaultVfs(vfs)->xDelete(DefaultVfs(vfs), name, syncDir);
}
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* result) {
    return DefaultVfs(vfs)->xAccess(DefaultVfs(vfs), name, flags, result);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return DefaultVfs(vfs)->xFullPathname(DefaultVfs(vfs), name, size, out);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) { return DefaultVfs(vfs)->xDlOpen(DefaultVfs(vfs), name); }
void DlError(sqlite3_vfs* vfs, int size, char* message) { DefaultVfs(vfs)->xDlError(DefaultVfs(vfs), size, message); }
void (*DlSym(sqlite3_vfs* vfs, void* library, const char* symbol))(void) {
    return DefaultVfs(vfs)->xDlSym(DefaultVfs(vfs), library, symbol);
}
void DlClose(sqlite3_vfs* vfs, void* library) { DefaultVfs(vfs)->xDlClose(DefaultVfs(vfs), library); }
int Randomness(sqlite3_vfs* vfs, int size, char* out) {
    return DefaultVfs(vfs)->xRandomness(DefaultVfs(vfs), size, out);
}
int Sleep(sqlite3_vfs* vfs, int microseconds) { return DefaultVfs(vfs)->xSleep(DefaultVfs(vfs), microseconds); }
int CurrentTime(sqlite3_vfs* vfs, double* now) { return DefaultVfs(vfs)->xCurrentTime(DefaultVfs(vfs), now); }
int GetLastError(sqlite3_vfs* vfs, int size, char* message) {
    return DefaultVfs(vfs)->xGetLastError(DefaultVfs(vfs), size, message);
}
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now) {
    return DefaultVfs(vfs)->xCurrentTimeInt64(DefaultVfs(vfs), now);
}

sqlite3_vfs* RegisteredVfs() {
    sqlite3_vfs* inner = sqlite3_vfs_find(nullptr);
    // The methods of later versions (system-call overrides) are not forwarded.
    if (!inner || inner->iVersion < 2) return nullptr;
    static sqlite3_vfs vfs = {2,
                              static_cast<int>(sizeof(FedFile)) + inner->szOsFile,
                              inner->mxPathname,
                              nullptr,
                              kVfsName,
                              inner,
                              Open,
                              Delete,
                              Access,
                              FullPathname,
                              DlOpen,
                              DlError,
                              DlSym,
                              DlClose,
                              Randomness,
                              Sleep,
                              CurrentTime,
                              GetLastError,
                              CurrentTimeInt64,
                              nullptr,
                              nullptr,
                              nullptr};
    return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK ? &vfs : nullptr;
}

}  // namespace

const char* SqlitePageFeedVfs() {
    static const sqlite3_vfs* vfs = RegisteredVfs();
    return vfs ? kVfsName : nullptr;
}

void TakeFedPagesInPlace(SqliteDb& db) {
    // Any limit above zero: SQLite then asks the VFS for each page before reading it.
    db.exec("pragma mmap_size = 1073741824;");
}

bool FeedPages(SqliteDb& db, const SqliteFedPages* pages) {
    sqlite3_file* file = nullptr;
    if (!db.isOpen() || sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        !file || file->pMethods != &kMethods)
        return false;
    reinterpret_cast<FedFile*>(file)->pages = pages;
    return true;
}
