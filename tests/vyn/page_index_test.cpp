#include "vyn/engine/btree/page_index.h"

#include <gtest/gtest.h>
#include <map>

#include "engine_error_matchers.h"
#include "memory_page_manager.h"
#include "platform/random_source.h"

namespace vyn {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace page_index_cases {

using testing::ExpectErrors;
using testing::MemoryPageManager;

constexpr int kSession = 1;

struct RecordPages {
    RecordPages() : index(pages) {
        index.CreateIndex(kSession);
        index.RecordsPerPage = 100;
    }
    MemoryPageManager pages{4096};
    TVDBBTreeRecordPageIndex index;
};

TEST(RecordPageIndex, OffersAPageWithRoomFromTheEdgeLeaves) {
    RecordPages t;
    int32_t pageNo = -1;
    EXPECT_FALSE(t.index.FindPageForNewRecord(kSession, pageNo));
    t.index.AddRecord(kSession, 5, 100);
    t.index.AddRecord(kSession, 9, 40);
    ASSERT_TRUE(t.index.FindPageForNewRecord(kSession, pageNo));
    EXPECT_EQ(pageNo, 9);
    for (int i = 0; i < 60; ++i) t.index.AddRecord(kSession, 9, 1);
    EXPECT_FALSE(t.index.FindPageForNewRecord(kSession, pageNo));
    ExpectErrors({{"full page", [&] { t.index.AddRecord(kSession, 9, 1); }, 20106,
                   "Cannot add data item to page. Page is full - Native error: 20106"}});
}

TEST(RecordPageIndex, RecordNumbersRunOverThePagesInOrder) {
    RecordPages t;
    t.index.AddRecord(kSession, 9, 40);
    t.index.AddRecord(kSession, 5, 100);
    int32_t pageNo;
    int onPage;
    t.index.GetRecordByRecNo(kSession, 0, pageNo, onPage);
    EXPECT_EQ(pageNo, 5);
    EXPECT_EQ(onPage, 0);
    t.index.GetRecordByRecNo(kSession, 120, pageNo, onPage);
    EXPECT_EQ(pageNo, 9);
    EXPECT_EQ(onPage, 20);
    int64_t recNo;
    t.index.GetRecNoByRecord(kSession, 9, 20, recNo);
    EXPECT_EQ(recNo, 120);
    EXPECT_NO_THROW(t.index.Validate(kSession, 140));
    int32_t other;
    ASSERT_TRUE(t.index.GetNextRecordPage(kSession, 5, other));
    EXPECT_EQ(other, 9);
    EXPECT_FALSE(t.index.GetNextRecordPage(kSession, 9, other));
    ASSERT_TRUE(t.index.GetPriorRecordPage(kSession, 9, other));
    EXPECT_EQ(other, 5);
    ExpectErrors({{"past the end", [&] { t.index.GetRecordByRecNo(kSession, 140, pageNo, onPage); }, 20113,
                   "Cannot set RecNo greater than RecordCount - Native error: 20113"},
                  {"unlisted page", [&] { t.index.GetRecNoByRecord(kSession, 7, 0, recNo); }, 20114,
                   "Invalid page number - Native error: 20114"},
                  {"next of an unlisted page", [&] { t.index.GetNextRecordPage(kSession, 7, other); }, 20104,
                   "Invalid page number - Native error: 20104"},
                  {"count differs", [&] { t.index.Validate(kSession, 141); }, 20292,
                   "Invalid table RecordPageIndex or MostUpdated. RecordPageIndex.RecordCount=140, "
                   "MostUpdated.RecordCount=141 - Native error: 20292"}});
}

TEST(RecordPageIndex, APageWithoutRecordsLeavesTheIndex) {
    RecordPages t;
    t.index.AddRecord(kSession, 5, 3);
    t.index.DeleteRecord(kSession, 5, 2);
    TVDBKeyPath path;
    ASSERT_TRUE(t.index.GetPosition(kSession, 5, path));
    EXPECT_EQ(t.index.GetPageRecordCount(kSession, path), 2);
    t.index.DeleteRecord(kSession, 5, 0);
    EXPECT_FALSE(t.index.GetPosition(kSession, 5, path));
    int32_t first;
    EXPECT_FALSE(t.index.GetFirstRecordPage(kSession, first));
    ExpectErrors({{"unlisted page", [&] { t.index.DeleteRecord(kSession, 5, 0); }, 20111,
                   "Invalid page number - Native error: 20111"}});
}

// Thousands of pages: the index grows several levels and shrinks back as pages empty, the record
// numbers always agreeing with the counts.
TEST(RecordPageIndex, ManyPagesComeAndGo) {
    MemoryPageManager pages(40 + 18 + 10 * 6);
    TVDBBTreeRecordPageIndex index(pages);
    index.CreateIndex(kSession);
    index.RecordsPerPage = 1000;
    platform::RandomSource random(3);
    std::map<int32_t, int> model;
    for (int i = 0; i < 3000; ++i) {
        const int32_t pageNo = static_cast<int32_t>(random.between(100, 5000));
        const int count = static_cast<int>(random.between(1, 5));
        if (model[pageNo] + count > 1000) continue;
        index.AddRecord(kSession, pageNo, count);
        model[pageNo] += count;
    }
    EXPECT_GE(index.CheckIntegrity(kSession), 4);
    int64_t total = 0;
    int listed = 0;
    for (const auto& [pageNo, count] : model) {
        if (listed++ % 50 == 0) {
            int64_t recNo;
            index.GetRecNoByRecord(kSession, pageNo, count - 1, recNo);
            ASSERT_EQ(recNo, total + count - 1);
            int32_t foundPage;
            int onPage;
            index.GetRecordByRecNo(kSession, recNo, foundPage, onPage);
            ASSERT_EQ(foundPage, pageNo);
            ASSERT_EQ(onPage, count - 1);
        }
        total += count;
    }
    index.Validate(kSession, total);
    for (const auto& [pageNo, count] : model) index.DeleteRecord(kSession, pageNo, 0);
    EXPECT_EQ(index.CheckIntegrity(kSession), 1);
    index.DropIndex(kSession);
    pages.ApplyChanges(kSession);
    EXPECT_TRUE(pages.live.empty());
}

TEST(BlobPageIndex, UsedBytesStayBelowTheDataAreaLessTwo) {
    MemoryPageManager pages(4096);
    TVDBBTreeBlobPageIndex index(pages);
    index.CreateIndex(kSession);
    ASSERT_EQ(pages.PageDataSize(), 4056);
    index.AddBlob(kSession, 4000, 12);
    int32_t pageNo = -1;
    ASSERT_TRUE(index.FindPageForNewBlob(kSession, 53, pageNo));
    EXPECT_EQ(pageNo, 12);
    EXPECT_FALSE(index.FindPageForNewBlob(kSession, 54, pageNo));
    EXPECT_EQ(index.GetBlobPageAllocatedSpace(kSession, 12), 4000);
    EXPECT_EQ(index.GetBlobPageAllocatedSpace(kSession, 13), -1);
    index.DeleteBlob(kSession, 4000, 12);
    EXPECT_EQ(index.GetBlobPageAllocatedSpace(kSession, 12), -1);
}

TEST(PageIndex, ClosedIndexesRaiseTheirCodes) {
    MemoryPageManager pages(4096);
    TVDBBTreeRecordPageIndex index(pages);
    TVDBKeyPath path;
    int32_t pageNo;
    ExpectErrors(
        {{"first", [&] { index.GetFirstPosition(kSession, path); }, 20115,
          "Index error: invalid page number - Native error: 20115"},
         {"last", [&] { index.GetLastPosition(kSession, path); }, 20116,
          "Index error: invalid page number - Native error: 20116"},
         {"position", [&] { index.GetPosition(kSession, 1, path); }, 20117,
          "Index error: invalid page number - Native error: 20117"},
         {"add", [&] { index.AddRecord(kSession, 1, 1); }, 20118,
          "Index error: invalid page number - Native error: 20118"},
         {"delete", [&] { index.DeleteRecord(kSession, 1, 0); }, 20110, "Invalid page number - Native error: 20110"},
         {"value of nothing", [&] { index.GetPageValue(kSession, path); }, 20107,
          "Index error: invalid position - Native error: 20107"},
         {"next of nothing", [&] { index.GetNextPosition(kSession, path); }, 20099,
          "Index error: invalid position - Native error: 20099"},
         {"find", [&] { index.FindPageForNewRecord(kSession, pageNo); }, 20116,
          "Index error: invalid page number - Native error: 20116"}});
}

}  // namespace page_index_cases
}  // namespace
}  // namespace vyn
