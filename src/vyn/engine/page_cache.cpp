#include "vyn/engine/page_cache.h"

#include <algorithm>

#include "vyn/engine/exceptions.h"
#include "vyn/engine/page_frame.h"

namespace vyn {
namespace {

constexpr int kMostCachedPages = 1000;
constexpr std::uint64_t kMemoryPerCachedPage = 65536;

[[noreturn]] void RaiseUnreadablePage(std::int32_t pageNo) {
    throw EVDBException(10468, "Cannot read page %d from the database file", {pageNo});
}

}  // namespace

// ---- TVDBPage ----

TVDBPage::TVDBPage(TVDBPageManager& manager) : m_manager(manager) {}

int TVDBPage::GetPageHeaderSize() const { return m_manager.PageHeaderSize(); }
int TVDBPage::GetPageDataSize() const { return m_manager.PageDataSize(); }
int TVDBPage::GetPageSize() const { return m_manager.PageSize(); }

void TVDBPage::InitHeader() {
    if (GetPageHeaderSize() >= kPageHeaderSize) TVDBDiskPageHeader::Init(m_buffer.data());
}

void TVDBPage::AllocPageBuffer() {
    m_buffer.assign(static_cast<std::size_t>(GetPageSize()), 0);
    InitHeader();
}

void TVDBPage::EnlargePageBuffer(std::size_t newSize) {
    if (m_buffer.empty()) throw EVDBException(20038, "Invalid page buffer. Buffer is Nil");
    if (newSize < static_cast<std::size_t>(GetPageSize())) throw EVDBException(20039, "Invalid page modification");
    m_buffer.resize(newSize, 0);
}

void TVDBPage::Synchronize() {
    if (!m_manager.SharedAccess()) return;
    std::int32_t state = m_manager.InternalReadPageState(PageNo);
    if (state == kRemovedPageState || state == TVDBDiskPageHeader::State(m_buffer.data())) {
        TVDBDiskPageHeader::SetState(m_buffer.data(), state);
        return;
    }
    // Another process has rewritten the page since it was cached.
    if (!m_manager.InternalReadPage(*this)) RaiseUnreadablePage(PageNo);
}

bool TVDBPage::GetTableState(int tableId, std::int32_t& state) const {
    std::size_t index = static_cast<std::size_t>(tableId + 2);
    if (tableId < -2 || index >= m_tableStates.size() || !m_tableStates[index].present) return false;
    state = m_tableStates[index].state;
    return true;
}

void TVDBPage::SetTableState(int tableId, std::int32_t state) {
    if (tableId < -2) return;
    std::size_t index = static_cast<std::size_t>(tableId + 2);
    if (m_tableStates.size() <= index) m_tableStates.resize(index + 1);
    m_tableStates[index] = {state, true};
}

// ---- TVDBSortedPageList ----

int TVDBSortedPageList::FindPositionForInsert(std::int32_t pageNo) const {
    auto it = std::lower_bound(m_elements.begin(), m_elements.end(), pageNo,
                               [](const Element& e, std::int32_t key) { return e.pageNo < key; });
    return static_cast<int>(it - m_elements.begin());
}

int TVDBSortedPageList::FindPosition(std::int32_t pageNo) const {
    int index = FindPositionForInsert(pageNo);
    return index < Count() && m_elements[index].pageNo == pageNo ? index : -1;
}

TVDBPage* TVDBSortedPageList::Find(std::int32_t pageNo) const {
    int index = FindPosition(pageNo);
    return index < 0 ? nullptr : m_elements[index].page;
}

void TVDBSortedPageList::Unlink(TVDBPage* page) {
    (page->OlderInList ? page->OlderInList->NewerInList : m_oldest) = page->NewerInList;
    (page->NewerInList ? page->NewerInList->OlderInList : m_newest) = page->OlderInList;
    page->OlderInList = page->NewerInList = nullptr;
}

void TVDBSortedPageList::LinkNewest(TVDBPage* page) {
    page->OlderInList = m_newest;
    page->NewerInList = nullptr;
    (m_newest ? m_newest->NewerInList : m_oldest) = page;
    m_newest = page;
}

void TVDBSortedPageList::Insert(TVDBPage* page) {
    ++m_stampCounter;
    int index = FindPositionForInsert(page->PageNo);
    if (index < Count() && m_elements[index].pageNo == page->PageNo) {
        Unlink(m_elements[index].page);
        m_elements[index] = {page->PageNo, page, m_stampCounter};
    } else {
        m_elements.insert(m_elements.begin() + index, {page->PageNo, page, m_stampCounter});
    }
    LinkNewest(page);
}

void TVDBSortedPageList::Delete(std::int32_t pageNo) {
    if (m_elements.empty()) throw EVDBException(20165, "TSortedPageList.Delete - no elements in array!");
    int index = FindPosition(pageNo);
    if (index < 0)
        throw EVDBException(20166, "TSortedPageList.Delete - element not found, key = %d, itemCount = %d",
                            {pageNo, Count()});
    DeleteByPosition(index);
}

void TVDBSortedPageList::DeleteByPosition(int index) {
    Unlink(m_elements[index].page);
    m_elements.erase(m_elements.begin() + index);
}

void TVDBSortedPageList::UpdateLRU(TVDBPage* page) {
    int index = FindPosition(page->PageNo);
    if (index < 0) throw EVDBException(20167, "Page not found");
    m_elements[index].stamp = ++m_stampCounter;
    Unlink(m_elements[index].page);
    LinkNewest(m_elements[index].page);
}

// Stamps only grow and no two are equal: the oldest of the use order has the smallest.
TVDBPage* TVDBSortedPageList::FirstByLRU() {
    if (m_oldest == nullptr) return nullptr;
    m_lastStamp = static_cast<std::int32_t>(m_elements[FindPosition(m_oldest->PageNo)].stamp);
    return m_oldest;
}

TVDBPage* TVDBSortedPageList::NextByLRU() {
    for (const Element& e : m_elements) {
        if (e.stamp < static_cast<std::int64_t>(m_lastStamp)) {
            m_lastStamp = static_cast<std::int32_t>(e.stamp);
            return e.page;
        }
    }
    return nullptr;
}

// ---- TVDBPageManager ----

TVDBPageManager::TVDBPageManager(std::uint64_t freeMemoryBytes, platform::RandomSource& random)
    : m_random(random),
      m_maxCachedPages(
          static_cast<int>(std::min<std::uint64_t>(kMostCachedPages, freeMemoryBytes / kMemoryPerCachedPage))) {}

TVDBPageManager::~TVDBPageManager() { DeletePages(); }

void TVDBPageManager::FreePages() {
    const bool uncommitted = std::any_of(m_sessions.begin(), m_sessions.end(),
                                         [](const auto& entry) { return entry->dirtyPages.Count() > 0; });
    DeletePages();
    if (uncommitted) throw EVDBException(20097, "Cannot free not commited pages");
}

void TVDBPageManager::DeletePages() {
    for (int i = 0; i < m_sharedPages.Count(); ++i) delete m_sharedPages.At(i);
    m_sharedPages.Clear();
    for (auto& entry : m_sessions)
        for (int i = 0; i < entry->dirtyPages.Count(); ++i) delete entry->dirtyPages.At(i);
    m_sessions.clear();
}

void TVDBPageManager::SetPageGeometry(int pageSize, int headerSize) {
    m_pageSize = pageSize;
    m_pageHeaderSize = headerSize;
    m_pageDataSize = pageSize - headerSize;
}

bool TVDBPageManager::IsSafeNotToSyncPage(int, TVDBPage&) { return false; }
void TVDBPageManager::UpdatePageTableState(int, TVDBPage&) {}
std::int32_t TVDBPageManager::InternalReadPageState(std::int32_t) { return kRemovedPageState; }

TVDBPageManager::SessionEntry* TVDBPageManager::FindSession(int session) {
    for (auto& entry : m_sessions)
        if (entry->id == session) return entry.get();
    return nullptr;
}

const TVDBPageManager::SessionEntry* TVDBPageManager::FindSession(int session) const {
    for (const auto& entry : m_sessions)
        if (entry->id == session) return entry.get();
    return nullptr;
}

TVDBPageManager::SessionEntry& TVDBPageManager::FindOrAddSession(int session) {
    if (SessionEntry* entry = FindSession(session)) return *entry;
    m_sessions.push_back(std::make_unique<SessionEntry>());
    m_sessions.back()->id = session;
    return *m_sessions.back();
}

int TVDBPageManager::DirtyPageCount(int session) const {
    const SessionEntry* entry = FindSession(session);
    return entry ? entry->dirtyPages.Count() : 0;
}

std::vector<std::int32_t> TVDBPageManager::AddedPageNumbers(int session) const {
    const SessionEntry* entry = FindSession(session);
    return entry ? entry->addedPages : std::vector<std::int32_t>{};
}

std::vector<std::int32_t> TVDBPageManager::RemovedPageNumbers(int session) const {
    const SessionEntry* entry = FindSession(session);
    return entry ? entry->removedPages : std::vector<std::int32_t>{};
}

void TVDBPageManager::RemovePage(int session, std::int32_t pageNo) {
    FindOrAddSession(session).removedPages.push_back(pageNo);
}

void TVDBPageManager::DropFromShared(TVDBPage& page) {
    m_sharedPages.Delete(page.PageNo);
    page.List = nullptr;
}

TVDBPage* TVDBPageManager::AddPage(int session, std::uint16_t pageType) {
    SessionEntry& entry = FindOrAddSession(session);
    auto page = std::make_unique<TVDBPage>(*this);
    InternalAddPage(*page);
    if (page->PageNo == kNoPage) throw EVDBException(20064, "Invalid page number");
    // The number was free in the file while another session still works on its old page: that
    // session's view would silently lose the page, so the number goes back and the add fails.
    if (TVDBPage* held = m_sharedPages.Find(page->PageNo); held && held->UseCount > 0 && held->Session != session) {
        const std::int32_t pageNo = page->PageNo;
        InternalRemovePage(pageNo);
        throw EVDBException(30505, "Page %d is still used by another session", {pageNo});
    }
    page->UseCount = 1;
    page->IsDirty = true;
    page->ReadMark = false;
    if (!page->HasBuffer()) page->AllocPageBuffer();
    if (m_pageHeaderSize > 0) {
        TVDBDiskPageHeader::SetType(page->GetPageHeader(), pageType);
        TVDBDiskPageHeader::SetState(page->GetPageHeader(), static_cast<std::int32_t>(m_random.between(0, 0x3FFFFFFE)));
    }
    page->List = &entry.dirtyPages;
    page->Session = session;
    // A cached copy of a page number that was given out again is stale. One still held by a
    // user is only unlisted; it is destroyed when its user hands it back.
    if (TVDBPage* stale = m_sharedPages.Find(page->PageNo)) {
        DropFromShared(*stale);
        if (stale->UseCount == 0) delete stale;
    }
    entry.dirtyPages.Insert(page.get());
    entry.addedPages.push_back(page->PageNo);
    return page.release();
}

TVDBPage* TVDBPageManager::ReadIntoCache(int session, std::int32_t pageNo, std::uint16_t pageType) {
    auto page = std::make_unique<TVDBPage>(*this);
    page->PageNo = pageNo;
    page->Session = session;
    if (!InternalReadPage(*page)) RaiseUnreadablePage(pageNo);
    if (m_pageHeaderSize > 0 && pageType != kAnyPageType) {
        std::uint16_t found = TVDBDiskPageHeader::Type(page->GetPageHeader());
        if (found != pageType)
            throw EVDBException(20153, "Invalid page type. Possibly data is corrupted. Expected type %d, but found %d",
                                {pageType, found});
    }
    UpdatePageTableState(session, *page);
    page->List = &m_sharedPages;
    m_sharedPages.Insert(page.get());
    return page.release();
}

void TVDBPageManager::SynchronizeCached(int session, TVDBPage& page) {
    if (IsSafeNotToSyncPage(session, page)) return;
    try {
        page.Synchronize();
    } catch (...) {
        // What is cached no longer matches the file and could not be read again: forget it.
        if (page.UseCount == 0) {
            DropFromShared(page);
            delete &page;
        }
        throw;
    }
    UpdatePageTableState(session, page);
}

TVDBPage* TVDBPageManager::GetPage(int session, std::int32_t pageNo, std::uint16_t pageType, bool synchronize) {
    if (session == -1) throw EVDBException(20186, "Invalid Session ID");
    SessionEntry& entry = FindOrAddSession(session);
    TVDBPage* page = entry.dirtyPages.Find(pageNo);
    if (!page) {
        page = m_sharedPages.Find(pageNo);
        if (!page)
            page = ReadIntoCache(session, pageNo, pageType);
        else if (synchronize)
            SynchronizeCached(session, *page);
    }
    if (page->UseCount > 0 && page->Session != session) throw EVDBException(20090, "Page is used by other session");
    page->Session = session;
    ++page->UseCount;
    return page;
}

void TVDBPageManager::CopyPage(int session, std::int32_t pageNo, TVDBPage& copy) {
    if (session == -1) throw EVDBException(20186, "Invalid Session ID");
    const SessionEntry* entry = FindSession(session);
    TVDBPage* cached = entry ? entry->dirtyPages.Find(pageNo) : nullptr;
    if (!cached) {
        cached = m_sharedPages.Find(pageNo);
        if (cached) SynchronizeCached(session, *cached);
    }
    if (cached && cached->UseCount > 0 && cached->Session != session)
        throw EVDBException(20090, "Page is used by other session");
    copy.PageNo = pageNo;
    if (!cached) {
        if (!InternalReadPage(copy)) RaiseUnreadablePage(pageNo);
        return;
    }
    if (!copy.HasBuffer()) copy.AllocPageBuffer();
    std::copy_n(cached->GetPageHeader(), m_pageSize, copy.GetPageHeader());
}

void TVDBPageManager::PutPage(TVDBPage* page) {
    if (--page->UseCount > 0) return;
    page->ReadMark = false;
    if (page->List == nullptr) {  // unlisted while in use (its number was given out again)
        delete page;
        return;
    }
    if (page->List != &m_sharedPages) return;
    if (page->IsDirty) {
        DropFromShared(*page);
        SessionEntry& entry = FindOrAddSession(page->Session);
        entry.dirtyPages.Insert(page);
        page->List = &entry.dirtyPages;
        return;
    }
    m_sharedPages.UpdateLRU(page);
    if (m_sharedPages.Count() > m_maxCachedPages) EvictOne();
}

// Considers the least recently released page only: each release evicts at most one page.
void TVDBPageManager::EvictOne() {
    for (TVDBPage* candidate = m_sharedPages.FirstByLRU(); candidate; candidate = m_sharedPages.NextByLRU()) {
        if (candidate->UseCount == 0) {
            DropFromShared(*candidate);
            delete candidate;
            if (m_sharedPages.Count() <= m_maxCachedPages) return;
        }
    }
}

void TVDBPageManager::RemovePageIfExists(TVDBSortedPageList& list, std::int32_t pageNo) {
    int index = list.FindPosition(pageNo);
    if (index < 0) return;
    TVDBPage* page = list.At(index);
    list.DeleteByPosition(index);
    if (page->UseCount == 0) {
        delete page;
    } else {
        page->List = nullptr;  // destroyed when its user hands it back
    }
}

void TVDBPageManager::ApplyChanges(int session) {
    for (int i = 0; i < m_sharedPages.Count(); ++i) {
        const TVDBPage* page = m_sharedPages.At(i);
        if (page->Session == session && page->UseCount > 0)
            throw EVDBException(20152, "Some session pages are not released");
    }
    SessionEntry* entry = FindSession(session);
    if (!entry) return;
    while (!entry->removedPages.empty()) {
        std::int32_t pageNo = entry->removedPages.front();
        InternalRemovePage(pageNo);
        entry->removedPages.erase(entry->removedPages.begin());
        RemovePageIfExists(entry->dirtyPages, pageNo);
        RemovePageIfExists(m_sharedPages, pageNo);
    }
    entry->addedPages.clear();
    // Each page leaves the dirty list as soon as it is written, so a failed write leaves the list
    // holding exactly the pages still to be written.
    while (entry->dirtyPages.Count() > 0) {
        TVDBPage* page = entry->dirtyPages.At(0);
        if (!page->IsDirty) throw EVDBException(20085, "Invalid dirty page");
        if (page->UseCount > 0) throw EVDBException(20086, "Cannot write used page");
        InternalWritePage(*page);
        page->IsDirty = false;
        entry->dirtyPages.DeleteByPosition(0);
        // Another session may have read the old bytes of this page meanwhile; they are stale now.
        RemovePageIfExists(m_sharedPages, page->PageNo);
        if (m_sharedPages.Count() < m_maxCachedPages) {
            page->List = &m_sharedPages;
            m_sharedPages.Insert(page);
        } else {
            delete page;
        }
    }
}

void TVDBPageManager::CancelChanges(int session) {
    SessionEntry* entry = FindSession(session);
    if (!entry) return;
    while (entry->dirtyPages.Count() > 0) {
        TVDBPage* page = entry->dirtyPages.At(0);
        if (!page->IsDirty) throw EVDBException(20087, "Invalid index page");
        if (page->UseCount > 0) throw EVDBException(20088, "Cannot remove used page");
        entry->dirtyPages.DeleteByPosition(0);
        delete page;
    }
    std::vector<std::int32_t> added;
    added.swap(entry->addedPages);
    entry->removedPages.clear();
    for (std::int32_t pageNo : added) InternalRemovePage(pageNo);
}

}  // namespace vyn
