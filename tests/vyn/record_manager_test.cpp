#include "vyn/engine/records/disk_record_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "book_records_support.h"
#include "engine_error_matchers.h"
#include "vyn/engine/page_frame.h"
#include "vyn/engine/records/field_manager.h"

namespace vyn {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace record_manager_cases {

using testing::BookRecords;
using testing::ExpectErrors;
using testing::RaisedBy;

constexpr int kSession = BookRecords::kSession;
constexpr int32_t kTableId = BookRecords::kTableId;

std::vector<int> Range(int from, int to) {
    std::vector<int> values;
    for (int i = from; i < to; ++i) values.push_back(i);
    return values;
}

TEST(RecordPage, SlotsAndBitmapFillTheDataArea) {
    EXPECT_EQ(TVDBSmallRecordPage::RecordsPerPage(4056, 100), 40);
    testing::MemoryPageManager pages(4096);
    TVDBPage* page = pages.AddPage(kSession, ptTableRecord);
    {
        TVDBSmallRecordPage records(*page, 100, 40);
        std::vector<uint8_t> row(100, 7);
        TVDBPageItemID id;
        for (int i = 0; i < 40; ++i) records.AddRecord(row.data(), id);
        EXPECT_EQ(id.ItemNo, 39);
        EXPECT_EQ(page->GetPageData()[4], 0xFF);  // the fifth bitmap byte holds slots 32 to 39
        EXPECT_EQ(page->GetPageData()[5], 7);     // slot 0 starts after the 5-byte bitmap
        ExpectErrors({{"full page", [&] { records.AddRecord(row.data(), id); }, 20141,
                       "Cannot add record to page. Page is full - Native error: 20141"}});
        ASSERT_TRUE(records.DeleteRecord({page->PageNo, 3}));
        EXPECT_FALSE(records.DeleteRecord({page->PageNo, 3}));
        EXPECT_FALSE(records.DeleteRecord({page->PageNo, 40}));  // past the slots: no row
        EXPECT_EQ(records.GetRecordCount(), 39);
        EXPECT_EQ(records.GetRecNoOnPage({page->PageNo, 10}), 9);
        records.AddRecord(row.data(), id);
        EXPECT_EQ(id.ItemNo, 3);  // the lowest free slot
    }
    ExpectErrors({{"slots past the page", [&] { TVDBSmallRecordPage(*page, 100, 41); }, 20140,
                   "Invalid number of records on page - Native error: 20140"}});
    pages.PutPage(page);
    pages.CancelChanges(kSession);
}

TEST(RecordManager, AnEmptyTableAnswersEndOfFileWhateverTheFlags) {
    BookRecords t;
    for (bool bof : {false, true}) {
        for (auto mode : {grmCurrent, grmNext, grmPrior}) {
            TVDBNavigationInfo info;
            info.IsBOF = bof;
            info.GetRecordMode = mode;
            t.records.GetRecordBuffer(kSession, info);
            EXPECT_EQ(info.GetRecordResult, grrEOF);
        }
    }
}

TEST(RecordManager, RowsWalkInPageOrderBothWays) {
    BookRecords t;
    const int perPage = t.records.RecordsPerPage();
    std::vector<TVDBPageItemID> ids;
    for (int n = 0; n < 3 * perPage + 5; ++n) ids.push_back(t.Add(n));
    t.ApplyChanges(kSession);
    EXPECT_EQ(t.records.RecordCount, 3 * perPage + 5);
    EXPECT_EQ(t.Walk(), Range(0, 3 * perPage + 5));
    EXPECT_EQ(t.records.GetRecNo(kSession, ids[0]), 1);
    EXPECT_EQ(t.records.GetRecNo(kSession, ids[perPage + 2]), perPage + 3);
    TVDBPageItemID found;
    t.records.SetRecNo(kSession, found, perPage + 3);
    EXPECT_EQ(found, ids[perPage + 2]);

    TVDBNavigationInfo info;
    info.RecordId = ids.front();
    info.GetRecordMode = grmPrior;
    t.records.GetRecordBuffer(kSession, info);
    EXPECT_EQ(info.GetRecordResult, grrBOF);
    info.RecordId = ids.back();
    info.GetRecordMode = grmNext;
    t.records.GetRecordBuffer(kSession, info);
    EXPECT_EQ(info.GetRecordResult, grrEOF);
    info.RecordId = ids[perPage];
    info.GetRecordMode = grmPrior;
    t.records.GetRecordBuffer(kSession, info);
    ASSERT_EQ(info.GetRecordResult, grrOK);
    EXPECT_EQ(info.RecordId, ids[perPage - 1]);
    t.records.ValidateRecordPageIndex(kSession);
}

TEST(RecordManager, APageLeavesWithItsLastRowAndANewOneComesForTheNext) {
    BookRecords t;
    const int perPage = t.records.RecordsPerPage();
    std::vector<TVDBPageItemID> ids;
    for (int n = 0; n < perPage + 1; ++n) ids.push_back(t.Add(n));
    const int32_t lonePage = ids.back().PageNo;
    ASSERT_TRUE(t.records.DeleteRecord(kSession, ids.back()));
    EXPECT_FALSE(t.records.DeleteRecord(kSession, ids.back()));
    t.ApplyChanges(kSession);
    EXPECT_FALSE(t.live.count(lonePage));
    EXPECT_EQ(t.records.RecordCount, perPage);
    const TVDBPageItemID again = t.Add(99);
    EXPECT_NE(again.PageNo, ids.front().PageNo);
    EXPECT_EQ(t.Walk().back(), 99);
    t.records.ValidateRecordPageIndex(kSession);
}

TEST(RecordManager, APageOfAnotherTableIsRefused) {
    BookRecords t;
    const TVDBPageItemID id = t.Add(1);
    t.ApplyChanges(kSession);
    TVDBPage* page = t.GetPage(kSession, id.PageNo, ptTableRecord, false);
    const int32_t otherTable = kTableId + 1;
    std::memcpy(page->GetPageHeader() + TVDBDiskPageHeader::kTableIdOffset, &otherTable, 4);
    page->IsDirty = true;
    t.PutPage(page);
    TVDBNavigationInfo info;
    info.RecordId = id;
    t.records.GetRecordBuffer(kSession, info);
    EXPECT_EQ(info.GetRecordResult, grrError);
    t.records.CheckPageValidity = false;  // an old database: the owner is not checked
    t.records.GetRecordBuffer(kSession, info);
    EXPECT_EQ(info.GetRecordResult, grrOK);
    t.CancelChanges(kSession);
}

TEST(RecordManager, AFailedAddChangesNoCountAndIsReported) {
    BookRecords t(256);  // a few rows a page, so pages are added often
    int added = 0;
    for (; added < 10; ++added) {
        t.Add(added);
        t.ApplyChanges(kSession);
    }
    const int32_t state = t.records.StateCounter;
    t.failAddingPages = true;
    TVDBPageItemID id;
    std::optional<testing::RaisedError> raised;
    while (!raised) {  // until a row needs a new page
        raised = RaisedBy([&] { t.records.AddRecord(kSession, t.Row(added).data(), id); });
        if (!raised) {
            ++added;
            t.ApplyChanges(kSession);
        }
    }
    EXPECT_EQ(raised->code, 20064);
    EXPECT_EQ(t.records.RecordCount, added);
    EXPECT_EQ(t.records.StateCounter, state + added - 10);
    t.CancelChanges(kSession);
    t.failAddingPages = false;
    EXPECT_EQ(t.Walk(), Range(0, added));
    t.records.ValidateRecordPageIndex(kSession);
}

TEST(RecordManager, TheCountStopsAtItsThirtyTwoBitLimit) {
    BookRecords t;
    t.records.RecordCount = std::numeric_limits<int32_t>::max();
    TVDBPageItemID id;
    auto raised = RaisedBy([&] { t.records.AddRecord(kSession, t.Row(1).data(), id); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->code, 30506);
    EXPECT_EQ(t.records.RecordCount, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(t.DirtyPageCount(kSession), 0);
}

TEST(RecordManager, CountsTravelInTheMostUpdatedBlock) {
    BookRecords t;
    t.Add(1);
    t.Add(2);
    uint8_t block[16] = {};
    int32_t offset = 4;
    t.records.SaveMostUpdated(block, offset);
    EXPECT_EQ(offset, 12);
    BookRecords other;
    offset = 4;
    other.records.LoadMostUpdated(block, offset);
    EXPECT_EQ(other.records.RecordCount, 2);
    EXPECT_EQ(other.records.StateCounter, 2);
    t.CancelChanges(kSession);
}

}  // namespace record_manager_cases
}  // namespace
}  // namespace vyn
