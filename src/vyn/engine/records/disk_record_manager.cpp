#include "vyn/engine/records/disk_record_manager.h"

#include <cstring>
#include <limits>

#include "vyn/engine/exceptions.h"
#include "vyn/engine/page_cache.h"
#include "vyn/engine/page_frame.h"
#include "vyn/engine/records/field_manager.h"
#include "vyn/engine/streams.h"

namespace vyn {
namespace {

constexpr int kEngineSession = -2;

int32_t LoadInt32(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

// One fetched page, handed back when the scope ends.
class TVDBDiskRecordManager::HeldPage {
public:
    HeldPage(TVDBPageManager& pages, TVDBPage* page) : pages_(pages), page_(page) {}
    ~HeldPage() { pages_.PutPage(page_); }
    HeldPage(const HeldPage&) = delete;
    HeldPage& operator=(const HeldPage&) = delete;
    TVDBPage& operator*() const { return *page_; }

private:
    TVDBPageManager& pages_;
    TVDBPage* page_;
};

TVDBDiskRecordManager::TVDBDiskRecordManager(TVDBPageManager& pages, const TVDBBaseFieldManager& fields,
                                             int32_t tableId)
    : pages_(pages), fields_(fields), tableId_(tableId), pageIndex_(pages) {}

void TVDBDiskRecordManager::Init(int32_t, int32_t diskRecordSize) {
    diskRecordSize_ = diskRecordSize;
    scratch_.assign(static_cast<size_t>(diskRecordSize), 0);
    recordsPerPage_ =
        diskRecordSize > 0 ? TVDBSmallRecordPage::RecordsPerPage(pages_.PageDataSize(), diskRecordSize) : 0;
    if (recordsPerPage_ <= 0)
        throw EVDBException(20174,
                            "Cannot create table. Record is too large to fit in current database page. Please "
                            "increase page size of database file or decrease record size");
    pageIndex_.RecordsPerPage = recordsPerPage_;
    RecordCount = 0;
    StateCounter = 0;
}

void TVDBDiskRecordManager::CreateRecordPageIndex() { pageIndex_.CreateIndex(kEngineSession); }

void TVDBDiskRecordManager::LoadMetadata(TVDBStream& stream) {
    uint8_t bytes[4];
    if (stream.Read(bytes, 4) != 4)
        throw EVDBException(30394, "Corrupted metadata: %s is %d, expected %d", {"record page index root", 0, 4});
    pageIndex_.OpenIndex(LoadInt32(bytes));
}

void TVDBDiskRecordManager::SaveMetadata(TVDBStream& stream) const {
    const int32_t root = pageIndex_.RootPageNo();
    stream.Write(&root, 4);
}

void TVDBDiskRecordManager::LoadMostUpdated(const uint8_t* buffer, int32_t& offset) {
    StateCounter = LoadInt32(buffer + offset);
    RecordCount = LoadInt32(buffer + offset + 4);
    offset += 8;
}

void TVDBDiskRecordManager::SaveMostUpdated(uint8_t* buffer, int32_t& offset) const {
    const int32_t count = static_cast<int32_t>(RecordCount);
    std::memcpy(buffer + offset, &StateCounter, 4);
    std::memcpy(buffer + offset + 4, &count, 4);
    offset += 8;
}

void TVDBDiskRecordManager::RebuildRecordPageIndex(int session, int32_t pageCount,
                                                   const std::function<bool(int32_t)>& isUsedPage) {
    pageIndex_.CreateIndex(session);
    RecordCount = 0;
    for (int32_t pageNo = 1; pageNo < pageCount; ++pageNo) {
        int64_t rows = 0;
        try {
            if (!isUsedPage(pageNo)) continue;
            HeldPage page(pages_, pages_.GetPage(session, pageNo, ptTableRecord, false));
            const uint8_t* header = (*page).GetPageHeader();
            // The owner is checked also where page validity checks are off, since every table's
            // record pages are met here.
            if (LoadInt32(header + TVDBDiskPageHeader::kTableIdOffset) != tableId_ || !IsRecordPageValid(*page))
                continue;
            rows = TVDBSmallRecordPage(*page, diskRecordSize_, recordsPerPage_).GetRecordCount();
        } catch (const EVDBException&) {
            // A page of another kind, or one that cannot be read: not one of this table's.
            continue;
        }
        if (rows == 0) continue;
        pageIndex_.AddRecord(session, pageNo, static_cast<int>(rows));
        RecordCount += rows;
    }
}

bool TVDBDiskRecordManager::IsRecordPageValid(const TVDBPage& page) const {
    if (!CheckPageValidity) return true;
    const uint8_t* header = page.GetPageHeader();
    return TVDBDiskPageHeader::State(header) <= 0x7FFFFFFD && TVDBDiskPageHeader::Type(header) == ptTableRecord &&
           LoadInt32(header + TVDBDiskPageHeader::kTableIdOffset) == tableId_;
}

void TVDBDiskRecordManager::AddRecord(int session, const uint8_t* memoryRecord, TVDBPageItemID& id) {
    if (RecordCount >= std::numeric_limits<int32_t>::max())
        throw EVDBException(30506, "Cannot add record. The table already holds %d records", {RecordCount});
    int32_t pageNo = -1;
    TVDBPage* page;
    if (pageIndex_.FindPageForNewRecord(session, pageNo)) {
        page = pages_.GetPage(session, pageNo, ptTableRecord, true);
    } else {
        page = pages_.AddPage(session, ptTableRecord);
        std::memcpy(page->GetPageHeader() + TVDBDiskPageHeader::kTableIdOffset, &tableId_, 4);
    }
    HeldPage held(pages_, page);
    if (!IsRecordPageValid(*page)) throw EVDBException(20141, "Cannot add record to page. Page is full");
    TVDBSmallRecordPage records(*page, diskRecordSize_, recordsPerPage_);
    fields_.MemRecordBufferToDiskRecordBuffer(memoryRecord, scratch_.data());
    TVDBPageItemID added;
    records.AddRecord(scratch_.data(), added);
    pageIndex_.AddRecord(session, page->PageNo, 1);
    id = added;
    ++RecordCount;
    ++StateCounter;
}

bool TVDBDiskRecordManager::UpdateRecord(int session, const uint8_t* memoryRecord, const TVDBPageItemID& id) {
    HeldPage page(pages_, pages_.GetPage(session, id.PageNo, ptTableRecord, true));
    if (!IsRecordPageValid(*page)) return false;
    TVDBSmallRecordPage records(*page, diskRecordSize_, recordsPerPage_);
    fields_.MemRecordBufferToDiskRecordBuffer(memoryRecord, scratch_.data());
    if (!records.UpdateRecord(scratch_.data(), id)) return false;
    ++StateCounter;
    return true;
}

bool TVDBDiskRecordManager::DeleteRecord(int session, const TVDBPageItemID& id) {
    int64_t remaining;
    {
        HeldPage page(pages_, pages_.GetPage(session, id.PageNo, ptTableRecord, true));
        if (!IsRecordPageValid(*page)) return false;
        TVDBSmallRecordPage records(*page, diskRecordSize_, recordsPerPage_);
        if (!records.DeleteRecord(id)) return false;
        remaining = records.GetRecordCount();
    }
    pageIndex_.DeleteRecord(session, id.PageNo, static_cast<int>(remaining));
    if (remaining == 0) pages_.RemovePage(session, id.PageNo);
    --RecordCount;
    ++StateCounter;
    return true;
}

void TVDBDiskRecordManager::Found(TVDBSmallRecordPage& page, const TVDBPageItemID& id, TVDBNavigationInfo& info,
                                  int32_t code) {
    if (info.RecordBuffer) {
        if (!page.GetRecordBuffer(id, scratch_.data())) throw EVDBException(code, "Record not found");
        fields_.DiskRecordBufferToMemRecordBuffer(scratch_.data(), info.RecordBuffer);
    }
    info.RecordId = id;
    info.GetRecordResult = grrOK;
    info.IsBOF = info.IsEOF = false;
}

void TVDBDiskRecordManager::GetRecordBuffer(int session, TVDBNavigationInfo& info) {
    if (RecordCount == 0) {
        info.GetRecordResult = grrEOF;
        return;
    }
    if (info.IsBOF)
        GetFirstRecord(session, info);
    else if (info.IsEOF)
        GetLastRecord(session, info);
    else if (info.GetRecordMode == grmNext)
        GetNextRecord(session, info);
    else if (info.GetRecordMode == grmPrior)
        GetPriorRecord(session, info);
    else
        GetCurrentRecord(session, info);
}

void TVDBDiskRecordManager::GetFirstRecord(int session, TVDBNavigationInfo& info) {
    info.GetRecordResult = grrError;
    if (info.GetRecordMode == grmCurrent) return;
    if (info.GetRecordMode == grmPrior) {
        info.GetRecordResult = grrBOF;
        return;
    }
    int32_t pageNo;
    if (!pageIndex_.GetFirstRecordPage(session, pageNo)) return;
    HeldPage page(pages_, pages_.GetPage(session, pageNo, kAnyPageType, true));
    if (!IsRecordPageValid(*page)) return;
    TVDBSmallRecordPage records(*page, diskRecordSize_, recordsPerPage_);
    TVDBPageItemID id;
    records.GetFirstRecordID(id);
    Found(records, id, info, 20145);
}

void TVDBDiskRecordManager::GetLastRecord(int session, TVDBNavigationInfo& info) {
    info.GetRecordResult = grrError;
    if (info.GetRecordMode == grmCurrent) return;
    if (info.GetRecordMode == grmNext) {
        info.GetRecordResult = grrEOF;
        return;
    }
    int32_t pageNo;
    if (!pageIndex_.GetLastRecordPage(session, pageNo)) return;
    HeldPage page(pages_, pages_.GetPage(session, pageNo, kAnyPageType, true));
    if (!IsRecordPageValid(*page)) return;
    TVDBSmallRecordPage records(*page, diskRecordSize_, recordsPerPage_);
    TVDBPageItemID id;
    records.GetLastRecordID(id);
    Found(records, id, info, 20147);
}

void TVDBDiskRecordManager::GetNextRecord(int session, TVDBNavigationInfo& info) {
    info.GetRecordResult = grrEOF;
    {
        HeldPage page(pages_, pages_.GetPage(session, info.RecordId.PageNo, kAnyPageType, true));
        if (!IsRecordPageValid(*page)) {
            info.GetRecordResult = grrError;
            return;
        }
        TVDBSmallRecordPage records(*page, diskRecordSize_, recordsPerPage_);
        TVDBPageItemID id = info.RecordId;
        if (records.GetNextRecordID(id)) return Found(records, id, info, 20145);
    }
    int32_t nextPage;
    if (!pageIndex_.GetNextRecordPage(session, info.RecordId.PageNo, nextPage)) return;
    HeldPage page(pages_, pages_.GetPage(session, nextPage, ptTableRecord, true));
    if (!IsRecordPageValid(*page)) return;
    TVDBSmallRecordPage records(*page, diskRecordSize_, recordsPerPage_);
    TVDBPageItemID id;
    records.GetFirstRecordID(id);
    Found(records, id, info, 20146);
}

void TVDBDiskRecordManager::GetPriorRecord(int session, TVDBNavigationInfo& info) {
    info.GetRecordResult = grrError;
    {
        HeldPage page(pages_, pages_.GetPage(session, info.RecordId.PageNo, kAnyPageType, true));
        if (IsRecordPageValid(*page)) {
            info.GetRecordResult = grrBOF;
            TVDBSmallRecordPage records(*page, diskRecordSize_, recordsPerPage_);
            TVDBPageItemID id = info.RecordId;
            if (records.GetPriorRecordID(id)) return Found(records, id, info, 20147);
        }
    }
    if (info.GetRecordResult == grrError) return GetLastRecord(session, info);
    int32_t priorPage;
    if (!pageIndex_.GetPriorRecordPage(session, info.RecordId.PageNo, priorPage)) return;
    HeldPage page(pages_, pages_.GetPage(session, priorPage, ptTableRecord, true));
    if (!IsRecordPageValid(*page)) return;
    TVDBSmallRecordPage records(*page, diskRecordSize_, recordsPerPage_);
    TVDBPageItemID id;
    records.GetLastRecordID(id);
    Found(records, id, info, 20148);
}

void TVDBDiskRecordManager::GetCurrentRecord(int session, TVDBNavigationInfo& info) {
    info.GetRecordResult = grrError;
    HeldPage page(pages_, pages_.GetPage(session, info.RecordId.PageNo, kAnyPageType, true));
    if (!IsRecordPageValid(*page)) return;
    TVDBSmallRecordPage records(*page, diskRecordSize_, recordsPerPage_);
    if (!records.GetRecordBuffer(info.RecordId, scratch_.data())) return;
    Found(records, info.RecordId, info, 20145);
}

void TVDBDiskRecordManager::SetRecNo(int session, TVDBPageItemID& id, int64_t recNo) {
    int32_t pageNo;
    int onPage;
    pageIndex_.GetRecordByRecNo(session, recNo - 1, pageNo, onPage);
    HeldPage page(pages_, pages_.GetPage(session, pageNo, ptTableRecord, true));
    TVDBSmallRecordPage(*page, diskRecordSize_, recordsPerPage_).GetRecordID(onPage, id);
}

int64_t TVDBDiskRecordManager::GetRecNo(int session, const TVDBPageItemID& id) {
    int64_t onPage;
    {
        HeldPage page(pages_, pages_.GetPage(session, id.PageNo, ptTableRecord, true));
        onPage = TVDBSmallRecordPage(*page, diskRecordSize_, recordsPerPage_).GetRecNoOnPage(id);
    }
    int64_t before;
    pageIndex_.GetRecNoByRecord(session, id.PageNo, 0, before);
    return before + onPage + 1;
}

void TVDBDiskRecordManager::Empty(int session) {
    std::vector<int32_t> listed;
    TVDBKeyPath path;
    TVDBLeafWalkGuard guard(pages_);
    for (bool more = pageIndex_.GetFirstPosition(session, path); more;
         more = pageIndex_.GetNextPosition(session, path)) {
        guard.Step(path);
        listed.push_back(pageIndex_.GetPageNo(session, path));
    }
    for (int32_t pageNo : listed) pages_.RemovePage(session, pageNo);
    pageIndex_.EmptyIndex(session);
    RecordCount = 0;
    StateCounter = 0;
}

void TVDBDiskRecordManager::Delete(int session) {
    Empty(session);
    pageIndex_.DropIndex(session);
}

}  // namespace vyn
