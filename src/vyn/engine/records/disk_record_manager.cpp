#include "vyn/engine/records/disk_record_manager.h"

#include <algorithm>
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

TVDBDiskRecordManager::TVDBDiskRecordManager(TVDBPageManager& pages, const TVDBBaseFieldManager& fields,
                                             int32_t tableId)
    : m_pages(pages), m_fields(fields), m_tableId(tableId), m_pageIndex(pages), m_pageCopy(pages) {}

void TVDBDiskRecordManager::Init(int32_t, int32_t diskRecordSize) {
    m_diskRecordSize = diskRecordSize;
    m_scratch.assign(static_cast<size_t>(diskRecordSize), 0);
    m_recordsPerPage =
        diskRecordSize > 0 ? TVDBSmallRecordPage::RecordsPerPage(m_pages.PageDataSize(), diskRecordSize) : 0;
    if (m_recordsPerPage <= 0)
        throw EVDBException(20174,
                            "Cannot create table. Record is too large to fit in current database page. Please "
                            "increase page size of database file or decrease record size");
    m_pageIndex.RecordsPerPage = m_recordsPerPage;
    RecordCount = 0;
    StateCounter = 0;
}

void TVDBDiskRecordManager::CreateRecordPageIndex() { m_pageIndex.CreateIndex(kEngineSession); }

void TVDBDiskRecordManager::LoadMetadata(TVDBStream& stream) {
    uint8_t bytes[4];
    if (stream.Read(bytes, 4) != 4)
        throw EVDBException(30394, "Corrupted metadata: %s is %d, expected %d", {"record page index root", 0, 4});
    m_pageIndex.OpenIndex(LoadInt32(bytes));
}

void TVDBDiskRecordManager::SaveMetadata(TVDBStream& stream) const {
    const int32_t root = m_pageIndex.RootPageNo();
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
    m_pageIndex.CreateIndex(session);
    RecordCount = 0;
    for (int32_t pageNo = 1; pageNo < pageCount; ++pageNo) {
        int64_t rows = 0;
        try {
            if (!isUsedPage(pageNo)) continue;
            HeldPage page(m_pages, m_pages.GetPage(session, pageNo, ptTableRecord, false));
            const uint8_t* header = (*page).GetPageHeader();
            // The owner is checked also where page validity checks are off, since every table's
            // record pages are met here.
            if (LoadInt32(header + TVDBDiskPageHeader::kTableIdOffset) != m_tableId || !IsRecordPageValid(*page))
                continue;
            rows = TVDBSmallRecordPage(*page, m_diskRecordSize, m_recordsPerPage).GetRecordCount();
        } catch (const EVDBException&) {
            // A page of another kind, or one that cannot be read: not one of this table's.
            continue;
        }
        if (rows == 0) continue;
        m_pageIndex.AddRecord(session, pageNo, static_cast<int>(rows));
        RecordCount += rows;
    }
}

bool TVDBDiskRecordManager::IsRecordPageValid(const TVDBPage& page) const {
    if (!CheckPageValidity) return true;
    const uint8_t* header = page.GetPageHeader();
    return TVDBDiskPageHeader::State(header) <= 0x7FFFFFFD && TVDBDiskPageHeader::Type(header) == ptTableRecord &&
           LoadInt32(header + TVDBDiskPageHeader::kTableIdOffset) == m_tableId;
}

void TVDBDiskRecordManager::AddRecord(int session, const uint8_t* memoryRecord, TVDBPageItemID& id) {
    if (RecordCount >= std::numeric_limits<int32_t>::max())
        throw EVDBException(30506, "Cannot add record. The table already holds %d records", {RecordCount});
    int32_t pageNo = -1;
    TVDBPage* page;
    if (m_pageIndex.FindPageForNewRecord(session, pageNo)) {
        page = m_pages.GetPage(session, pageNo, ptTableRecord, true);
    } else {
        page = m_pages.AddPage(session, ptTableRecord);
        std::memcpy(page->GetPageHeader() + TVDBDiskPageHeader::kTableIdOffset, &m_tableId, 4);
    }
    HeldPage held(m_pages, page);
    if (!IsRecordPageValid(*page)) throw EVDBException(20141, "Cannot add record to page. Page is full");
    TVDBSmallRecordPage records(*page, m_diskRecordSize, m_recordsPerPage);
    m_fields.MemRecordBufferToDiskRecordBuffer(memoryRecord, m_scratch.data());
    TVDBPageItemID added;
    records.AddRecord(m_scratch.data(), added);
    m_pageIndex.AddRecord(session, page->PageNo, 1);
    id = added;
    ++RecordCount;
    ++StateCounter;
}

