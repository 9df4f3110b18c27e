// The rows of one table across its record pages: adding, changing, deleting, walking in page
// order and numbering them, with the record page index listing each page's row count.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "vyn/engine/btree/page_index.h"
#include "vyn/engine/page_cache.h"
#include "vyn/engine/records/record_page.h"

namespace vyn {

class TVDBBaseFieldManager;
class TVDBPageManager;
class TVDBStream;

enum TVDBGetRecordMode { grmCurrent = 0, grmNext = 1, grmPrior = 2 };
enum TVDBGetRecordResult { grrOK = 0, grrBOF = 1, grrEOF = 2, grrError = 3 };

struct TVDBNavigationInfo {
    TVDBGetRecordMode GetRecordMode = grmCurrent;
    TVDBPageItemID RecordId;
    uint8_t* RecordBuffer = nullptr;  // a memory record, or none when only the position is wanted
    bool IsBOF = false;
    bool IsEOF = false;
    TVDBGetRecordResult GetRecordResult = grrError;
};

class TVDBDiskRecordManager {
public:
    TVDBDiskRecordManager(TVDBPageManager& pages, const TVDBBaseFieldManager& fields, int32_t tableId);

    // Raises 20174 when not even one record fits in a page.
    void Init(int32_t memoryRecordSize, int32_t diskRecordSize);
    void CreateRecordPageIndex();
    void LoadMetadata(TVDBStream& stream);
    void SaveMetadata(TVDBStream& stream) const;
    // The state counter, then the record count, each as 32 bits.
    void LoadMostUpdated(const uint8_t* buffer, int32_t& offset);
    void SaveMostUpdated(uint8_t* buffer, int32_t& offset) const;

    // The record count and state counter change only once the row and its page's count are
    // written; a failure raises and leaves both as they were (the caller cancels the session's
    // page changes). Raises 30506 when the count would pass its 32-bit field.
    void AddRecord(int session, const uint8_t* memoryRecord, TVDBPageItemID& id);
    bool UpdateRecord(int session, const uint8_t* memoryRecord, const TVDBPageItemID& id);
    bool DeleteRecord(int session, const TVDBPageItemID& id);
    void GetRecordBuffer(int session, TVDBNavigationInfo& info);
    // The disk records of ids, each into its place of diskRecords (DiskRecordSize bytes apart),
    // as GetRecordBuffer reads a current record, but every record page visited once, in page
    // order; found tells which were read. A page that cannot be read, or that holds no rows of
    // this table, leaves its records unread and raises nothing.
    void ReadDiskRecords(int session, const std::vector<TVDBPageItemID>& ids, uint8_t* diskRecords,
                         std::vector<uint8_t>& found);
    // The memory record of a disk record, as GetRecordBuffer gives it.
    void DecodeDiskRecord(const uint8_t* diskRecord, uint8_t* memoryRecord) const;
    int32_t DiskRecordSize() const { return m_diskRecordSize; }
    void SetRecNo(int session, TVDBPageItemID& id, int64_t recNo);
    int64_t GetRecNo(int session, const TVDBPageItemID& id);
    int64_t GetApproximateRecNo() const { return RecordCount / 2; }
    void Empty(int session);
    void Delete(int session);
    void ValidateRecordPageIndex(int session) { m_pageIndex.Validate(session, RecordCount); }
    // A new page index listing every page up to pageCount that isUsedPage accepts and that holds
    // this table's rows, with their number on it; RecordCount becomes their sum. A page that
    // cannot be read is passed over, and the old index's pages stay as they are.
    void RebuildRecordPageIndex(int session, int32_t pageCount, const std::function<bool(int32_t)>& isUsedPage);
    bool IsRecordPageValid(const TVDBPage& page) const;

    TVDBBTreeRecordPageIndex& PageIndex() { return m_pageIndex; }
    int32_t RecordsPerPage() const { return m_recordsPerPage; }

    int64_t RecordCount = 0;
    int32_t StateCounter = 0;
    // Off for databases older than version 2.99 and with the header-error switch on.
    bool CheckPageValidity = true;

private:
    void GetFirstRecord(int session, TVDBNavigationInfo& info);
    void GetLastRecord(int session, TVDBNavigationInfo& info);
    void GetNextRecord(int session, TVDBNavigationInfo& info);
    void GetPriorRecord(int session, TVDBNavigationInfo& info);
    void GetCurrentRecord(int session, TVDBNavigationInfo& info);
    // ReadDiskRecords for the ids of one page: onPage holds their places in ids (low 32 bits).
    void ReadPageRecords(int session, const std::vector<TVDBPageItemID>& ids, std::span<const uint64_t> onPage,
                         uint8_t* diskRecords, std::vector<uint8_t>& found);
    // Copies the row out when the request has a buffer; the result becomes grrOK.
    void Found(TVDBSmallRecordPage& page, const TVDBPageItemID& id, TVDBNavigationInfo& info, int32_t code);

    TVDBPageManager& m_pages;
    const TVDBBaseFieldManager& m_fields;
    int32_t m_tableId;
    TVDBBTreeRecordPageIndex m_pageIndex;
    int32_t m_diskRecordSize = 0;
    int32_t m_recordsPerPage = 0;
    std::vector<uint8_t> m_scratch;
    // The record page ReadDiskRecords reads from, outside the page cache.
    TVDBPage m_pageCopy;
};

}  // namespace vyn
