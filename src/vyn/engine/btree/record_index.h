// The index over a table's records: a B-tree of the records' short keys, built from the columns
// of one index definition, each entry naming its record. Equal keys lie in record-id order.
#pragma once

#include <cstdint>
#include <vector>

#include "vyn/engine/btree/btree.h"
#include "vyn/engine/keys/key_ref.h"
#include "vyn/engine/records/disk_record_manager.h"

namespace vyn {

class TVDBIndexDef;

// Where the last fetch of one index left off, reused while the table is unchanged.
struct TVDBIndexPositionCache {
    int32_t IndexId = -1;
    TVDBPageItemID RecordId;
    int32_t ChangeCounter = -1;
    TVDBKeyPath Path;
};

class TVDBBTreeRecordIndex : private TVDBKeyRecordSource {
public:
    TVDBBTreeRecordIndex(TVDBPageManager& pages, TVDBDiskRecordManager& records, const TVDBBaseFieldManager& fields);

    // A new empty tree; the definition takes its root page number.
    void CreateIndex(int session, TVDBIndexDef& indexDef);
    void OpenIndex(TVDBIndexDef& indexDef);
    void DropIndex(int session);
    void EmptyIndex(int session);

    bool GetFirstPosition(int session, TVDBKeyPath& path);
    bool GetLastPosition(int session, TVDBKeyPath& path);
    bool GetNextPosition(int session, TVDBKeyPath& path);
    bool GetPriorPosition(int session, TVDBKeyPath& path);
    TVDBPageItemID GetRecordID(int session, const TVDBKeyPath& path);
    bool GetIndexPosition(int session, const TVDBPageItemID& id, const uint8_t* record, TVDBKeyPath& path);
    // The next, previous, first or last record in index order, read into the request's buffer.
    void GetRecordBuffer(int session, TVDBNavigationInfo& info, TVDBIndexPositionCache* cache, int32_t changeCounter);
    // 1-based; -1 when the record is not in the index.
    int64_t GetRecNoByRecordID(int session, const TVDBPageItemID& id, const uint8_t* record);
    TVDBPageItemID GetRecordIDByRecNo(int session, int64_t recNo);
    int CompareRecordPositionsInIndex(const TVDBKeyPath* a, const TVDBKeyPath* b) const;
    int32_t GetMaxEntriesPerPage() const;

    bool CanInsertRecord(int session, const uint8_t* record);
    void InsertRecord(int session, const uint8_t* record, const TVDBPageItemID& id);
    // Raises 20027 when the record has no entry.
    void DeleteRecord(int session, const uint8_t* record, const TVDBPageItemID& id);
    // The entry moves only when the full keys of the two records differ.
    void UpdateRecord(int session, const uint8_t* oldRecord, const uint8_t* newRecord, const TVDBPageItemID& id);
    int CheckIntegrity(int session) { return tree_.CheckIntegrity(session); }

private:
    bool ReadRecord(const uint8_t* recordId, uint8_t* memoryRecord, TVDBBaseSession* session) override;
    std::vector<uint8_t> ShortKey(const uint8_t* record);
    void RequireRoot(int32_t code) const;

    TVDBPageManager& pages_;
    TVDBDiskRecordManager& records_;
    const TVDBBaseFieldManager& fields_;
    TVDBRecordKeyRef keyRef_;
    TVDBBTree tree_;
    TVDBIndexDef* indexDef_ = nullptr;
    int session_ = -2;
};

}  // namespace vyn
