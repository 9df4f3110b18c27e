// The index over a table's records: a B-tree of the records' short keys, built from the columns
// of one index definition, each entry naming its record. Equal keys lie in record-id order.
#pragma once

#include <cstdint>
#include <vector>

#include "vyn/engine/btree/btree.h"
#include "vyn/engine/keys/key_ref.h"
#include "vyn/engine/records/disk_record_manager.h"
#include "vyn/engine/search_conditions.h"

namespace vyn {

class TVDBIndexDef;
class TVDBRecordBitmap;

// Where the last fetch of one index left off, reused while the table is unchanged.
struct TVDBIndexPositionCache {
    int32_t IndexId = -1;
    TVDBPageItemID RecordId;
    int32_t ChangeCounter = -1;
    TVDBKeyPath Path;
};

// One scan with conditions over the index: where it is, where it must stop, and whether it has
// found its first record yet.
struct TVDBBTreeSearchInfo {
    bool Forward = true;
    bool Started = false;
    bool HasEndPath = false;
    TVDBKeyPath EndPath;
    TVDBKeyPath CurrentPath;
    // The current path already names the next record to give.
    bool StayOnNextStep = false;
};

class TVDBBTreeRecordIndex : private TVDBKeyRecordSource {
public:
    TVDBBTreeRecordIndex(TVDBPageManager& pages, TVDBDiskRecordManager& records, const TVDBBaseFieldManager& fields);

    // A new empty tree; the definition takes its root page number. With fill, every record of the
    // table is entered, in the record manager's page order.
    void CreateIndex(int session, TVDBIndexDef& indexDef, bool fill = false);
    void OpenIndex(TVDBIndexDef& indexDef);
    void DropIndex(int session);
    void EmptyIndex(int session);
    // The tree dropped and built again over the table's records.
    void RebuildTemporaryIndex(int session);

    bool GetFirstPosition(int session, TVDBKeyPath& path);
    bool GetLastPosition(int session, TVDBKeyPath& path);
    bool GetNextPosition(int session, TVDBKeyPath& path);
    bool GetPriorPosition(int session, TVDBKeyPath& path);
    TVDBPageItemID GetRecordID(int session, const TVDBKeyPath& path);
    // GetRecordID of the path's entry and of the entries after it on its leaf, at most maxCount,
    // with the leaf fetched once; answers how many ids were read (an entry GetRecordID would
    // refuse ends them).
    int GetLeafRecordIDs(int session, const TVDBKeyPath& path, int maxCount, TVDBPageItemID* ids);
    bool GetPosition(int session, bool fromEnd, bool forward, TVDBKeyPath& path);
    bool GetIndexPosition(int session, const TVDBPageItemID& id, const uint8_t* record, TVDBKeyPath& path);
    // Follows the entry numbers of the path from the root (its page numbers are not trusted).
    void GetRecordIDByIndexPosition(int session, const TVDBKeyPath& path, TVDBPageItemID& id);
    // The next, previous, first or last record in index order, read into the request's buffer.
    void GetRecordBuffer(int session, TVDBNavigationInfo& info, TVDBIndexPositionCache* cache, int32_t changeCounter);
    // The request's record no longer exists: the nearest record past its key in the direction.
    void GetClosestRecordBuffer(int session, TVDBNavigationInfo& info, TVDBIndexPositionCache* cache,
                                int32_t changeCounter);
    // 1-based; -1 when the record is not in the index.
    int64_t GetRecNoByRecordID(int session, const TVDBPageItemID& id, const uint8_t* record);
    TVDBPageItemID GetRecordIDByRecNo(int session, int64_t recNo);
    int CompareRecordPositionsInIndex(const TVDBKeyPath* a, const TVDBKeyPath* b) const;
    int32_t GetMaxEntriesPerPage() const;
    // The bytes of one entry: the short key and the record reference.
    int32_t EntrySize() const { return m_keyRef.ShortKeySize + m_keyRef.ReferenceSize; }

    // One record of a scan per call, between the start and end conditions (either may be none).
    bool FindRecord(int session, bool restart, bool forward, const TVDBScanSearchCondition* startCondition,
                    const TVDBScanSearchCondition* endCondition, const uint8_t* record, TVDBPageItemID& id,
                    TVDBBTreeSearchInfo* searchInfo);
    int CompareRecordBuffersByIndex(const uint8_t* a, const uint8_t* b, int32_t fieldCount);
    // Of each run of visible records equal on the first fieldCount columns, only the first in
    // index order stays visible. Raises 20076 without a bitmap.
    void ApplyDistinctToRecordBitmap(int session, TVDBRecordBitmap* bitmap, int32_t fieldCount);
    static int CompareConditions(const TVDBScanSearchCondition& a, const TVDBScanSearchCondition& b);
    int64_t GetApproxRangeRecordCount(int session, int64_t recordCount, const TVDBScanSearchCondition& a,
                                      const TVDBScanSearchCondition& b);

    bool CanInsertRecord(int session, const uint8_t* record);
    bool CanUpdateRecord(int session, const uint8_t* oldRecord, const uint8_t* newRecord);
    void InsertRecord(int session, const uint8_t* record, const TVDBPageItemID& id);
    // Raises 20027 when the record has no entry.
    void DeleteRecord(int session, const uint8_t* record, const TVDBPageItemID& id);
    // The entry moves only when the full keys of the two records differ.
    void UpdateRecord(int session, const uint8_t* oldRecord, const uint8_t* newRecord, const TVDBPageItemID& id);
    int CheckIntegrity(int session) { return m_tree.CheckIntegrity(session); }
    int32_t ObjectId() const;

private:
    bool ReadRecord(const uint8_t* recordId, uint8_t* memoryRecord, TVDBBaseSession* session) override;
    class CompareScope;

    std::vector<uint8_t> ShortKey(const uint8_t* record);
    void RequireRoot(int32_t code) const;
    void Fill(int session);
    // Reads the record at the path into the request and updates the cache.
    void Deliver(int session, const TVDBKeyPath& path, TVDBNavigationInfo& info, TVDBIndexPositionCache* cache,
                 int32_t changeCounter);
    static void NoFurtherEntry(TVDBNavigationInfo& info);
    // The search on the condition's key, compared over fieldCount columns.
    bool FindByConditionOf(int session, const TVDBScanSearchCondition& condition, int32_t fieldCount, bool partial,
                           bool first, TVDBKeyPath& path);
    bool GetCurrentPosition(int session, bool restart, bool forward, const TVDBScanSearchCondition* startCondition,
                            const uint8_t* record, const TVDBPageItemID& id, TVDBBTreeSearchInfo& info);
    bool GetEndPosition(int session, bool forward, const TVDBScanSearchCondition* startCondition,
                        const TVDBScanSearchCondition* endCondition, TVDBBTreeSearchInfo& info);

    TVDBPageManager& m_pages;
    TVDBDiskRecordManager& m_records;
    const TVDBBaseFieldManager& m_fields;
    TVDBRecordKeyRef m_keyRef;
    TVDBBTree m_tree;
    TVDBIndexDef* m_indexDef = nullptr;
    int m_session = -2;
};

}  // namespace vyn