bool TVDBDiskRecordManager::UpdateRecord(int session, const uint8_t* memoryRecord, const TVDBPageItemID& id) {
    HeldPage page(m_pages, m_pages.GetPage(session, id.PageNo, ptTableRecord, true));
    if (!IsRecordPageValid(*page)) return false;
    TVDBSmallRecordPage records(*page, m_diskRecordSize, m_recordsPerPage);
    m_fields.MemRecordBufferToDiskRecordBuffer(memoryRecord, m_scratch.data());
    if (!records.UpdateRecord(m_scratch.data(), id)) return false;
    ++StateCounter;
    return true;
}

bool TVDBDiskRecordManager::DeleteRecord(int session, const TVDBPageItemID& id) {
    int64_t remaining;
    {
        HeldPage page(m_pages, m_pages.GetPage(session, id.PageNo, ptTableRecord, true));
        if (!IsRecordPageValid(*page)) return false;
        TVDBSmallRecordPage records(*page, m_diskRecordSize, m_recordsPerPage);
        if (!records.DeleteRecord(id)) return false;
        remaining = records.GetRecordCount();
    }
    m_pageIndex.DeleteRecord(session, id.PageNo, static_cast<int>(remaining));
    if (remaining == 0) m_pages.RemovePage(session, id.PageNo);
    --RecordCount;
    ++StateCounter;
    return true;
}

