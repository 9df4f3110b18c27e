// The page cache under every structure kept in the database file. Clean pages are shared by all
// sessions in one size-bounded list; pages a session creates or changes stay in that session's
// private list until it commits (ApplyChanges) or rolls back (CancelChanges). The cache does no
// input or output itself: a concrete manager supplies numbering, reading, writing and freeing.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/random_source.h"

namespace vyn {

class TVDBPageManager;
class TVDBSortedPageList;

class TVDBPage {
public:
    explicit TVDBPage(TVDBPageManager& manager);

    TVDBPageManager& Manager() const { return m_manager; }
    std::uint8_t* GetPageHeader() { return m_buffer.data(); }
    const std::uint8_t* GetPageHeader() const { return m_buffer.data(); }
    int GetPageHeaderSize() const;
    std::uint8_t* GetPageData() { return m_buffer.data() + GetPageHeaderSize(); }
    int GetPageDataSize() const;
    int GetPageSize() const;
    bool HasBuffer() const { return !m_buffer.empty(); }

    void InitHeader();
    // A zero-filled buffer of the page size with a new frame: no stale bytes reach the file.
    void AllocPageBuffer();
    // Room for more than one page's bytes (a B-tree page holding one entry too many before its
    // split); the contents are kept.
    void EnlargePageBuffer(std::size_t newSize);
    // In shared access: re-reads the page when another process has rewritten it in the file.
    void Synchronize();

    bool GetTableState(int tableId, std::int32_t& state) const;
    void SetTableState(int tableId, std::int32_t state);

    std::int32_t PageNo = -1;
    bool IsDirty = false;
    int UseCount = 0;
    TVDBSortedPageList* List = nullptr;
    int Session = 0;
    // Set by the disk page manager when the page was read from the file for its current use.
    bool ReadMark = false;
    // The disk page manager enciphers the data of a page on writing only while this is true.
    bool Encryptable = true;
    // Its neighbours in the use order of the list that holds it (see TVDBSortedPageList).
    TVDBPage* OlderInList = nullptr;
    TVDBPage* NewerInList = nullptr;

private:
    struct TableState {
        std::int32_t state = 0;
        bool present = false;
    };

    TVDBPageManager& m_manager;
    std::vector<std::uint8_t> m_buffer;
    std::vector<TableState> m_tableStates;  // indexed by table id + 2
};

// Holds one page and reads its bytes as a structure; the base of page views such as B-tree pages.
class TVDBPageController {
public:
    explicit TVDBPageController(TVDBPage* page) : m_page(page) {}
    TVDBPage* Page() const { return m_page; }
    std::int32_t PageNo() const { return m_page->PageNo; }
    bool IsDirty() const { return m_page->IsDirty; }
    void SetIsDirty(bool dirty) { m_page->IsDirty = dirty; }
    int UseCount() const { return m_page->UseCount; }
    TVDBPageManager& PageManager() const { return m_page->Manager(); }
    std::uint8_t* GetPageData() const { return m_page->GetPageData(); }
    int GetPageDataSize() const { return m_page->GetPageDataSize(); }
    int GetPageSize() const { return m_page->GetPageSize(); }
    void EnlargePageBuffer(std::size_t newSize) { m_page->EnlargePageBuffer(newSize); }

private:
    TVDBPage* m_page;
};

// Pages sorted by page number (binary search), each with a use stamp for the LRU eviction. The
// list does not own its pages; the page manager destroys them. Its pages are also linked in the
// order of their stamps, so the least recently stamped one is found at once: a search of the
// whole list for it was a fifth of the time of a walk that read a page a row.
class TVDBSortedPageList {
public:
    int Count() const { return static_cast<int>(m_elements.size()); }
    TVDBPage* At(int index) const { return m_elements[index].page; }

    void Insert(TVDBPage* page);
    void Delete(std::int32_t pageNo);
    void DeleteByPosition(int index);
    TVDBPage* Find(std::int32_t pageNo) const;
    int FindPosition(std::int32_t pageNo) const;
    int FindPositionForInsert(std::int32_t pageNo) const;
    void Clear() {
        m_elements.clear();
        m_oldest = m_newest = nullptr;
    }
    void UpdateLRU(TVDBPage* page);
    // The least recently stamped page, then pages stamped before the one returned last.
    TVDBPage* FirstByLRU();
    TVDBPage* NextByLRU();

private:
    struct Element {
        std::int32_t pageNo;
        TVDBPage* page;
        std::int64_t stamp;
    };

    // Takes the page out of the use order, or puts it in as the most recently stamped one.
    void Unlink(TVDBPage* page);
    void LinkNewest(TVDBPage* page);

    std::vector<Element> m_elements;
    TVDBPage* m_oldest = nullptr;
    TVDBPage* m_newest = nullptr;
    std::int64_t m_stampCounter = 0;
    std::int32_t m_lastStamp = 0;
};

class TVDBPageManager {
public:
    // The shared cache holds at most min(1000, freeMemory / 64 KiB) pages.
    TVDBPageManager(std::uint64_t freeMemoryBytes, platform::RandomSource& random);
    virtual ~TVDBPageManager();
    TVDBPageManager(const TVDBPageManager&) = delete;
    TVDBPageManager& operator=(const TVDBPageManager&) = delete;

