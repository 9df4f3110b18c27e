#include "vyn/engine/page_cache.h"

#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

#include "engine_error_matchers.h"
#include "memory_page_manager.h"
#include "vyn/engine/page_frame.h"
#include "vyn/engine/table_pages_cache.h"

namespace vyn {
namespace {

using testing::ExpectErrors;

// Pages kept in memory, so the cache's own rules can be watched: which pages are read, written
// and freed, and when.
class MemoryPageManager : public TVDBPageManager {
public:
    explicit MemoryPageManager(std::uint64_t freeMemory = 100ull << 20) : TVDBPageManager(freeMemory, m_random) {
        SetPageGeometry(256, kPageHeaderSize);
    }
    void InternalAddPage(TVDBPage& page) override {
        page.PageNo = m_nextPage++;
        page.AllocPageBuffer();
    }
    void InternalRemovePage(std::int32_t pageNo) override {
        removed.push_back(pageNo);
        stored.erase(pageNo);
    }
    bool InternalReadPage(TVDBPage& page) override {
        ++reads;
        auto it = stored.find(page.PageNo);
        if (it == stored.end()) return false;
        if (!page.HasBuffer()) page.AllocPageBuffer();
        std::copy(it->second.begin(), it->second.end(), page.GetPageHeader());
        return true;
    }
    void InternalWritePage(TVDBPage& page) override {
        written.push_back(page.PageNo);
        stored[page.PageNo].assign(page.GetPageHeader(), page.GetPageHeader() + PageSize());
    }
    // A stored page of the given type whose first data byte is value.
    void Store(std::int32_t pageNo, std::uint16_t type, std::uint8_t value) {
        std::vector<std::uint8_t> bytes(256, 0);
        TVDBDiskPageHeader::Init(bytes.data());
        TVDBDiskPageHeader::SetType(bytes.data(), type);
        bytes[kPageHeaderSize] = value;
        stored[pageNo] = bytes;
        m_nextPage = std::max(m_nextPage, pageNo + 1);
    }