void TVDBDiskRecordManager::Found(TVDBSmallRecordPage& page, const TVDBPageItemID& id, TVDBNavigationInfo& info,
                                  int32_t code) {
    if (info.RecordBuffer) {
        if (!page.GetRecordBuffer(id, m_scratch.data())) throw EVDBException(code, "Record not found");
        m_fields.DiskRecordBufferToMemRecordBuffer(m_scratch.data(), info.RecordBuffer);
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
    if (!m_pageIndex.GetFirstRecordPage(session, pageNo)) return;
    HeldPage page(m_pages, m_pages.GetPage(session, pageNo, kAnyPageType, true));
    if (!IsRecordPageValid(*page)) return;
    TVDBSmallRecordPage records(*page, m_diskRecordSize, m_recordsPerPage);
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
    if (!m_pageIndex.GetLastRecordPage(session, pageNo)) return;
    HeldPage page(m_pages, m_pages.GetPage(session, pageNo, kAnyPageType, true));
    if (!IsRecordPageValid(*page)) return;
    TVDBSmallRecordPage records(*page, m_diskRecordSize, m_recordsPerPage);
    TVDBPageItemID id;
    records.GetLastRecordID(id);
    Found(records, id, info, 20147);
}

void TVDBDiskRecordManager::GetNextRecord(int session, TVDBNavigationInfo& info) {
    info.GetRecordResult = grrEOF;
    {
        HeldPage page(m_pages, m_pages.GetPage(session, info.RecordId.PageNo, kAnyPageType, true));
        if (!IsRecordPageValid(*page)) {
            info.GetRecordResult = grrError;
            return;
        }
        TVDBSmallRecordPage records(*page, m_diskRecordSize, m_recordsPerPage);
        TVDBPageItemID id = info.RecordId;
        if (records.GetNextRecordID(id)) return Found(records, id, info, 20145);
    }
    int32_t nextPage;
    if (!m_pageIndex.GetNextRecordPage(session, info.RecordId.PageNo, nextPage)) return;
    HeldPage page(m_pages, m_pages.GetPage(session, nextPage, ptTableRecord, true));
    if (!IsRecordPageValid(*page)) return;
    TVDBSmallRecordPage records(*page, m_diskRecordSize, m_recordsPerPage);
    TVDBPageItemID id;
    records.GetFirstRecordID(id);
    Found(records, id, info, 20146);
}

void TVDBDiskRecordManager::GetPriorRecord(int session, TVDBNavigationInfo& info) {
    info.GetRecordResult = grrError;
    {
        HeldPage page(m_pages, m_pages.GetPage(session, info.RecordId.PageNo, kAnyPageType, true));
        if (IsRecordPageValid(*page)) {
            info.GetRecordResult = grrBOF;
            TVDBSmallRecordPage records(*page, m_diskRecordSize, m_recordsPerPage);
            TVDBPageItemID id = info.RecordId;
            if (records.GetPriorRecordID(id)) return Found(records, id, info, 20147);
        }
    }
    if (info.GetRecordResult == grrError) return GetLastRecord(session, info);
    int32_t priorPage;
    if (!m_pageIndex.GetPriorRecordPage(session, info.RecordId.PageNo, priorPage)) return;
    HeldPage page(m_pages, m_pages.GetPage(session, priorPage, ptTableRecord, true));
    if (!IsRecordPageValid(*page)) return;
    TVDBSmallRecordPage records(*page, m_diskRecordSize, m_recordsPerPage);
    TVDBPageItemID id;
    records.GetLastRecordID(id);
    Found(records, id, info, 20148);
}

void TVDBDiskRecordManager::GetCurrentRecord(int session, TVDBNavigationInfo& info) {
    info.GetRecordResult = grrError;
    HeldPage page(m_pages, m_pages.GetPage(session, info.RecordId.PageNo, kAnyPageType, true));
    if (!IsRecordPageValid(*page)) return;
    TVDBSmallRecordPage records(*page, m_diskRecordSize, m_recordsPerPage);
    if (!records.GetRecordBuffer(info.RecordId, m_scratch.data())) return;
    Found(records, info.RecordId, info, 20145);
}

void TVDBDiskRecordManager::ReadDiskRecords(int session, const std::vector<TVDBPageItemID>& ids, uint8_t* diskRecords,
                                            std::vector<uint8_t>& found) {
    found.assign(ids.size(), 0);
    // Page number in the high half, the id's place in the low: sorted, each page's ids are adjacent.
    std::vector<uint64_t> byPage(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        byPage[i] = static_cast<uint64_t>(static_cast<uint32_t>(ids[i].PageNo)) << 32 | i;
    std::sort(byPage.begin(), byPage.end());
    size_t first = 0;
    while (first < byPage.size()) {
        size_t last = first + 1;
        while (last < byPage.size() && byPage[last] >> 32 == byPage[first] >> 32) ++last;
        ReadPageRecords(session, ids, std::span(byPage).subspan(first, last - first), diskRecords, found);
        first = last;
    }
}

void TVDBDiskRecordManager::ReadPageRecords(int session, const std::vector<TVDBPageItemID>& ids,
                                            std::span<const uint64_t> onPage, uint8_t* diskRecords,
                                            std::vector<uint8_t>& found) {
    const int32_t pageNo = ids[onPage.front() & 0xFFFFFFFFu].PageNo;
    try {
        m_pages.CopyPage(session, pageNo, m_pageCopy);
        if (!IsRecordPageValid(m_pageCopy)) return;
        TVDBSmallRecordPage records(m_pageCopy, m_diskRecordSize, m_recordsPerPage);
        for (const uint64_t entry : onPage) {
            const size_t i = entry & 0xFFFFFFFFu;
            found[i] = records.GetRecordBuffer(ids[i], diskRecords + i * static_cast<size_t>(m_diskRecordSize));
        }
    } catch (const EVDBException&) {
        // Left unread: reading one of these records alone meets the same failure and tells it.
    }
}

void TVDBDiskRecordManager::DecodeDiskRecord(const uint8_t* diskRecord, uint8_t* memoryRecord) const {
    m_fields.DiskRecordBufferToMemRecordBuffer(diskRecord, memoryRecord);
}

void TVDBDiskRecordManager::SetRecNo(int session, TVDBPageItemID& id, int64_t recNo) {
    int32_t pageNo;
    int onPage;
    m_pageIndex.GetRecordByRecNo(session, recNo - 1, pageNo, onPage);
    HeldPage page(m_pages, m_pages.GetPage(session, pageNo, ptTableRecord, true));
    TVDBSmallRecordPage(*page, m_diskRecordSize, m_recordsPerPage).GetRecordID(onPage, id);
}

int64_t TVDBDiskRecordManager::GetRecNo(int session, const TVDBPageItemID& id) {
    int64_t onPage;
    {
        HeldPage page(m_pages, m_pages.GetPage(session, id.PageNo, ptTableRecord, true));
        onPage = TVDBSmallRecordPage(*page, m_diskRecordSize, m_recordsPerPage).GetRecNoOnPage(id);
    }
    int64_t before;
    m_pageIndex.GetRecNoByRecord(session, id.PageNo, 0, before);
    return before + onPage + 1;
}

void TVDBDiskRecordManager::Empty(int session) {
    std::vector<int32_t> listed;
    TVDBKeyPath path;
    TVDBLeafWalkGuard guard(m_pages);
    for (bool more = m_pageIndex.GetFirstPosition(session, path); more;
         more = m_pageIndex.GetNextPosition(session, path)) {
        guard.Step(path);
        listed.push_back(m_pageIndex.GetPageNo(session, path));
    }
    for (int32_t pageNo : listed) m_pages.RemovePage(session, pageNo);
    m_pageIndex.EmptyIndex(session);
    RecordCount = 0;
    StateCounter = 0;
}

void TVDBDiskRecordManager::Delete(int session) {
    Empty(session);
    m_pageIndex.DropIndex(session);
}

}  // namespace vyn