    virtual int GetPageCount() { return m_pageCount; }
    // The page count as last read, without touching the file: a cheap bound for page numbers
    // read from pages (GetPageCount re-reads the header under its lock).
    virtual int KnownPageCount() { return m_pageCount; }
    virtual bool IsSafeNotToSyncPage(int session, TVDBPage& page);
    virtual void UpdatePageTableState(int session, TVDBPage& page);
    // Gives the new page a number and a buffer with a new frame.
    virtual void InternalAddPage(TVDBPage& page) = 0;
    virtual void InternalRemovePage(std::int32_t pageNo) = 0;
    // Fills the page's buffer from the file; false when the page could not be read whole.
    virtual bool InternalReadPage(TVDBPage& page) = 0;
    virtual void InternalWritePage(TVDBPage& page) = 0;
    // The page's state counter as the file holds it now; the removed mark when unknown.
    virtual std::int32_t InternalReadPageState(std::int32_t pageNo);
    virtual void RemovePage(int session, std::int32_t pageNo);
    virtual TVDBPage* GetPage(int session, std::int32_t pageNo, std::uint16_t pageType, bool synchronize);
    // The bytes GetPage(session, pageNo, any type, synchronize) gives, raising what it raises,
    // copied into the caller's page; no use is taken and a page read from the file is not
    // cached. For a walk that meets each of many pages once: cached, each such page cost an
    // insert and an eviction moving the shared list (a third of a long walk's instructions) and
    // pushed out pages that are used again.
    virtual void CopyPage(int session, std::int32_t pageNo, TVDBPage& copy);
    virtual void ApplyChanges(int session);

    // The manager's own re-entrant lock for callers that need one; the cache never takes it.
    void Lock() { m_lock.lock(); }
    void Unlock() { m_lock.unlock(); }

    // Frees every cached page, as the manager's end does. Pages a session changed and neither
    // applied nor cancelled go with them: that loss is reported by raising 20097 once all is freed.
    void FreePages();

    TVDBPage* AddPage(int session, std::uint16_t pageType);
    void PutPage(TVDBPage* page);
    void CancelChanges(int session);

    int MaxCachedPages() const { return m_maxCachedPages; }
    int PageSize() const { return m_pageSize; }
    int PageHeaderSize() const { return m_pageHeaderSize; }
    int PageDataSize() const { return m_pageDataSize; }
    bool SharedAccess() const { return m_sharedAccess; }
    const TVDBSortedPageList& SharedPages() const { return m_sharedPages; }
    // Pages of the session not yet committed, and page numbers it allocated or freed.
    int DirtyPageCount(int session) const;
    std::vector<std::int32_t> AddedPageNumbers(int session) const;
    std::vector<std::int32_t> RemovedPageNumbers(int session) const;

protected:
    void SetPageGeometry(int pageSize, int headerSize);
    platform::RandomSource& Random() { return m_random; }

    int m_pageCount = 0;
    bool m_sharedAccess = false;

private:
    struct SessionEntry {
        int id;
        TVDBSortedPageList dirtyPages;
        std::vector<std::int32_t> addedPages;
        std::vector<std::int32_t> removedPages;
    };

    SessionEntry* FindSession(int session);
    const SessionEntry* FindSession(int session) const;
    SessionEntry& FindOrAddSession(int session);
    // Reads a page into the shared list; a page that cannot be read never stays there.
    TVDBPage* ReadIntoCache(int session, std::int32_t pageNo, std::uint16_t pageType);
    void SynchronizeCached(int session, TVDBPage& page);
    void DropFromShared(TVDBPage& page);
    void RemovePageIfExists(TVDBSortedPageList& list, std::int32_t pageNo);
    void EvictOne();
    void DeletePages();

    std::recursive_mutex m_lock;
    platform::RandomSource& m_random;
    int m_maxCachedPages;
    TVDBSortedPageList m_sharedPages;
    std::vector<std::unique_ptr<SessionEntry>> m_sessions;
    int m_pageSize = 0;
    int m_pageHeaderSize = 0;
    int m_pageDataSize = 0;
};

// A page fetched from its manager (GetPage, AddPage), handed back to it when the scope ends.
class HeldPage {
public:
    HeldPage(TVDBPageManager& manager, TVDBPage* page) : m_manager(manager), m_page(page) {}
    ~HeldPage() { m_manager.PutPage(m_page); }
    HeldPage(const HeldPage&) = delete;
    HeldPage& operator=(const HeldPage&) = delete;
    TVDBPage& operator*() const { return *m_page; }
    TVDBPage* operator->() const { return m_page; }
    TVDBPage* get() const { return m_page; }

private:
    TVDBPageManager& m_manager;
    TVDBPage* m_page;
};

}  // namespace vyn