    std::map<std::int32_t, std::vector<std::uint8_t>> stored;
    std::vector<std::int32_t> written;
    std::vector<std::int32_t> removed;
    int reads = 0;

private:
    static inline platform::RandomSource m_random{1};
    std::int32_t m_nextPage = 0;
};

TEST(PageCache, BoundFollowsFreeMemory) {
    EXPECT_EQ(MemoryPageManager(100ull << 20).MaxCachedPages(), 1000);
    EXPECT_EQ(MemoryPageManager(20ull << 20).MaxCachedPages(), 320);
}

TEST(PageCache, CleanPagesAreSharedAndReadOnce) {
    MemoryPageManager cache;
    cache.Store(3, ptTableRecord, 33);
    TVDBPage* page = cache.GetPage(1, 3, ptTableRecord, false);
    EXPECT_EQ(page->GetPageData()[0], 33);
    cache.PutPage(page);
    TVDBPage* again = cache.GetPage(2, 3, kAnyPageType, false);
    EXPECT_EQ(again, page);
    EXPECT_EQ(cache.reads, 1);
    cache.PutPage(again);
    EXPECT_EQ(cache.SharedPages().Count(), 1);
}

TEST(PageCache, APageHeldByOneSessionIsRefusedToAnother) {
    MemoryPageManager cache;
    cache.Store(3, ptTableRecord, 0);
    TVDBPage* page = cache.GetPage(1, 3, ptTableRecord, false);
    EXPECT_EQ(cache.GetPage(1, 3, ptTableRecord, false), page);
    EXPECT_EQ(page->UseCount, 2);
    ExpectErrors({{"other session", [&] { cache.GetPage(2, 3, ptTableRecord, false); }, 20090,
                   "Page is used by other session - Native error: 20090"},
                  {"invalid session", [&] { cache.GetPage(-1, 3, ptTableRecord, false); }, 20186,
                   "Invalid Session ID - Native error: 20186"}});
    cache.PutPage(page);
    cache.PutPage(page);
    cache.PutPage(cache.GetPage(2, 3, ptTableRecord, false));
}

// A copy holds what GetPage would give the session (its own change, else the shared or stored
// bytes), is refused where GetPage refuses, and leaves the cache as it was.
TEST(PageCache, CopiesGiveWhatGetPageGivesAndCacheNothing) {
    MemoryPageManager cache;
    cache.Store(3, ptTableRecord, 33);
    cache.Store(4, ptTableRecord, 44);
    TVDBPage copy(cache);
    cache.CopyPage(1, 3, copy);
    EXPECT_EQ(copy.PageNo, 3);
    EXPECT_EQ(copy.GetPageData()[0], 33);
    EXPECT_EQ(cache.SharedPages().Count(), 0);
    EXPECT_EQ(cache.reads, 1);

    TVDBPage* changed = cache.GetPage(1, 4, ptTableRecord, false);
    changed->GetPageData()[0] = 45;
    changed->IsDirty = true;
    cache.PutPage(changed);
    cache.CopyPage(1, 4, copy);
    EXPECT_EQ(copy.GetPageData()[0], 45);
    cache.CopyPage(2, 4, copy);
    EXPECT_EQ(copy.GetPageData()[0], 44);

    TVDBPage* held = cache.GetPage(2, 3, ptTableRecord, false);
    const int reads = cache.reads;
    cache.CopyPage(2, 3, copy);
    EXPECT_EQ(copy.GetPageData()[0], 33);
    EXPECT_EQ(cache.reads, reads);
    ExpectErrors(
        {{"held by another session", [&] { cache.CopyPage(1, 3, copy); }, 20090,
          "Page is used by other session - Native error: 20090"},
         {"unreadable", [&] { cache.CopyPage(1, 9, copy); }, 10468,
          "Cannot read page 9 from the database file - Native error: 10468"},
         {"invalid session", [&] { cache.CopyPage(-1, 3, copy); }, 20186, "Invalid Session ID - Native error: 20186"}});
    cache.PutPage(held);
    EXPECT_EQ(cache.SharedPages().Count(), 1);
    EXPECT_EQ(held->UseCount, 0);
    cache.CancelChanges(1);
}

TEST(PageCache, ChangedPagesStayPrivateUntilCommit) {
    MemoryPageManager cache;
    cache.Store(3, ptTableRecord, 1);
    TVDBPage* page = cache.GetPage(1, 3, ptTableRecord, false);
    page->GetPageData()[0] = 2;
    page->IsDirty = true;
    cache.PutPage(page);
    EXPECT_EQ(cache.SharedPages().Count(), 0);
    EXPECT_EQ(cache.DirtyPageCount(1), 1);
    // Another session reads the page as the file has it.
    TVDBPage* other = cache.GetPage(2, 3, ptTableRecord, false);
    EXPECT_EQ(other->GetPageData()[0], 1);
    cache.PutPage(other);
    ExpectErrors({{"commit while held",
                   [&] {
                       TVDBPage* held = cache.GetPage(1, 3, ptTableRecord, false);
                       try {
                           cache.ApplyChanges(1);
                       } catch (...) {
                           cache.PutPage(held);
                           throw;
                       }
                   },
                   20086, "Cannot write used page - Native error: 20086"}});
    cache.ApplyChanges(1);
    EXPECT_EQ(cache.written, std::vector<std::int32_t>{3});
    EXPECT_EQ(cache.stored[3][kPageHeaderSize], 2);
    // The stale copy the other session read is gone; the committed one is shared now.
    TVDBPage* fresh = cache.GetPage(2, 3, ptTableRecord, false);
    EXPECT_EQ(fresh->GetPageData()[0], 2);
    EXPECT_FALSE(fresh->IsDirty);
    cache.PutPage(fresh);
    EXPECT_EQ(cache.SharedPages().Count(), 1);
}

TEST(PageCache, CommitRefusesPagesStillHeldInTheSharedList) {
    MemoryPageManager cache;
    cache.Store(3, ptTableRecord, 1);
    TVDBPage* page = cache.GetPage(1, 3, ptTableRecord, false);
    ExpectErrors({{"held shared page", [&] { cache.ApplyChanges(1); }, 20152,
                   "Some session pages are not released - Native error: 20152"}});
    cache.PutPage(page);
}

// Freeing the cache loses what a session changed and neither committed nor rolled back: that is
// raised, after every page is freed; committed, rolled back and clean pages free silently.
TEST(PageCache, FreeingPagesReportsChangesNeitherCommittedNorRolledBack) {
    struct Case {
        const char* name;
        std::function<void(MemoryPageManager&)> before;
        bool lost;
    };
    const auto changed = [](MemoryPageManager& cache) { cache.PutPage(cache.AddPage(1, ptTableRecord)); };
    const std::vector<Case> cases{
        {"nothing cached", [](MemoryPageManager&) {}, false},
        {"clean page shared",
         [](MemoryPageManager& cache) { cache.PutPage(cache.GetPage(1, 3, ptTableRecord, false)); }, false},
        {"changes committed",
         [&](MemoryPageManager& cache) {
             changed(cache);
             cache.ApplyChanges(1);
         },
         false},
        {"changes rolled back",
         [&](MemoryPageManager& cache) {
             changed(cache);
             cache.CancelChanges(1);
         },
         false},
        {"changes left", changed, true},
        {"one of two sessions left changes",
         [&](MemoryPageManager& cache) {
             changed(cache);
             cache.PutPage(cache.AddPage(2, ptTableRecord));
             cache.ApplyChanges(2);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPageManager cache;
        cache.Store(3, ptTableRecord, 0);
        c.before(cache);
        const auto raised = testing::RaisedBy([&] { cache.FreePages(); });
        if (c.lost) {
            ASSERT_TRUE(raised.has_value());
            EXPECT_EQ(*raised, (testing::RaisedError{20097, "Cannot free not commited pages - Native error: 20097"}));
        } else {
            EXPECT_FALSE(raised.has_value()) << raised->message;
        }
        EXPECT_EQ(cache.SharedPages().Count(), 0);
        EXPECT_EQ(cache.DirtyPageCount(1), 0);
        EXPECT_FALSE(testing::RaisedBy([&] { cache.FreePages(); }).has_value()) << "everything went the first time";
    }
}

TEST(PageCache, RollbackDiscardsNewPagesAndFreesTheirNumbers) {
    MemoryPageManager cache;
    TVDBPage* added = cache.AddPage(4, ptTableIndex);
    EXPECT_EQ(TVDBDiskPageHeader::Type(added->GetPageHeader()), ptTableIndex);
    EXPECT_LE(TVDBDiskPageHeader::State(added->GetPageHeader()), 0x3FFFFFFE);
    EXPECT_TRUE(added->IsDirty);
    std::int32_t pageNo = added->PageNo;
    cache.PutPage(added);
    cache.RemovePage(4, 17);
    cache.CancelChanges(4);
    EXPECT_EQ(cache.removed, std::vector<std::int32_t>{pageNo});  // 17 is simply forgotten
    EXPECT_EQ(cache.DirtyPageCount(4), 0);
    EXPECT_TRUE(cache.written.empty());
}

TEST(PageCache, AddingANumberAnotherSessionStillHoldsFailsAndFreesTheNumber) {
    testing::MemoryPageManager cache(256);
    TVDBPage* page = cache.AddPage(1, ptTableRecord);
    const std::int32_t pageNo = page->PageNo;
    cache.PutPage(page);
    cache.ApplyChanges(1);
    const auto bytes = cache.stored.at(pageNo);
    cache.RemovePage(1, pageNo);
    cache.ApplyChanges(1);
    // The freed page's old bytes are still in the file, and session 2 reads them.
    cache.stored[pageNo] = bytes;
    TVDBPage* held = cache.GetPage(2, pageNo, ptTableRecord, false);
    ExpectErrors({{"add over a held page", [&] { cache.AddPage(1, ptTableRecord); }, 30505,
                   "Page " + std::to_string(pageNo) + " is still used by another session - Native error: 30505"}});
    EXPECT_TRUE(cache.freed.count(pageNo));
    EXPECT_TRUE(cache.AddedPageNumbers(1).empty());
    cache.PutPage(held);
    // Once it is handed back the number is given out again as usual.
    TVDBPage* added = cache.AddPage(1, ptTableRecord);
    EXPECT_EQ(added->PageNo, pageNo);
    cache.PutPage(added);
    cache.CancelChanges(1);
}

TEST(PageCache, CommitFreesRemovedPagesAndWritesInPageOrder) {
    MemoryPageManager cache;
    cache.Store(9, ptTableRecord, 0);
    std::vector<std::int32_t> numbers;
    for (int i = 0; i < 3; ++i) {
        TVDBPage* page = cache.AddPage(1, ptTableRecord);
        numbers.push_back(page->PageNo);
        cache.PutPage(page);
    }
    cache.PutPage(cache.GetPage(1, 9, ptTableRecord, false));
    cache.RemovePage(1, 9);
    cache.ApplyChanges(1);
    EXPECT_EQ(cache.removed, std::vector<std::int32_t>{9});
    EXPECT_EQ(cache.written, numbers);
    EXPECT_EQ(cache.SharedPages().Find(9), nullptr);
    EXPECT_TRUE(cache.AddedPageNumbers(1).empty());
}

TEST(PageCache, EachReleaseEvictsTheLeastRecentlyReleasedPage) {
    MemoryPageManager cache(3ull << 16);  // room for 3 pages
    ASSERT_EQ(cache.MaxCachedPages(), 3);
    for (std::int32_t n = 0; n < 5; ++n) cache.Store(n, ptTableRecord, static_cast<std::uint8_t>(n));
    for (std::int32_t n : {0, 1, 2}) cache.PutPage(cache.GetPage(1, n, ptTableRecord, false));
    cache.PutPage(cache.GetPage(1, 0, ptTableRecord, false));  // 0 is now the most recent
    cache.PutPage(cache.GetPage(1, 3, ptTableRecord, false));  // evicts 1
    EXPECT_EQ(cache.SharedPages().Count(), 3);
    EXPECT_EQ(cache.SharedPages().Find(1), nullptr);
    // A held least-recent page is not evicted, and nothing else is in its place.
    TVDBPage* held = cache.GetPage(1, 2, ptTableRecord, false);
    cache.PutPage(cache.GetPage(1, 4, ptTableRecord, false));
    EXPECT_EQ(cache.SharedPages().Count(), 4);
    cache.PutPage(held);  // now 2 is released last; the oldest, 0, goes
    EXPECT_EQ(cache.SharedPages().Count(), 3);
    EXPECT_EQ(cache.SharedPages().Find(0), nullptr);
}

TEST(PageCache, UnreadablePageNeverStaysCachedAndWrongTypeIsRefused) {
    MemoryPageManager cache;
    ExpectErrors({{"missing page", [&] { cache.GetPage(1, 8, ptTableRecord, false); }, 10468,
                   "Cannot read page 8 from the database file - Native error: 10468"}});
    EXPECT_EQ(cache.SharedPages().Count(), 0);
    cache.Store(8, ptTableBlob, 5);
    ExpectErrors({{"wrong type", [&] { cache.GetPage(1, 8, ptTableRecord, false); }, 20153,
                   "Invalid page type. Possibly data is corrupted. Expected type 10, but found 11"
                   " - Native error: 20153"}});
    TVDBPage* page = cache.GetPage(1, 8, ptTableBlob, false);
    EXPECT_EQ(page->GetPageData()[0], 5);
    cache.PutPage(page);
}

TEST(PageCache, PageBuffersAndTableStates) {
    MemoryPageManager cache;
    TVDBPage page(cache);
    ExpectErrors({{"no buffer", [&] { page.EnlargePageBuffer(512); }, 20038,
                   "Invalid page buffer. Buffer is Nil - Native error: 20038"}});
    page.AllocPageBuffer();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(page.GetPageHeader()), 4), "ABSP");
    EXPECT_EQ(TVDBDiskPageHeader::NextPage(page.GetPageHeader()), -1);
    page.GetPageData()[0] = 42;
    ExpectErrors(
        {{"smaller", [&] { page.EnlargePageBuffer(100); }, 20039, "Invalid page modification - Native error: 20039"}});
    page.EnlargePageBuffer(300);
    EXPECT_EQ(page.GetPageData()[0], 42);
    std::int32_t state = 0;
    EXPECT_FALSE(page.GetTableState(5, state));
    page.SetTableState(5, 77);
    EXPECT_TRUE(page.GetTableState(5, state));
    EXPECT_EQ(state, 77);
    EXPECT_FALSE(page.GetTableState(4, state));
    EXPECT_FALSE(page.GetTableState(-2, state));
}

TEST(SortedPageList, ErrorsOfAnEmptyOrMissingEntry) {
    MemoryPageManager cache;
    TVDBSortedPageList list;
    TVDBPage a(cache), b(cache);
    a.PageNo = 4;
    b.PageNo = 9;
    ExpectErrors(
        {{"empty", [&] { list.Delete(4); }, 20165,
          "TSortedPageList.Delete - no elements in array! - Native error: 20165"},
         {"lru of a missing page", [&] { list.UpdateLRU(&a); }, 20167, "Page not found - Native error: 20167"}});
    list.Insert(&b);
    list.Insert(&a);
    EXPECT_EQ(list.At(0), &a);
    ExpectErrors({{"missing key", [&] { list.Delete(5); }, 20166,
                   "TSortedPageList.Delete - element not found, key = 5, itemCount = 2 - Native error: 20166"}});
    EXPECT_EQ(list.FirstByLRU(), &b);
    EXPECT_EQ(list.NextByLRU(), nullptr);
}

// The least recently stamped page after any mix of the list's changes: a page stamped again, one
// put in place of another of its number (or of itself), pages deleted by number and by place, the
// list emptied. Checked after each change against the stamps given out.
TEST(SortedPageList, TheLeastRecentlyStampedPageAfterEveryChange) {
    MemoryPageManager cache;
    constexpr int kNumbers = 12;
    std::vector<std::unique_ptr<TVDBPage>> first, second;  // two pages of each number
    for (int n = 0; n < kNumbers; ++n) {
        first.push_back(std::make_unique<TVDBPage>(cache));
        second.push_back(std::make_unique<TVDBPage>(cache));
        first.back()->PageNo = second.back()->PageNo = 3 * n + 1;
    }
    TVDBSortedPageList list;
    std::map<std::int32_t, std::pair<TVDBPage*, int>> held;  // by number: the page, its stamp
    int stamp = 0;
    std::mt19937 random(68);
    for (int change = 0; change < 4000; ++change) {
        const int n = static_cast<int>(random() % kNumbers);
        TVDBPage* page = (random() % 2 ? first : second)[static_cast<size_t>(n)].get();
        const auto it = held.find(page->PageNo);
        switch (random() % 8) {
            case 0:
            case 1:
            case 2:
                list.Insert(page);
                held[page->PageNo] = {page, ++stamp};
                break;
            case 3:
            case 4:
                if (it == held.end()) continue;
                list.UpdateLRU(it->second.first);
                it->second.second = ++stamp;
                break;
            case 5:
                if (it == held.end()) continue;
                list.Delete(page->PageNo);
                held.erase(it);
                break;
            case 6:
                if (held.empty()) continue;
                {
                    const int at = static_cast<int>(random() % held.size());
                    held.erase(list.At(at)->PageNo);
                    list.DeleteByPosition(at);
                }
                break;
            default:
                if (random() % 20 != 0) continue;
                list.Clear();
                held.clear();
        }
        ASSERT_EQ(list.Count(), static_cast<int>(held.size())) << change;
        TVDBPage* oldest = nullptr;
        int oldestStamp = 0;
        for (const auto& [number, entry] : held) {
            EXPECT_EQ(list.Find(number), entry.first) << change;
            if (oldest == nullptr || entry.second < oldestStamp) std::tie(oldest, oldestStamp) = entry;
        }
        ASSERT_EQ(list.FirstByLRU(), oldest) << change;
        if (oldest != nullptr) {
            EXPECT_EQ(list.NextByLRU(), nullptr) << change;
        }
    }
}

TEST(TablePagesCache, WorkTableStateDecidesWhetherPagesMaySkipTheCheck) {
    TVDBDiskTablePagesCacheManager cache;
    std::int32_t value = 0;
    EXPECT_FALSE(cache.GetWorkTableState(0, value));  // empty work list
    cache.BeginWorkWithTable(0, 12);
    EXPECT_FALSE(cache.GetWorkTableState(0, value));  // neither locked nor loaded
    EXPECT_EQ(value, -1);
    // Without a lock another process may change the table at once: nothing is kept.
    cache.SetIsMostUpdatedLoaded(0, 12, 400);
    EXPECT_FALSE(cache.GetIsMostUpdatedLoaded(0, 12));
    cache.TableIsSLocked(0, 12);
    cache.SetIsMostUpdatedLoaded(0, 12, 500);
    cache.SetIsMostUpdatedLoaded(0, 12, 600);  // kept until the locks go
    EXPECT_TRUE(cache.GetWorkTableState(0, value));
    EXPECT_EQ(value, 500);
    cache.TableIsRWLocked(0, 12);
    cache.TableIsSUnlocked(0, 12);
    EXPECT_TRUE(cache.GetIsMostUpdatedLoaded(0, 12));
    cache.TableIsRWUnlocked(0, 12);
    EXPECT_FALSE(cache.GetIsMostUpdatedLoaded(0, 12));
    cache.TableIsSLocked(0, 12);
    cache.SetIsMostUpdatedLoaded(0, 12, 600);
    EXPECT_TRUE(cache.GetWorkTableState(0, value));
    EXPECT_EQ(value, 600);
    // The table pushed last decides; ending work removes the first occurrence.
    cache.BeginWorkWithTable(0, 13);
    EXPECT_FALSE(cache.GetWorkTableState(0, value));
    cache.EndWorkWithTable(0, 13);
    EXPECT_TRUE(cache.GetWorkTableState(0, value));
}

TEST(TablePagesCache, SessionsGrowOnDemand) {
    TVDBDiskTablePagesCacheManager cache;
    cache.BeginWorkWithTable(0, 1);
    EXPECT_EQ(cache.SessionSlots(), 3);  // sessions -2 to 0
    std::int32_t value = 0;
    EXPECT_FALSE(cache.GetWorkTableState(7, value));
    EXPECT_EQ(cache.SessionSlots(), 10);  // sessions 1 to 7 added
}

}  // namespace
}  // namespace vyn
